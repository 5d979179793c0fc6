// The loopback static server: files below the root, nothing outside it.
#include "tools/shellpack/StaticServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "engine/bundle/BundleTestSupport.h"

using namespace bundletest;

namespace {

TEST(StaticServerTest, ServesFilesBelowItsRootAndRefusesTheRest) {
  TempDir dir;
  WriteFile(dir.File("www/patch/area_1/1.0/android/patchList.json"), "\xEF\xBB\xBF{}");
  // The length is passed because the content starts with a zero byte, at which a plain C string
  // would end. Two control bytes and the six letters of "bundle" make 8.
  WriteFile(dir.File("www/patch/area_1/1.0/android/ab/0123"), std::string("\0\1bundle", 8));
  WriteFile(dir.File("secret.txt"), "secret");
  // The link lies below the root but its target does not, so a check of the request path alone
  // would let it through.
  std::filesystem::create_symlink(dir.File("secret.txt"), dir.File("www/link.txt"));

  shellpack::StaticServer server(dir.File("www"));
  // Port 0 lets the system pick a free port, and Start returns the one it got, which the client
  // needs.
  int port = server.Start(0);
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);

  auto list = client.Get("/patch/area_1/1.0/android/patchList.json");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(list->body, "\xEF\xBB\xBF{}");
  auto bundle = client.Get("/patch/area_1/1.0/android/ab/0123");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->body, std::string("\0\1bundle", 8));

  // A status of 0 means that the exact code is left open: the reply must merely differ from 200.
  // In every case the body must not contain the text of secret.txt.
  const std::vector<std::pair<std::string, int>> refused = {
      {"/missing.json", 404},         {"/patch", 404},           {"/../secret.txt", 0},
      {"/patch/../../secret.txt", 0}, {"/%2e%2e/secret.txt", 0}, {"/link.txt", 403}};
  for (const auto& [path, status] : refused) {
    auto res = client.Get(path.c_str());
    ASSERT_TRUE(res) << path;
    if (status) {
      EXPECT_EQ(res->status, status) << path;
    }
    EXPECT_NE(res->status, 200) << path;
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
  }
  server.Stop();
  // Stopping a server that has already stopped must be allowed.
  server.Stop();
}

TEST(StaticServerTest, ARootThatIsNoFolderIsAnError) {
  TempDir dir;
  // Construction accepts the absent folder; the error is expected from Start.
  shellpack::StaticServer server(dir.File("absent"));
  EXPECT_THROW(server.Start(0), std::runtime_error);
}

}  // namespace
