// The packer end to end: content folder in, package and patch directory out, read back through the
// engine's bundle reader.
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>

#include "assets/Common.h"
#include "assets/Patch.h"
#include "assets/PatchIntegrity.h"
#include "crypto/MySecurity.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/bundle/Package.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/MainThread.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"
#include "tools/shellpack/PatchWriter.h"

using namespace bundletest;
using engine::AssetBundle;
using engine::Package;

namespace {

// Test key only; real keys come from the package settings.
const std::string KEY = "k3y-for-tests-16";

// Gives every test a fresh temporary folder with content that covers scripts, images, a template,
// a scene, text, audio and both rule files. The members are public because the tables below change
// the content through a ShellpackTest reference, and a derived test class cannot reach protected
// members that way.
class ShellpackTest : public ::testing::Test {
 public:
  // Also called again by the table tests for each row, so it has to write the whole content from
  // nothing.
  void SetUp() override {
    engine::MainThread::Adopt();
    content = dir.File("content");
    Put("settings.json", R"({"scriptKey":")" + KEY + R"(","area":"1"})");
    // ownBundle takes btn_big.png out of its folder's bundle into one of its own, and the
    // dependencies entry adds fonts.ab to what ui/login.ab needs.
    Put("bundles.json",
        R"({"ownBundle":["UI/Icons/btn_big.png"],"dependencies":{"ui/login.ab":["fonts.ab"]}})");
    // The accented letter makes the later decryption check cover text beyond ASCII.
    Put("scripts/lua/Main.lua", "print('héllo')\n");
    Put("scripts/lua/views/login.lua", "return {}\n");
    Put("scripts/lua/ticn.json", R"({"hello":"你好"})");
    Put("UI/Icons/btn_ok.png", MakePng(4, 4));
    Put("UI/Icons/btn_big.png", MakePng(8, 8));
    // The reference to btn_ok.png is what makes ui/login.ab depend on ui/icons.ab; no rule in
    // bundles.json says so.
    Put("ui/login/LoginView.prefab.json",
        R"({"name":"LoginView","icon":{"asset":"ui/icons/btn_ok.png","type":"Sprite"}})");
    Put("scenes/Main.scene.json", R"({"roots":[]})");
    Put("fonts/readme.txt", "fonts");
    Put("Music/other/prompt_click.mp3", MakeMp3(20));
    // Must not be packed: the exact bundle list checked below has no place for a folder starting
    // with a dot.
    Put(".git/ignored", "x");
  }
  void Put(const std::string& rel, const std::string& bytes) { WriteFile(content + "/" + rel, bytes); }
  shellpack::BuiltContent Build(const std::string& version = "1.0") {
    return shellpack::BuildContent(content, version, KEY);
  }
  std::shared_ptr<AssetBundle> Open(const std::string& package, const std::string& bundle) {
    // The offset comes from the bundle's name, so the name has to be the one it was packed under,
    // or reading starts at the wrong byte.
    return AssetBundle::LoadFromFile(Package::AssetUrl(package, bundle), MyUtils::Common::GetOffset(bundle));
  }

