// Preferences in memory, loaded from the data folder on first use and saved atomically.
#include "engine/core/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;

// Keeps typed values in one process-wide map that mirrors a JSON file. The getters, setters,
// deletes and Save go through Ready, which checks the thread and loads the file when nothing is
// loaded or the path has changed, so no caller loads by itself. Changes touch only the map and set
// dirty; Save turns the map into JSON and clears dirty once the new file is in place. Reload drops
// the map, and the next access reads the file again.
struct Store {
  bool loaded = false;
  bool dirty = false;
  std::string path;
  std::map<std::string, Value> values;
};

// Allocated once and never deleted, so the store stays usable while other static objects are
// destroyed at exit.
Store& S() {
  static auto* s = new Store();
  return *s;
}

constexpr const char* FILE_NAME = "prefs.json";

void Load(Store& s) {
  s.values.clear();
  s.dirty = false;
  // Set before reading, so a missing or malformed file counts as loaded and is not read again on
  // each access.
  s.loaded = true;
  std::ifstream in(s.path, std::ios::binary);
  if (!in) return;  // nothing saved yet
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON comes back as a discarded value, tested below.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogWarningf("PlayerPrefs: '{}' is not a preferences file; starting empty (it is replaced on Save)",
                       s.path);
    return;
  }
  for (auto& [key, entry] : doc.items()) {
    // An entry with an unexpected shape or a mismatched type is skipped alone; the others still
    // load.
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) continue;
    std::string type = entry["type"].is_string() ? entry["type"].get<std::string>() : "";
    const auto& v = entry["value"];
    if (type == "string" && v.is_string()) {
      s.values[key] = v.get<std::string>();
    } else if (type == "int" && v.is_number_integer()) {
      s.values[key] = v.get<int>();
    } else if (type == "float" && v.is_number()) {
      s.values[key] = v.get<float>();
    }
  }
}

Store& Ready() {
  SHELL_ASSERT_MAIN_THREAD();
  Store& s = S();
  std::string path = PlayerPrefs::FilePath();
  // A changed data folder replaces the map with that folder's file, dropping changes not yet
  // saved.
  if (!s.loaded || s.path != path) {
    s.path = path;
    Load(s);
  }
  return s;
}

// Replaces the old value whatever its type, and marks the store dirty even when the value is the
// same.
void Put(const std::string& key, Value v) {
  Store& s = Ready();
  s.values[key] = std::move(v);
  s.dirty = true;
}

// write may accept only part of the data: if 6 of 10 bytes go out, the next call sends 4 from
// offset 6. A call interrupted by a signal is retried.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string PlayerPrefs::FilePath() {
  return (std::filesystem::path(Application::persistentDataPath()) / FILE_NAME).string();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  Store& s = Ready();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Put(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  Store& s = Ready();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
  Put(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  Store& s = Ready();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  // There is no conversion between types: after SetInt("n", 3), GetFloat("n", 0.5f) gives 0.5.
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Put(key, value);
}

// True for a value of whichever type, so a getter of another type can still return its default.
bool PlayerPrefs::HasKey(const std::string& key) {
  return Ready().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = Ready();
  if (s.values.erase(key) > 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Store& s = Ready();
  // Tested before the clear, so emptying an already empty store causes no write.
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
}

bool PlayerPrefs::Save() {
  Store& s = Ready();
  if (!s.dirty) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, value] : s.values) {
    if (auto* str = std::get_if<std::string>(&value)) {
      doc[key] = {{"type", "string"}, {"value", *str}};
    } else if (auto* i = std::get_if<int>(&value)) {
      doc[key] = {{"type", "int"}, {"value", *i}};
    } else {
      doc[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
    }
  }
  std::string data = doc.dump(2) + "\n";

  std::filesystem::path target(s.path);
  // The temporary file sits beside the target because rename is atomic only within one file
  // system.
  std::string tmpl = (target.parent_path() / (std::string(FILE_NAME) + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    Debug::LogErrorf("PlayerPrefs: cannot create a temporary file beside '{}': {}; check the data folder",
                     s.path, std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // Kept now because close and unlink can overwrite errno before it is logged.
  int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(name.data(), s.path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(name.data());
    Debug::LogErrorf("PlayerPrefs: saving '{}' failed: {}", s.path, std::strerror(err));
    return false;
  }
  // Make the rename itself durable.
  if (int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // Reached only after the rename; a failed save leaves the store dirty, so a later Save tries
  // again.
  s.dirty = false;
  return true;
}

// Uses S rather than Ready, which could read the file only to throw the result away. Unsaved
// changes are lost.
void PlayerPrefs::Reload() {
  Store& s = S();
  s.loaded = false;
  s.values.clear();
  s.dirty = false;
}

}  // namespace engine
