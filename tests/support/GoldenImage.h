// Comparison of rendered pictures with reference PNGs under tests/fixtures/golden/. A texel matches
// when every channel is within the tolerance; a picture matches when few enough texels do not. On a
// mismatch the actual picture and a difference picture (mismatching texels red over a faded copy of
// the reference) are written beside the test output and named in the failure. With
// GAMESHELL_UPDATE_GOLDEN=1 in the environment the references are (re)written instead.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/PngFile.h"

namespace golden {

struct Tolerance {
  int channel = 8;           // largest difference per channel, 0..255
  double mismatchShare = 0;  // share of texels allowed to differ beyond it
};

// The reference file of `name`.
std::string ReferencePath(const std::string& name);
// Where a failing comparison writes `<name>.actual.png` and `<name>.diff.png`.
std::string OutputFolder();

testing::AssertionResult MatchesGolden(const engine::RgbaImage& actual, const std::string& name,
                                       Tolerance tolerance = {});

}  // namespace golden
