// GoldenImage: per-texel comparison with reference PNGs, and the pictures a failure leaves.
#include "GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace golden {

// Compares a rendered picture with a stored PNG, or replaces that PNG when the environment asks
// for it. One pass over the texels yields both the verdict and the difference picture, and a
// comparison writes its files only after it has rejected the picture. A missing reference, a
// different size and too many differing texels share one failure path, which ends with the same
// hint on accepting the picture.
std::string ReferencePath(const std::string& name) {
  return std::string(SHELL_SOURCE_DIR) + "/tests/fixtures/golden/" + name + ".png";
}

std::string OutputFolder() {
  return std::string(SHELL_BINARY_DIR) + "/golden-output";
}

testing::AssertionResult MatchesGolden(const engine::RgbaImage& actual, const std::string& name,
                                       Tolerance tolerance) {
  const std::string reference = ReferencePath(name);
  const char* update = std::getenv("GAMESHELL_UPDATE_GOLDEN");
  // The value must be exactly "1"; anything else, such as "0" or "true", still compares.
  if (update && std::string_view(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    std::string error;
    if (!engine::PngFile::Write(reference, actual, &error))
      return testing::AssertionFailure() << "cannot write the reference " << reference << ": " << error;
    return testing::AssertionSuccess() << "wrote the reference " << reference;
  }
  engine::RgbaImage expected;
  std::string error;
  bool haveReference = engine::PngFile::Read(reference, expected, &error);
  long mismatches = 0;
  int worst = 0;
  const bool sameSize = haveReference && expected.width == actual.width && expected.height == actual.height;
  // Sized like the actual picture, so once the sizes agree one index serves all three pixel
  // arrays.
  engine::RgbaImage diff{actual.width, actual.height, std::vector<uint8_t>(actual.pixels.size(), 0)};
  if (sameSize) {
    for (size_t i = 0; i < actual.pixels.size(); i += 4) {
      int largest = 0;
      for (size_t k = 0; k < 4; ++k)
        largest = std::max(largest, std::abs(int(actual.pixels[i + k]) - int(expected.pixels[i + k])));
      // A texel is judged by its worst channel and counts once: differences of 3, 9, 0 and 0 give
      // 9, a mismatch at the default tolerance of 8.
      worst = std::max(worst, largest);
      const bool bad = largest > tolerance.channel;
      mismatches += bad ? 1 : 0;
      // A matching channel is dimmed to a quarter, 200 becoming 50, so the red texels stand out.
      for (size_t k = 0; k < 3; ++k)
        diff.pixels[i + k] = bad ? (k == 0 ? 255 : 0) : static_cast<uint8_t>(expected.pixels[i + k] / 4);
      diff.pixels[i + 3] = 255;
    }
    // Four bytes make a texel: 40000 bytes are 10000 texels, and 5 mismatches give a share of
    // 0.0005. The default share of 0 lets no texel differ.
    const double share = static_cast<double>(mismatches) / (static_cast<double>(actual.pixels.size()) / 4);
    if (share <= tolerance.mismatchShare) return testing::AssertionSuccess();
  }
  std::filesystem::create_directories(OutputFolder());
  const std::string actualPath = OutputFolder() + "/" + name + ".actual.png";
  const std::string diffPath = OutputFolder() + "/" + name + ".diff.png";
  engine::PngFile::Write(actualPath, actual, nullptr);
  auto failure = testing::AssertionFailure();
  if (!haveReference) {
    failure << "no reference " << reference << " (" << error << ")";
  } else if (!sameSize) {
    failure << "the reference " << reference << " is " << expected.width << "x" << expected.height
            << ", the picture " << actual.width << "x" << actual.height;
  } else {
    engine::PngFile::Write(diffPath, diff, nullptr);
    failure << mismatches << " texels differ from " << reference << " by more than " << tolerance.channel
            << " (largest difference " << worst << "); difference picture: " << diffPath;
  }
  return failure << "; actual picture: " << actualPath
                 << "; rerun with GAMESHELL_UPDATE_GOLDEN=1 to accept it as the reference";
}

}  // namespace golden
