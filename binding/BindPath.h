// The three bind path forms the host produces. Only the binding module interprets paths.
#pragma once

#include <string>

namespace Morvel {

// "{0}.{1}": a member of a path.
inline std::string MemberPath(const std::string& path, const std::string& member) {
  return path + "." + member;
}
// "{0}[{1}]": the item of a list path, numbered from 1.
inline std::string ElementPath(const std::string& path, int number) {
  return path + "[" + std::to_string(number) + "]";
}
// "{0}[{1}].{2}": a member of a list item.
inline std::string ElementMemberPath(const std::string& path, int number, const std::string& member) {
  return ElementPath(path, number) + "." + member;
}

}  // namespace Morvel
