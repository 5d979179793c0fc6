// Shared web settings (see WebSettings.h).
#include "engine/web/WebSettings.h"

#include <cmath>

#include "engine/core/Settings.h"

namespace engine {

namespace {

// Reads time-outs for the web code, replacing unusable values with defaults. NaN, infinity and
// negatives give the fallback, while 0 passes through for each caller to interpret.
double Seconds(const char* key, double fallback) {
  double seconds = Settings::GetDouble(key, fallback);
  return std::isfinite(seconds) && seconds >= 0 ? seconds : fallback;
}

}  // namespace

double WebSettings::ConnectTimeoutSeconds() {
  double seconds = Seconds("web.connectTimeoutSeconds", DEFAULT_CONNECT_TIMEOUT_SECONDS);
  // Zero is refused here: 0 becomes 30, but 0.5 stays.
  return seconds > 0 ? seconds : DEFAULT_CONNECT_TIMEOUT_SECONDS;
}

double WebSettings::TimeoutSeconds() {
  return Seconds("web.timeoutSeconds", DEFAULT_TIMEOUT_SECONDS);
}

int WebSettings::StallTimeoutSeconds() {
  int seconds = Settings::GetInt("web.stallTimeoutSeconds", DEFAULT_STALL_TIMEOUT_SECONDS);
  // Zero is kept and turns the stall check off; -5 gives 30.
  return seconds >= 0 ? seconds : DEFAULT_STALL_TIMEOUT_SECONDS;
}

}  // namespace engine