  TempDir dir;
  std::string content;
};

TEST_F(ShellpackTest, PackedZipHoldsEveryBundleAtItsOffsetStoredUncompressed) {
  std::string pkg = dir.File("game.apk");
  shellpack::WritePackage(Build(), pkg, false);

  // The manifest bundle from byte 0, with dependencies from bundles.json and from template references.
  auto manifestBundle = AssetBundle::LoadFromFile(Package::AssetUrl(pkg, "AssetBundles"), 0);
  ASSERT_NE(manifestBundle, nullptr);
  auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->version(), "1.0");
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"fonts.ab", "music/other.ab", "scenes.ab", "scripts/lua.ab",
                                      "ui/icons.ab", "ui/icons/btn_big.ab", "ui/login.ab"}));
  // fonts.ab comes from the rule in bundles.json and ui/icons.ab from the template's icon.
  EXPECT_EQ(manifest->GetDirectDependencies("ui/login.ab"),
            (std::vector<std::string>{"fonts.ab", "ui/icons.ab"}));

  // Filler of GetOffset(name) bytes before each bundle: the worked values 121 and 135.
  auto region = Package::Locate(Package::AssetUrl(pkg, "scripts/lua.ab"), nullptr);
  ASSERT_TRUE(region);
  std::string scripts;
  ASSERT_TRUE(Package::ReadRegion(*region, 0, region->size, scripts, nullptr));
  // For scripts/lua.ab the offset is 121, so bytes 0 to 120 are zero and the bundle's own header
  // starts at byte 121.
  EXPECT_EQ(scripts.substr(0, 121), std::string(121, '\0'));
  EXPECT_EQ(scripts.substr(121, 4), "SHBF");
  EXPECT_EQ(MyUtils::Common::GetOffset("music/other.ab"), 135);
  EXPECT_EQ(Package::ReadAll(Package::AssetUrl(pkg, "music/other.ab"), nullptr)->substr(135, 4), "SHBF");

  // Scripts are encrypted with the key and found by file name.
  auto lua = Open(pkg, "scripts/lua.ab");
  ASSERT_NE(lua, nullptr);
  auto main = lua->LoadAsset<engine::TextAsset>("main.lua");
  ASSERT_NE(main, nullptr);
  // The stored text must not begin like the source does, which would mean it was packed
  // unencrypted.
  EXPECT_NE(main->text().find("print"), 0u);
  auto plain = MyUtils::MySecurity::AesDecrypt(main->text(), KEY);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "print('héllo')\n");
  // The file lies in views/, yet the asset's name has no folder, which is why two scripts may not
  // share a file name.
  EXPECT_TRUE(lua->Contains("login.lua"));
  EXPECT_EQ(lua->LoadAsset<engine::JsonAsset>("ticn")->document()["hello"], "你好");

  EXPECT_EQ(Open(pkg, "ui/icons.ab")->LoadAsset<engine::Sprite>("btn_ok")->rect().width, 4);
  EXPECT_EQ(Open(pkg, "ui/icons/btn_big.ab")->LoadAsset<engine::Texture2D>("btn_big")->width(), 8);
  // A file with its own bundle must leave the folder's bundle, not appear in both.
  EXPECT_FALSE(Open(pkg, "ui/icons.ab")->Contains("btn_big"));
  EXPECT_NE(Open(pkg, "ui/login.ab")->LoadAsset<engine::ObjectTemplate>("loginview"), nullptr);
  EXPECT_NE(Open(pkg, "scenes.ab")->LoadAsset<engine::SceneAsset>("main"), nullptr);
  EXPECT_GT(Open(pkg, "music/other.ab")->LoadAsset<engine::AudioClip>("prompt_click")->length(), 0.4f);
  // The settings are compared byte for byte, so they have to be packed as written and not
  // reformatted.
  EXPECT_EQ(Package::ReadAll(Package::AssetUrl(pkg, "settings.json"), nullptr),
            R"({"scriptKey":")" + KEY + R"(","area":"1"})");

  int err = 0;
  zip_t* za = zip_open(pkg.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  // A stored entry lies in the archive unchanged, which is what lets a bundle be read at a byte
  // offset without unpacking.
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
    EXPECT_EQ(std::string(st.name).rfind("assets/", 0), 0u) << st.name;
  }
  // Closes the archive without writing anything back.
  zip_discard(za);
}

TEST_F(ShellpackTest, FolderPackageMatchesTheZipBundleForBundle) {
  auto built = Build();
  std::string zipPkg = dir.File("game.apk"), folderPkg = dir.File("folder");
  shellpack::WritePackage(built, zipPkg, false);
  shellpack::WritePackage(built, folderPkg, true);
  // Both forms are read into the same kind of value, so one comparison covers every bundle's name
  // and bytes.
  EXPECT_EQ(shellpack::ReadPackageBundles(zipPkg), shellpack::ReadPackageBundles(folderPkg));
  EXPECT_EQ(ReadFile(folderPkg + "/assets/scripts/lua.ab"), built.Find("scripts/lua.ab")->file);
  // The same content always builds the same bytes.
  EXPECT_EQ(Build().Find("scripts/lua.ab")->file, built.Find("scripts/lua.ab")->file);
}

