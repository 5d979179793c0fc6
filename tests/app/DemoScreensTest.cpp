// The demo as a player first sees it, drawn by the shipped shell from the packed demo (`gameshell
// --screenshot`) and compared with reference pictures: the start-up screen with its progress bar and
// version line in the first frame, then, once the update from a loopback patch server is in, the
// loading screen and the login view with its sprites and localised text. "demo.holdFrames" keeps each
// of the two on screen for that many frames, so frames well inside those spans find them however long
// the download took (an unthrottled frame takes about a millisecond, the loopback download a few).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GoldenImage.h"
#include "engine/render/PngFile.h"
#include "support/HttpTestServer.h"
#include "support/RunProcess.h"

namespace {

using testsupport::RunProcess;

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(DemoScreensTest, TheStartUpScreenAndTheLoginViewMatchTheirPictures) {
  const fs::path root = fs::temp_directory_path() / ("demo-screens-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string content = std::string(SHELL_SOURCE_DIR) + "/content";
  const fs::path patchDir = root / "www" / "patch" / "area_1" / "1.0.0" / "android";
  fs::copy(content + "/demo", root / "next", fs::copy_options::recursive);
  fs::copy(content + "/demo-1.0.1", root / "next",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_EQ(RunProcess({SHELLPACK_EXE, "pack", content + "/demo", "--version", "1.0.0", "--out",
                        (root / "demo.apk").string()},
                       root / "pack.log"),
            0);
  ASSERT_EQ(RunProcess({SHELLPACK_EXE, "patch", (root / "demo.apk").string(), (root / "next").string(),
                        "--version", "1.0.1", "--out", patchDir.string()},
                       root / "patch.log"),
            0);
  testsupport::HttpTestServer server([&](const testsupport::HttpExchange& e) {
    fs::path file = root / "www" / e.target.substr(1);
    if (e.target.find("..") != std::string::npos || !fs::is_regular_file(file))
      return testsupport::HttpReply{404};
    return testsupport::HttpReply{200, Read(file)};
  });
  const fs::path start = root / "start.png", loading = root / "loading.png", login = root / "login.png";
  int status = RunProcess(
      {GAMESHELL_EXE, "--package", (root / "demo.apk").string(), "--data", (root / "data").string(), "--set",
       "patchServer=" + server.Url(""), "--set", "demo.holdFrames=2000", "--size", "360x640", "--screenshot",
       "1:" + start.string() + ",1500:" + loading.string() + ",3800:" + login.string()},
      root / "run.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                             << Read(root / "run.log");
  const std::string log = Read(root / "run.log");
  if (log.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no GL driver here:\n" << log;
  ASSERT_NE(log.find("login view shown"), std::string::npos) << log;
  for (const auto& [picture, name] : {std::pair{start, "demo_startup"}, std::pair{loading, "demo_loading"},
                                      std::pair{login, "demo_login"}}) {
    SCOPED_TRACE(name);
    engine::RgbaImage image;
    std::string error;
    ASSERT_TRUE(engine::PngFile::Read(picture.string(), image, &error)) << error;
    EXPECT_TRUE(golden::MatchesGolden(image, name, {12, 0.01}));
  }
  fs::remove_all(root);
}

}  // namespace
