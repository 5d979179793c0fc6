// What nearly every suite includes, parsed once and shared by all test executables as one
// precompiled header (tests/CMakeLists.txt). Only third-party and standard headers belong here: a
// header of ours would rebuild every suite whenever it changes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
