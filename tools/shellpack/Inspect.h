// `shellpack inspect`: a readable listing of a bundle file or a package.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace shellpack {

// Lists the header and assets of a bundle (at `offset`, or at the first offset 0..200 where a valid
// bundle starts), or the bundles of a package (zip or folder). False, after a message on `out`, when
// the file is neither.
bool Inspect(const std::string& path, std::optional<uint64_t> offset, std::ostream& out);

}  // namespace shellpack
