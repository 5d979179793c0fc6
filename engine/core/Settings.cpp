// The settings store, and the one table of the settings the shell knows with their types: a value
// of the wrong type is refused when the file is read, instead of falling back to a default (or to
// an empty string) far away from the file that holds the mistake.
#include "engine/core/Settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

using enum SettingType;

// Sorted by key (TypeOf searches it). Whatever reads a setting gives it a row here: the updater
// (area, packageVersion, patchServer, patchSigningPublicKey, update.retry*,
// updaterConcurrentDownloads), the shell
// (startupScene, targetFrameRate), the script loader (scriptKey), the script API
// (deviceUniqueIdentifier), the UI (fontFile, ui.outlineShader), the renderer (shaderFolder), the web
// layer (web.*), the platform bridge (bridge.classPath), the desktop platform stand-in (desktop.*) and
// the demo's chat view (chatServer, the chat room's address that scripts/demo.sh hands over) and the
// demo's loading screen and login view (demo.holdFrames, frames each stays before the demo moves on,
// for screenshots); scripts read those two through Application.GetSetting.
constexpr KnownSetting KNOWN[] = {
    {"area", Text},
    {"bridge.classPath", Text},
    {"chatServer", Text},
    {"demo.holdFrames", Integer},
    {"desktop.adCreateCode", Integer},
    {"desktop.appKey", Text},
    {"desktop.birthday", Text},
    {"desktop.currency", Text},
    {"desktop.dataFolder", Text},
    {"desktop.gdprStatus", Integer},
    {"desktop.initFailures", Integer},
    {"desktop.loginAnswers", Integer},
    {"desktop.obbExists", Flag},
    {"desktop.packagePath", Text},
    {"desktop.payOutcome", Text},
    {"desktop.price", Text},
    {"desktop.retailId", Text},
    {"deviceUniqueIdentifier", Text},
    {"fontFile", Text},
    {"lua.memoryLimitMiB", Integer},
    {"packageVersion", Text},
    {"patchServer", Text},
    {"patchSigningPublicKey", Text},
    {"scriptKey", Text},
    {"shaderFolder", Text},
    {"startupScene", Text},
    {"streamKey", Integer},
    {"targetFrameRate", Integer},
    {"ui.outlineShader", Text},
    {"update.retryInitialSeconds", Number},
    {"update.retryMaxSeconds", Number},
    {"updaterConcurrentDownloads", Integer},
    {"web.caFile", Text},
    {"web.connectTimeoutSeconds", Number},
    {"web.maxHostConnections", Integer},
    {"web.maxMessageBytes", Integer},
    {"web.maxRedirects", Integer},
    {"web.stallTimeoutSeconds", Integer},
    {"web.timeoutSeconds", Number},
};

std::map<std::string, std::string>& Values() {
  static std::map<std::string, std::string> values;
  return values;
}

std::string_view Wanted(SettingType type) {
  switch (type) {
    case Text:
      return "a string";
    case Integer:
      return "an integer";
    case Number:
      return "a number";
    case Flag:
      return "true or false";
  }
  return "";
}

// What a JSON value is, when it is not what `type` wants.
std::optional<std::string_view> Mismatch(const nlohmann::json& value, SettingType type) {
  if (value.is_null()) return std::nullopt;
  switch (type) {
    case Text:
      if (value.is_string()) return std::nullopt;
      break;
    case Integer:
      if (value.is_number()) {
        // Readers take an int; 30.0 is one, 30.5 and 1e10 are not.
        double v = value.get<double>();
        if (v != std::floor(v)) return "a number with a fraction";
        if (v < INT_MIN || v > INT_MAX) return "a number outside the int range";
        return std::nullopt;
      }
      break;
    case Number:
      if (value.is_number()) return std::nullopt;
      break;
    case Flag:
      if (value.is_boolean()) return std::nullopt;
      break;
  }
  if (value.is_string()) return "a string";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_array()) return "an array";
  return "an object";
}

template <typename T>
bool ReadsWhole(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::span<const KnownSetting> Settings::Known() {
  return KNOWN;
}

std::optional<SettingType> Settings::TypeOf(std::string_view key) {
  auto it = std::lower_bound(std::begin(KNOWN), std::end(KNOWN), key,
                             [](const KnownSetting& s, std::string_view k) { return s.key < k; });
  if (it == std::end(KNOWN) || it->key != key) return std::nullopt;
  return it->type;
}

std::optional<std::string> Settings::ProblemWithJson(const std::string& jsonText) {
  nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "not a JSON object; expected {\"key\": value, ...}";
  for (const auto& [key, value] : doc.items()) {
    auto type = TypeOf(key);
    if (!type) continue;
    if (auto found = Mismatch(value, *type)) {
      return fmt::format("setting \"{}\" must be {}, but is {}", key, Wanted(*type), *found);
    }
  }
  return std::nullopt;
}

std::optional<std::string> Settings::ProblemWithText(const std::string& key, const std::string& value) {
  auto type = TypeOf(key);
  if (!type || value.empty()) return std::nullopt;
  bool reads = true;
  switch (*type) {
    case Text:
      break;
    case Integer: {
      int n = 0;
      reads = ReadsWhole(value, n);
      break;
    }
    case Number: {
      double d = 0;
      reads = ReadsWhole(value, d) && std::isfinite(d);
      break;
    }
    case Flag:
      reads = value == "true" || value == "false" || value == "1" || value == "0" || value == "yes" ||
              value == "no";
      break;
  }
  if (reads) return std::nullopt;
  return fmt::format("setting \"{}\" must be {}, not \"{}\"", key, Wanted(*type), value);
}

bool Settings::MergeJson(const std::string& jsonText, std::string* problem) {
  if (auto found = ProblemWithJson(jsonText)) {
    if (problem) {
      *problem = *found;
    } else {
      Debug::LogError("settings: " + *found);
    }
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(jsonText);
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      Values()[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      Values()[key] = value.get<bool>() ? "true" : "false";
    } else if (value.is_number() || value.is_null()) {
      Values()[key] = value.is_null() ? "" : value.dump();
    } else {
      Values()[key] = value.dump();
    }
  }
  return true;
}

void Settings::Set(const std::string& key, const std::string& value) {
  Values()[key] = value;
}

std::optional<std::string> Settings::Find(const std::string& key) {
  auto it = Values().find(key);
  if (it == Values().end()) return std::nullopt;
  return it->second;
}

std::string Settings::Get(const std::string& key, const std::string& fallback) {
  return Find(key).value_or(fallback);
}

int Settings::GetInt(const std::string& key, int fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  try {
    return std::stoi(*v);
  } catch (const std::exception&) {
    return fallback;
  }
}

double Settings::GetDouble(const std::string& key, double fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  try {
    return std::stod(*v);
  } catch (const std::exception&) {
    return fallback;
  }
}

bool Settings::GetBool(const std::string& key, bool fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  return *v == "true" || *v == "1" || *v == "yes";
}

const std::map<std::string, std::string>& Settings::All() {
  return Values();
}
void Settings::Clear() {
  Values().clear();
}

}  // namespace engine