TEST_F(ShellpackTest, ContentProblemsAreRefusedWithTheirCause) {
  // Each row spoils fresh content in one way, builds it with its own key and names a piece of text
  // the error must contain.
  struct Row {
    const char* what;
    std::function<void(ShellpackTest&)> change;
    std::string key;
    const char* reason;
  };
  // Names clash without regard to letter case: MAIN.lua in another folder collides with Main.lua,
  // and README.TXT with readme.txt. The two key rows leave the content alone and change only the
  // key.
  const std::vector<Row> table = {
      {"two scripts with one file name", [](ShellpackTest& t) { t.Put("scripts/lua/other/MAIN.lua", "x"); },
       KEY, "share the script name 'main.lua'"},
      {"no script key", [](ShellpackTest&) {}, "", "16 ASCII characters"},
      {"short script key", [](ShellpackTest&) {}, "short", "16 ASCII characters"},
      {"dependency cycle",
       [](ShellpackTest& t) {
         // Replaces the whole rule file, so the cycle is its only content. The error spells the
         // path out until it returns to its starting bundle.
         t.Put("bundles.json", R"({"dependencies":{"fonts.ab":["scenes.ab"],"scenes.ab":["fonts.ab"]}})");
       },
       KEY, "cycle: fonts.ab -> scenes.ab -> fonts.ab"},
      {"unknown dependency",
       [](ShellpackTest& t) { t.Put("bundles.json", R"({"dependencies":{"fonts.ab":["nope.ab"]}})"); }, KEY,
       "'nope.ab', which has no files"},
      {"unknown rule", [](ShellpackTest& t) { t.Put("bundles.json", R"({"own":[]})"); }, KEY, "unknown key"},
      {"broken scene", [](ShellpackTest& t) { t.Put("scenes/Broken.scene.json", "{"); }, KEY,
       "not valid JSON"},
      {"reference to nothing",
       [](ShellpackTest& t) { t.Put("scenes/Other.scene.json", R"({"a":{"asset":"missing/x.png"}})"); }, KEY,
       "'missing.ab' has no files"},
      {"duplicate asset", [](ShellpackTest& t) { t.Put("fonts/README.TXT", "again"); }, KEY,
       "two text assets"},
      {"a setting of the wrong type",
       [](ShellpackTest& t) {
         t.Put("settings.json", R"({"scriptKey":")" + KEY + R"(","startupScene":42})");
       },
       KEY, R"(settings.json: setting "startupScene" must be a string, but is a number)"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // Restores the good content, so that the only problem present is the one this row adds.
    SetUp();
    row.change(*this);
    try {
      shellpack::BuildContent(content, "1.0", row.key);
      // Reached only when nothing was thrown. Another exception type is not caught here and fails
      // the test as well.
      ADD_FAILURE() << "no error";
    } catch (const shellpack::PackError& e) {
      EXPECT_NE(std::string(e.what()).find(row.reason), std::string::npos) << e.what();
    }
    // SetUp only writes its own files, so a file added by this row, such as Broken.scene.json,
    // would otherwise spoil the next one.
    std::filesystem::remove_all(content);
  }
}

TEST_F(ShellpackTest, LinksOutOfTheContentFolderAreRefusedAndLinksInsideArePacked) {
  namespace fs = std::filesystem;
  // Lies beside the content folder in the same temporary directory, so "../../outside" from within
  // fonts/ leads to it.
  WriteFile(dir.File("outside/secret.txt"), "not content");
  const std::string secret = dir.File("outside/secret.txt");
  struct Row {
    const char* what;
    std::function<void(ShellpackTest&)> change;
    std::string says;    // the refusal; empty when the content packs
    std::string bundle;  // when it packs: a bundle that holds `asset`
    std::string asset;
  };
  // The refusals cover absolute, relative, missing and circular targets and expect the link's path
  // and target in the message. The last two rows have an empty refusal and have to pack.
  const std::vector<Row> table = {
      {"a file link to a file outside",
       [&](ShellpackTest& t) { fs::create_symlink(secret, t.content + "/UI/Icons/secret.txt"); },
       "'UI/Icons/secret.txt' is a symbolic link to '" + secret + "', outside the content folder"},
      {"a folder link to a folder outside",
       [&](ShellpackTest& t) { fs::create_directory_symlink(dir.File("outside"), t.content + "/extra"); },
       "'extra' is a symbolic link to '" + dir.File("outside") + "', outside the content folder"},
      {"a relative link climbing out",
       [](ShellpackTest& t) { fs::create_symlink("../../outside/secret.txt", t.content + "/fonts/up.txt"); },
       "'fonts/up.txt' is a symbolic link to '../../outside/secret.txt' (" + secret + ")"},
      {"the settings file linked from outside",
       [&](ShellpackTest& t) {
         // The real file has to go first, since a link cannot be created under a name that exists.
         fs::remove(t.content + "/settings.json");
         fs::create_symlink(secret, t.content + "/settings.json");
       },
       "'settings.json' is a symbolic link to '" + secret + "'"},
      {"a link to nothing",
       [](ShellpackTest& t) { fs::create_symlink("gone.txt", t.content + "/fonts/x.txt"); },
       "'fonts/x.txt' is a symbolic link to 'gone.txt', which does not exist"},
      {"a folder link to a folder holding it",
       [](ShellpackTest& t) { fs::create_directory_symlink("..", t.content + "/fonts/loop"); },
       "'fonts/loop' is a symbolic link to '..', a folder that holds the link"},
      {"a backslash in a name", [](ShellpackTest& t) { t.Put("fonts/a\\..\\..\\evil.txt", "x"); },
       "'fonts/a\\..\\..\\evil.txt' has a backslash in its name"},
      // Links inside are packed under their own paths, beside what they name.
      {"a file link inside",
       [](ShellpackTest& t) { fs::create_symlink("readme.txt", t.content + "/fonts/alias.txt"); }, "",
       "fonts.ab", "alias"},
      {"a folder link inside",
       [](ShellpackTest& t) { fs::create_directory_symlink("fonts", t.content + "/extra"); }, "", "extra.ab",
       "readme"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    SetUp();
    row.change(*this);
    try {
      auto built = shellpack::BuildContent(content, "1.0", KEY);
      // Reaching this line means the content packed, which is a failure for a row that expects a
      // refusal.
      ASSERT_TRUE(row.says.empty()) << "packed";
      const auto* bundle = built.Find(row.bundle);
      ASSERT_NE(bundle, nullptr);
      // The built file starts with the filler for its name, so that many bytes are cut off before
      // the bundle is loaded from memory.
      auto loaded = AssetBundle::LoadFromMemory(bundle->file.substr(MyUtils::Common::GetOffset(row.bundle)),
                                                row.bundle);
      ASSERT_NE(loaded, nullptr);
      EXPECT_TRUE(loaded->Contains(row.asset));
      // The linked file or folder must still be packed in its own place too.
      EXPECT_TRUE(built.Find("fonts.ab"));
    } catch (const shellpack::PackError& e) {
      // An error is right only for a row that names one. The check on its own is needed because an
      // empty text is found in every message.
      EXPECT_FALSE(row.says.empty()) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
    // Removes the links themselves and not what they point to, so the outside file is still there
    // for the next row.
    fs::remove_all(content);
  }
}

TEST_F(ShellpackTest, EveryNameWrittenStaysInsideTheFolderItIsWrittenTo) {
  namespace fs = std::filesystem;
  // Serves as the base the patch writer compares with; it is written from good content before any
  // name is spoiled.
  const std::string installedPackage = dir.File("installed.apk");
  shellpack::WritePackage(Build(), installedPackage, false);
  // Covers parent steps at the start, middle and end, an absolute path, backslashes, an empty
  // name, an empty part and a "." part.
  const std::vector<std::string> badNames = {
      "../escape.ab",  "ui/../../escape.ab",    dir.File("escape.ab"),
      "..\\escape.ab", "ui\\..\\..\\escape.ab", "",
      "ui//escape.ab", "./escape.ab",           "ui/..",
  };
  // Wraps the three ways of writing output in one signature, so each bad name is tried against all
  // of them.
  struct Writer {
    const char* what;
    std::string out;
    std::function<void(const shellpack::BuiltContent&, const std::string&)> write;
  };
  const std::vector<Writer> writers = {
      {"package", dir.File("out/game.apk"),
       [](const auto& built, const auto& out) { shellpack::WritePackage(built, out, false); }},
      {"folder package", dir.File("out/folder"),
       [](const auto& built, const auto& out) { shellpack::WritePackage(built, out, true); }},
      {"patch", dir.File("out/patch"),
       [&](const auto& built, const auto& out) {
         // The options are the patch version and an empty hash folder, so only the bundle name can
         // be the reason for a refusal.
         shellpack::WritePatch(shellpack::ReadPackageBundles(installedPackage), built, out, {"1.1", ""});
       }},
  };
  for (const auto& name : badNames) {
    // A name can reach the output as a bundle or inside another bundle's dependency list, and both
    // have to be checked.
    for (bool asDependency : {false, true}) {
      auto built = Build("1.1");
      if (asDependency) {
        // The bundle's own name and bytes stay good here, so a check of bundle names alone would
        // not notice.
        built.bundles.front().dependencies.push_back(name);
      } else {
        // Reuses the first bundle's bytes with a tail added, so the entry differs from the good
        // ones in content as well as name.
        built.bundles.push_back({name, built.bundles.front().file + "changed", {}});
      }
      for (const auto& writer : writers) {
        SCOPED_TRACE(std::string(writer.what) + " with '" + name + "'" +
                     (asDependency ? " as a dependency" : ""));
        try {
          writer.write(built, writer.out);
          ADD_FAILURE() << "written";
        } catch (const shellpack::PackError& e) {
          EXPECT_NE(std::string(e.what()).find("refusing to write '" + name + "'"), std::string::npos)
              << e.what();
        }
        // Refused before anything is written, so nothing lands anywhere.
        EXPECT_FALSE(fs::exists(writer.out));
        // The absolute name in the list points exactly here, while names with parent steps could
        // climb into the temporary folder or out/.
        EXPECT_FALSE(fs::exists(dir.File("escape.ab")));
        EXPECT_FALSE(fs::exists(dir.File("out/escape.ab")));
        // Each writer starts without an output folder, so a leftover from one cannot be blamed on
        // the next.
        fs::remove_all(dir.File("out"));
      }
    }
  }
}

TEST_F(ShellpackTest, ScriptKeyComesFromTheCommandLineThenTheEnvironmentThenSettings) {
  // A value inherited from the shell that runs the tests would win over the settings and break the
  // first check.
  unsetenv("SHELLPACK_SCRIPT_KEY");
  EXPECT_EQ(shellpack::ResolveScriptKey(content, ""), KEY);
  setenv("SHELLPACK_SCRIPT_KEY", "from-environment", 1);
  EXPECT_EQ(shellpack::ResolveScriptKey(content, ""), "from-environment");
  // The variable is still set at this point, which proves that the command line wins over it.
  EXPECT_EQ(shellpack::ResolveScriptKey(content, "from-commandline"), "from-commandline");
  // The environment belongs to the whole process, so the variable is removed before the last check
  // and before other tests run.
  unsetenv("SHELLPACK_SCRIPT_KEY");
  // A missing folder gives an empty key and not an error; BuildContent is what refuses an empty
  // key.
  EXPECT_EQ(shellpack::ResolveScriptKey(dir.File("no-such-content"), ""), "");
}

// Adds a package built from the untouched content. It is written before the test body runs, so
// whatever a test changes afterwards is a difference between the installed package and the next
// build.
class PatchTest : public ShellpackTest {
 protected:
  void SetUp() override {
    ShellpackTest::SetUp();
    installed = dir.File("installed.apk");
    shellpack::WritePackage(Build("1.0"), installed, false);
  }
  std::string installed;
};

TEST_F(PatchTest, ListsEveryBundleThatDiffersFromThePackageUnderItsHash) {
  // One bundle changes and one is new. The rule file is replaced too, but it keeps the earlier
  // rules, so the other bundles should come out the same.
  Put("scripts/lua/Main.lua", "print('patched')\n");
  Put("ui/new/badge.png", MakePng(2, 2));
  Put("bundles.json",
      R"({"ownBundle":["UI/Icons/btn_big.png"],"dependencies":{"ui/login.ab":["fonts.ab"],"ui/new.ab":["ui/icons.ab"]}})");
  auto next = Build("1.1");
  std::string out = dir.File("patch/area_1/1.0/android");
  auto result = shellpack::WritePatch(shellpack::ReadPackageBundles(installed), next, out, {"1.1", ""});

  std::string listFile = ReadFile(out + "/patchList.json");
  EXPECT_EQ(listFile, result.listFile);
  // The list file starts with the UTF-8 byte order mark, and FromJson has to accept the text with
  // it in place.
  EXPECT_EQ(listFile.substr(0, 3), "\xEF\xBB\xBF");
  auto list = MyUtils::Patch::FromJson(listFile);
  EXPECT_EQ(list.version, "1.1");
  ASSERT_TRUE(list.abList);
  // Only the changed and the new bundle are listed, in name order; ui/login.ab and the rest match
  // the package and are left out.
  ASSERT_EQ(list.abList->size(), 2u);
  EXPECT_EQ((*list.abList)[0].ABName, "scripts/lua.ab");
  EXPECT_EQ((*list.abList)[1].ABName, "ui/new.ab");
  EXPECT_EQ((*list.abList)[1].Dependencies, std::vector<std::string>{"ui/icons.ab"});
  EXPECT_EQ((*list.abList)[0].Dependencies, std::vector<std::string>{});
  for (const auto& entry : *list.abList) {
    // Each file is stored under its hash. The hash covers the whole file with its leading filler,
    // as the comparison with the built file and the load at an offset show.
    std::string bytes = ReadFile(out + "/" + *entry.Hash);
    EXPECT_EQ(*entry.Hash, MyUtils::BundleHash::Sha256Hex(bytes));
    EXPECT_EQ(bytes, next.Find(*entry.ABName)->file);
    EXPECT_NE(AssetBundle::LoadFromFile(out + "/" + *entry.Hash, MyUtils::Common::GetOffset(*entry.ABName)),
              nullptr);
  }
  // 121 is the offset that belongs to scripts/lua.ab; the file's new name, its hash, plays no part
  // in it.
  auto lua = AssetBundle::LoadFromFile(out + "/" + *(*list.abList)[0].Hash, 121);
  auto plain = MyUtils::MySecurity::AesDecrypt(lua->LoadAsset<engine::TextAsset>("main.lua")->text(), KEY);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "print('patched')\n");
}

TEST_F(PatchTest, UnchangedContentGivesAnEmptyListAndContentBaseEqualsPackageBase) {
  std::string out = dir.File("same");
  // Only the version differs, 1.0.1 against 1.0, so the version alone must not make any bundle
  // count as changed.
  auto same =
      shellpack::WritePatch(shellpack::ReadPackageBundles(installed), Build("1.0.1"), out, {"1.0.1", ""});
  EXPECT_TRUE(same.list.abList->empty());
  // The list is written even when it is empty, so a client still learns the new version.
  EXPECT_EQ(ReadFile(out + "/patchList.json"), "\xEF\xBB\xBF{\"version\":\"1.0.1\",\"abList\":[]}");

  // Comparing against the content folder the package was built from gives the same answer.
  std::string baseContent = dir.File("base-content");
  // Copied before the next change, so the copy still matches what the installed package was built
  // from.
  std::filesystem::copy(content, baseContent, std::filesystem::copy_options::recursive);
  Put("fonts/readme.txt", "changed");
  auto fromPackage = shellpack::ReadInstalledBundles(installed, "");
  auto fromContent = shellpack::ReadInstalledBundles(baseContent, "");
  EXPECT_EQ(fromPackage, fromContent);
  auto a = shellpack::WritePatch(fromPackage, Build("1.2"), dir.File("a"), {"1.2", ""});
  ASSERT_EQ(a.list.abList->size(), 1u);
  EXPECT_EQ((*a.list.abList)[0].ABName, "fonts.ab");
  // Equal list text from both bases means that the same names, hashes and dependencies were found.
  EXPECT_EQ(a.listFile,
            shellpack::WritePatch(fromContent, Build("1.2"), dir.File("b"), {"1.2", ""}).listFile);
}

TEST_F(PatchTest, HashFolderAndBadOptions) {
  Put("fonts/readme.txt", "changed");
  std::string out = dir.File("nested");
  auto result =
      shellpack::WritePatch(shellpack::ReadPackageBundles(installed), Build("1.1"), out, {"1.1", "ab"});
  ASSERT_EQ(result.list.abList->size(), 1u);
  const std::string& hash = *(*result.list.abList)[0].Hash;
  // The folder becomes part of the hash value, which therefore also serves as the file's path
  // below the patch directory.
  EXPECT_EQ(hash.substr(0, 3), "ab/");
  EXPECT_FALSE(MyUtils::BundleHash::Problem(hash));
  EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + hash));

  // The first three rows spoil the hash folder with a parent step, a space and an absolute path.
  // The others spoil the version with one part, a leading letter and five parts.
  for (const auto& [version, hashDir] : std::vector<std::pair<std::string, std::string>>{{"1.1", "../escape"},
                                                                                         {"1.1", "a b"},
                                                                                         {"1.1", "/abs"},
                                                                                         {"1", ""},
                                                                                         {"v1.1", ""},
                                                                                         {"1.2.3.4.5", ""}}) {
    EXPECT_THROW(shellpack::WritePatch({}, Build("1.1"), dir.File("bad"), {version, hashDir}),
                 shellpack::PackError)
        << version << " " << hashDir;
  }
  // From the output folder "bad", "../escape" would lead here.
  EXPECT_FALSE(std::filesystem::exists(dir.File("escape")));
}

