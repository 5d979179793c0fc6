// Raised by the skeleton and atlas readers for a document they cannot use; the message names the place
// in the document ("bones[2].parent: ...").
#pragma once

#include <stdexcept>
#include <string>

namespace engine::skeleton {

class SkeletonDataException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::skeleton
