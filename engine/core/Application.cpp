/*
 * Keeps the process-wide settings in one shared state object that the static methods of
 * Application and Screen read and write. Some values are worked out when nobody has set them: the
 * persistent folder is derived once and remembered, while the language is read from the
 * environment on each query. Quitting is only a recorded request, which stays until ClearQuit
 * removes it. The path getters return references into the shared state, so a later setter call
 * changes what they show.
 */
#include "engine/core/Application.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct AppState {
  std::string dataPath;
  std::string persistentDataPath;
  int targetFrameRate = -1;
  std::optional<std::string> language;
  // Optional, so that a request with exit code 0 differs from no request at all.
  std::optional<int> quit;
  std::function<void(const std::string&)> openUrl;
  int sleepTimeout = Screen::SystemSetting;
  int width = 1280;
  int height = 720;
};

// Constructed on the first call, so the settings can be used from other files' static
// initialisers.
AppState& S() {
  static AppState state;
  return state;
}

std::string DefaultPersistentPath() {
  // A variable that is set but empty counts as unset and falls through to the next choice, ending
  // at the temporary directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/gameshell";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/gameshell";
  return (std::filesystem::temp_directory_path() / "gameshell").string();
}

// Maps the machine's locale (LC_ALL, LC_MESSAGES, LANG) to the engine's language names.
std::string LanguageFromLocale() {
  // Listed in order of precedence: the first non-empty one decides and the rest are ignored.
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string locale;
  for (const char* v : vars) {
    if (const char* value = std::getenv(v); value && *value) {
      locale = value;
      break;
    }
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") return "English";
  // "pt_BR.UTF-8" gives language "pt" and region "BR"; a bare "ja" has no separator and is kept
  // whole, with an empty region.
  std::string lang = locale.substr(0, locale.find_first_of("_.@"));
  std::string region = locale.find('_') != std::string::npos ? locale.substr(locale.find('_') + 1, 2) : "";
  // Chinese is the one language where the region matters; without a region it counts as
  // simplified.
  if (lang == "zh")
    return (region == "TW" || region == "HK" || region == "MO") ? "ChineseTraditional" : "ChineseSimplified";
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"},    {"ja", "Japanese"},   {"ko", "Korean"},  {"fr", "French"},     {"de", "German"},
      {"es", "Spanish"},    {"it", "Italian"},    {"ru", "Russian"}, {"pt", "Portuguese"}, {"th", "Thai"},
      {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"ar", "Arabic"},  {"tr", "Turkish"},    {"nl", "Dutch"},
      {"pl", "Polish"},     {"sv", "Swedish"}};
  for (auto& [code, name] : names) {
    if (lang == code) return name;
  }
  return "Unknown";
}

}  // namespace

const std::string& Application::dataPath() {
  return S().dataPath;
}
void Application::SetDataPath(std::string path) {
  S().dataPath = std::move(path);
}

const std::string& Application::persistentDataPath() {
  AppState& s = S();
  // The default is stored, so later changes to the environment have no effect; setting an empty
  // path makes the next call derive it again.
  if (s.persistentDataPath.empty()) s.persistentDataPath = DefaultPersistentPath();
  std::error_code ec;
  // Runs on every call, so a folder deleted meanwhile is made again. The error code overload
  // reports failure without throwing, and the path is returned either way.
  std::filesystem::create_directories(s.persistentDataPath, ec);
  return s.persistentDataPath;
}
void Application::SetPersistentDataPath(std::string path) {
  S().persistentDataPath = std::move(path);
}

int Application::targetFrameRate() {
  return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  S().targetFrameRate = fps;
}

std::string Application::systemLanguage() {
  // A name that was set wins, even an empty one, because only the optional's presence is tested.
  return S().language ? *S().language : LanguageFromLocale();
}
void Application::SetSystemLanguage(std::string name) {
  S().language = std::move(name);
}

void Application::Quit(int code) {
  // Nothing stops here: the code waits for quitRequested to be polled, and a second call replaces
  // the first code.
  S().quit = code;
}
std::optional<int> Application::quitRequested() {
  return S().quit;
}
void Application::ClearQuit() {
  S().quit.reset();
}

void Application::OpenURL(const std::string& url) {
  // Without a handler the URL is only logged; setting an empty function returns to that.
  if (S().openUrl) {
    S().openUrl(url);
    return;
  }
  Debug::Log("OpenURL: " + url);
}
void Application::SetOpenUrlHandler(std::function<void(const std::string&)> handler) {
  S().openUrl = std::move(handler);
}

int Screen::sleepTimeout() {
  return S().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
  S().sleepTimeout = value;
}
int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
void Screen::SetResolution(int width, int height) {
  S().width = width;
  S().height = height;
}

}  // namespace engine
