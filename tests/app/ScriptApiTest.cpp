// `gameshell script` runs the script that touches every engine and library type and every engine
// operation scripts call directly; one that is missing fails the run by name, all of them at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string EVERY_NAME = std::string(SHELL_SOURCE_DIR) + "/tests/fixtures/script-api/every-name.lua";

class ScriptApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("script-api-" + std::to_string(getpid()) + "-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `file` and returns its exit code, with everything it printed in `output`.
  int Run(const std::string& file, std::string& output) {
    const std::string command = std::string(SHELL_BINARY_DIR) + "/app/gameshell script " + file + " --data " +
                                (dir / "data").string() + " --quiet 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
      output += buffer.data();
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
};

TEST_F(ScriptApiTest, EveryNameIsReached) {
  std::string output;
  EXPECT_EQ(Run(EVERY_NAME, output), 0) << output;
  EXPECT_NE(output.find("every name reached"), std::string::npos) << output;
}

TEST_F(ScriptApiTest, MissingNamesFailTheRunEachByName) {
  const fs::path broken = dir / "broken.lua";
  std::ofstream(broken)
      << "Host.Engine.Light = nil\nHost.Engine.IntList = nil\nHost.Engine.Mathf.PingPong = nil\n"
      << "dofile('" << EVERY_NAME << "')\n";
  std::string output;
  EXPECT_EQ(Run(broken.string(), output), 1) << output;
  for (const char* name : {"Engine.Light:", "Engine.IntList:", "Engine.Mathf:"})
    EXPECT_NE(output.find(name), std::string::npos) << name << " in\n" << output;
  EXPECT_EQ(output.find("Engine.Vector3:"), std::string::npos) << output;
}

}  // namespace