// Runs a command line, returning its exit status and what it printed (both streams).
std::pair<int, std::string> RunCommand(const std::string& line) {
  // popen hands back standard output only, so the shell is told to send the error stream there
  // too.
  FILE* p = popen((line + " 2>&1").c_str(), "r");
  if (!p) return {-1, ""};
  std::string text;
  char buf[512];
  // Reads until fread returns nothing, and appends by count because the buffer is not terminated.
  while (size_t n = fread(buf, 1, sizeof buf, p))
    text.append(buf, n);
  // Waits for the command to end. A command killed by a signal has no exit status and is reported
  // as -1, the same as one that could not be started.
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The tests run the built program itself, so it has to be built before them.
const std::string EXE = std::string(SHELL_BINARY_DIR) + "/tools/shellpack";

TEST(ShellpackCommandTest, EveryCommandHasHelp) {
  // The empty entry asks the program itself for help, the others each subcommand.
  for (const char* command : {"", " pack", " patch", " serve", " inspect"}) {
    auto [status, text] = RunCommand(EXE + command + " --help");
    EXPECT_EQ(status, 0) << command;
    EXPECT_NE(text.find("Usage"), std::string::npos) << command;
  }
}

TEST_F(ShellpackTest, CommandsPackPatchAndInspectAndReportErrors) {
  std::string pkg = dir.File("cli.apk"), out = dir.File("cli-patch");
  struct Row {
    std::string args;
    int status;
    std::string says;
  };
  // The order matters: the first row writes the package that the inspect and patch rows read.
  // Refused input ends with status 1, while leaving out required arguments has a status of its
  // own.
  const std::vector<Row> table = {
      {"pack " + content + " --version 1.0 --out " + pkg, 0, "packed 7 bundles"},
      {"inspect " + pkg, 0, "scripts/lua.ab"},
      {"inspect 'jar:file://" + pkg + "!/assets/scripts/lua.ab'", 0, "at offset 121"},
      {"patch " + pkg + " " + content + " --version 1.0.1 --out " + out + " --hash-dir ab", 0,
       "0 changed bundles"},
      {"pack " + content + " --version one --out " + pkg, 1, "two to four dotted numbers"},
      {"pack " + content + " --version 1.0 --out " + pkg + " --script-key short", 1, "16 ASCII characters"},
      {"inspect " + content + "/fonts/readme.txt", 1, "no bundle starts"},
      {"pack", 106, "required"},
  };
  for (const auto& row : table) {
    auto [status, text] = RunCommand(EXE + " " + row.args);
    EXPECT_EQ(status, row.status) << row.args << "\n" << text;
    EXPECT_NE(text.find(row.says), std::string::npos) << row.args << "\n" << text;
    // Checked for every row, failures included, because an error message could repeat the key as
    // easily as normal output.
    EXPECT_EQ(text.find(KEY), std::string::npos) << "the script key was printed";
  }
  // The patch row compared unchanged content, so the list is empty even though a hash folder was
  // given.
  EXPECT_EQ(ReadFile(out + "/patchList.json"), "\xEF\xBB\xBF{\"version\":\"1.0.1\",\"abList\":[]}");
}

TEST_F(ShellpackTest, CommandsRefuseALinkOutOfTheContentFolderAndWriteNothing) {
  namespace fs = std::filesystem;
  std::string installedPackage = dir.File("installed.apk");
  // Written before the link is added, since the content could not be packed afterwards.
  shellpack::WritePackage(Build(), installedPackage, false);
  WriteFile(dir.File("outside/passwd"), "root:x:0:0");
  fs::create_symlink(dir.File("outside/passwd"), content + "/UI/Icons/passwd");
  // Made in advance because is_empty throws on a path that does not exist, and so that a missing
  // parent folder cannot be why the commands fail.
  fs::create_directories(dir.File("out"));
  // The same bad link goes through the zip, folder and patch commands, each with its own output
  // path below out/.
  const std::vector<std::string> commands = {
      "pack " + content + " --version 1.0 --out " + dir.File("out/game.apk"),
      "pack " + content + " --version 1.0 --folder --out " + dir.File("out/folder"),
      "patch " + installedPackage + " " + content + " --version 1.1 --out " + dir.File("out/patch"),
  };
  for (const auto& args : commands) {
    auto [status, text] = RunCommand(EXE + " " + args);
    EXPECT_EQ(status, 1) << args << "\n" << text;
    // The message has to name the link by its path in the content and give its target, so a user
    // can find it.
    EXPECT_NE(text.find("'UI/Icons/passwd' is a symbolic link to '" + dir.File("outside/passwd") +
                        "', outside the content folder"),
              std::string::npos)
        << args << "\n"
        << text;
  }
  // Not even a partial or temporary output may be left behind by a refused command.
  EXPECT_TRUE(fs::is_empty(dir.File("out")));
  // Looks at the top level of the temporary folder only, for bundles written beside the output
  // folder.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".ab") << entry.path();
}

}  // namespace
