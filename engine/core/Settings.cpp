#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, std::string>& Values() {
  static std::map<std::string, std::string> values;
  return values;
}
}  // namespace

bool Settings::MergeJson(const std::string& jsonText) {
  nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("settings: not a JSON object; expected {\"key\": value, ...}");
    return false;
  }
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
