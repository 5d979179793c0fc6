// The demo content packed as the packer packs it, in a temporary folder of the test's own, and
// `gameshell script` run on that package with a data folder beside it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"

class DemoPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("demo-" + std::string(info->test_suite_name()) + "-" +
                                        std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string content = std::string(SHELL_SOURCE_DIR) + "/content/demo";
    package = (root / "demo.apk").string();
    shellpack::WritePackage(
        shellpack::BuildContent(content, "1.0.0", shellpack::ResolveScriptKey(content, "")), package, false);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Runs the script file on the package; returns the exit status and keeps what it printed in `output`.
  int RunScriptFile(const std::string& script) {
    const std::string command = "timeout -s KILL 300 " + std::string(GAMESHELL_EXE) + " script " + script +
                                " --package " + package + " --data " + (root / "data").string() +
                                " --quiet > " + (root / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(root / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path root;
  std::string package;
  std::string output;
};
