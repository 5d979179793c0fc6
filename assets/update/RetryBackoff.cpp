// Capped exponential back-off with jitter for the updater's retries.
#include "assets/update/RetryBackoff.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace MyUtils {
namespace {

double PositiveSetting(const char* key, double fallback) {
  std::optional<std::string> text = engine::Settings::Find(key);
  if (!text || text->empty()) return fallback;
  // Read the same whatever the process locale says a decimal point is.
  double value = 0;
  const char* end = text->data() + text->size();
  auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error == std::errc() && stop == end && std::isfinite(value) && value > 0) return value;
  engine::Debug::LogWarningf(
      "Updater: the setting \"{}\" must be a positive number of seconds, not \"{}\"; using {}", key, *text,
      fallback);
  return fallback;
}

}  // namespace

RetryBackoff::RetryBackoff(double initialSeconds, double maxSeconds, std::function<double()> random)
    : initial_(initialSeconds), max_(std::max(maxSeconds, initialSeconds)), random_(std::move(random)) {
  if (!random_) {
    auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
    random_ = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
  }
}

RetryBackoff RetryBackoff::FromSettings() {
  return RetryBackoff(PositiveSetting(INITIAL_SETTING, DEFAULT_INITIAL_SECONDS),
                      PositiveSetting(MAX_SETTING, DEFAULT_MAX_SECONDS));
}

double RetryBackoff::NextPause() {
  // Doubling stops at the ceiling; counting on past it would only overflow the exponent.
  double step = initial_;
  for (int i = 0; i < failures_ && step < max_; ++i)
    step *= 2;
  ++failures_;
  step = std::min(step, max_);
  return step * (1 - 0.5 * std::clamp(random_(), 0.0, 1.0));
}

}  // namespace MyUtils
