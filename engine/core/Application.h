// Process-wide facts of the running application: where the package and the persistent data live,
// the frame-rate and sleep settings, the system language, quitting and opening URLs.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Application {
 public:
  // The installed package: a zip archive (or, in development, a folder) holding assets/.
  static const std::string& dataPath();
  static void SetDataPath(std::string path);
  // Folder for files that outlive the run (patches, preferences). Created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);

  // Frames per second the real loop aims at; -1 for the platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // The system language name ("ChineseSimplified", "English", ...), from the machine's locale unless set.
  static std::string systemLanguage();
  static void SetSystemLanguage(std::string name);

  // Asks the frame loop to stop after the current frame with `code` as the exit status.
  static void Quit(int code = 0);
  static std::optional<int> quitRequested();
  static void ClearQuit();

  // Opens a URL with the desktop's handler; replaceable so tests can observe it.
  static void OpenURL(const std::string& url);
  static void SetOpenUrlHandler(std::function<void(const std::string&)> handler);
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
  static int width();
  static int height();
  static void SetResolution(int width, int height);
};

}  // namespace engine
