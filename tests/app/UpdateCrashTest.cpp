// The shell is killed (SIGKILL) at points of an update of the demo; each time the next run boots with
// the complete old set of bundles or the complete new set, never a mix, and finishes the update. The
// killed runs use update_crash_shell (the shell's command line with a fault hook); the runs after
// them are the shipped gameshell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/Patch.h"
#include "assets/PatchIntegrity.h"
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

class UpdateCrashTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("update-crash-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string content = std::string(SHELL_SOURCE_DIR) + "/content";
    patchDir = root / "www" / "patch" / "area_1" / "1.0.0" / "android";
    fs::copy(content + "/demo", root / "next", fs::copy_options::recursive);
    fs::copy(content + "/demo-1.0.1", root / "next",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(RunProcess({SHELLPACK_EXE, "pack", content + "/demo", "--version", "1.0.0", "--out",
                          (root / "demo.apk").string()}),
              0);
    ASSERT_EQ(RunProcess({SHELLPACK_EXE, "patch", (root / "demo.apk").string(), (root / "next").string(),
                          "--version", "1.0.1", "--out", patchDir.string()}),
              0);
    served = MyUtils::Patch::FromJson(Read(patchDir / "patchList.json"));
    ASSERT_GE(served.abList->size(), 2u) << "the demo patch must change at least two bundles";
    server = new testsupport::HttpTestServer([](const testsupport::HttpExchange& e) {
      fs::path file = root / "www" / e.target.substr(1);
      if (e.target.find("..") != std::string::npos || !fs::is_regular_file(file))
        return testsupport::HttpReply{404};
      return testsupport::HttpReply{200, Read(file)};
    });
  }

  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    fs::remove_all(root);
  }

  // The shipped shell when `killPoint` is empty, else the one killed at that point of the update;
  // `inFlight` bundles fetched at once.
  int Shell(const fs::path& data, const std::string& killPoint, int inFlight) {
    std::vector<std::string> args;
    if (killPoint.empty()) {
      args = {GAMESHELL_EXE};
    } else {
      args = {UPDATE_CRASH_SHELL_EXE, killPoint};
    }
    args.insert(args.end(),
                {"--package", (root / "demo.apk").string(), "--data", data.string(), "--set",
                 "patchServer=" + server->Url(""), "--set",
                 "updaterConcurrentDownloads=" + std::to_string(inFlight), "--frames", "20000", "--quiet"});
    return RunProcess(args);
  }

  // Every file under a final name is a whole bundle; the stored list, if any, is the old (absent) one
  // or the new one, and every bundle it names is there in full.
  static void ExpectConsistent(const fs::path& data, bool requireNew) {
    fs::path patch = data / "patch";
    for (auto& e : fs::recursive_directory_iterator(patch)) {
      if (!e.is_regular_file()) continue;
      std::string name = e.path().filename().string();
      if (name.front() == '.' || name == "patchList.json") continue;
      EXPECT_TRUE(MyUtils::BundleHash::Matches(name, Read(e.path()))) << "partial file " << e.path();
    }
    fs::path list = patch / "patchList.json";
    if (!fs::exists(list)) {
      EXPECT_FALSE(requireNew) << "the update did not finish";
      return;
    }
    MyUtils::Patch stored = MyUtils::Patch::FromJson(Read(list));
    EXPECT_EQ(stored, served);
    for (const auto& entry : *stored.abList) {
      EXPECT_TRUE(MyUtils::BundleHash::Matches(*entry.Hash, Read(patch / *entry.Hash))) << *entry.ABName;
    }
  }

  static inline fs::path root;
  static inline fs::path patchDir;
  static inline MyUtils::Patch served;
  static inline testsupport::HttpTestServer* server = nullptr;
};

// One bundle at a time and several in flight: bodies stored out of order, or still arriving when the
// power goes, change nothing of what the next run finds.
TEST_F(UpdateCrashTest, AKilledUpdateLeavesAWholeSetAndTheNextRunFinishesIt) {
  for (int inFlight : {1, 4})
    for (const char* point : {"body", "between", "list"}) {
      SCOPED_TRACE(std::string(point) + " with " + std::to_string(inFlight) + " in flight");
      fs::path data = root / ("data-" + std::to_string(inFlight) + "-" + point);
      int status = Shell(data, point, inFlight);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      ExpectConsistent(data, false);
      status = Shell(data, "", inFlight);
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
      ExpectConsistent(data, true);
    }
}

}  // namespace
