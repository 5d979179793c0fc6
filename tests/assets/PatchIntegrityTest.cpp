/*
 * Checks how patch versions are ordered, which bundle hashes are accepted, how a list's signature
 * is verified and how files are written and flushed. The version, hash and signature tests work on
 * strings in memory: a version must parse before it can be compared, and a hash ends in the digest
 * that is matched against the bundle's bytes. The file tests work in temporary folders named after
 * the process id, which they clear before and after use. Files written with Flush::Later are
 * handed to FlushFiles together as one batch.
 */
#include "assets/PatchIntegrity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using MyUtils::BundleHash;
using MyUtils::PatchSignature;
using MyUtils::PatchVersion;

struct VersionCase {
  const char* a;
  const char* b;
  // The exact result of comparing a with b: -1, 0 or 1. Swapping the two must give its negation.
  int expected;
};

TEST(PatchVersion, ComparesPartByPartAndRanksAMissingPartBelowAPresentOne) {
  // Parts compare as numbers, not text, so 1.2.0 is below 1.10.0 and 1.02 equals 1.2. A missing
  // part ranks below even a zero, which puts 1.0 under 1.0.0. Leading zeros do not count towards
  // overflow, however many there are.
  const VersionCase cases[] = {
      {"1.0", "1.0", 0},
      {"1.0", "1.0.0", -1},
      {"1.0.1", "1.0.0", 1},
      {"1.2.0", "1.10.0", -1},
      {"2.0", "1.9.9.9", 1},
      {"1.0.0.1", "1.0.0", 1},
      {"0.9", "0.10", -1},
      {"1.02", "1.2", 0},
      // Parts of any length: date-stamped versions, up to the largest 64-bit value.
      {"2024010112.1", "2024010111.9", 1},
      {"1.9999999999", "1.999999999", 1},
      {"1.18446744073709551615", "1.18446744073709551614", 1},
      {"1.000000000000000000002", "1.2", 0},
  };
  for (const auto& c : cases) {
    auto a = PatchVersion::Parse(c.a);
    auto b = PatchVersion::Parse(c.b);
    // Stops the test before an empty parse result is dereferenced below.
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(PatchVersion::Compare(*a, *b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(PatchVersion::Compare(*b, *a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(PatchVersion, RejectsWhatIsNotTwoToFourNumericParts) {
  // 18446744073709551616 is one past the largest 64-bit value and must be refused; wrapped round,
  // it would read as 0.
  for (const char* bad : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.a", "-1.0", "1.0 ", " 1.0", "1,0",
                          "v1.0", "1.+2", "1.18446744073709551616", "99999999999999999999.0"}) {
    EXPECT_FALSE(PatchVersion::Parse(bad)) << '"' << bad << '"';
  }
}

TEST(BundleHash, AcceptsOnlyWordDirectoriesAndALowercaseDigest) {
  // A SHA-256 digest is 32 bytes, hence 64 hex characters.
  const std::string digest(64, 'a');
  const std::string good[] = {digest, "ab12/" + digest, "ab12/cd_3/" + digest, "X/" + digest};
  // Problem gives an empty result for a good hash and a reason for a bad one. The message
  // dereferences it only when the expectation has failed, which is when a reason exists.
  for (const auto& h : good)
    EXPECT_FALSE(BundleHash::Problem(h)) << h << ": " << *BundleHash::Problem(h);

  // Each entry breaks one rule: directories are non-empty runs of letters, digits or underscores
  // split by a forward slash, and the digest comes last, in lowercase, at its full length. The one
  // ending in "g" has the right length but is not hex.
  const std::string bad[] = {
      "",
      "/" + digest,
      "../" + digest,
      "ab/../" + digest,
      "./" + digest,
      "ab\\" + digest,
      "ab//" + digest,
      "a-b/" + digest,
      "ab/",
      digest.substr(1),
      std::string(64, 'A'),
      std::string(63, 'a') + "g",
      digest + "/",
      "ab cd/" + digest,
  };
  for (const auto& h : bad)
    EXPECT_TRUE(BundleHash::Problem(h)) << '"' << h << '"';
}

TEST(BundleHash, MatchesTheDigestPartAgainstTheBytes) {
  std::string body = "bundle bytes";
  std::string hex = BundleHash::Sha256Hex(body);
  EXPECT_EQ(BundleHash::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_TRUE(BundleHash::Matches(hex, body));
  // Directories in front of the digest play no part in the match.
  EXPECT_TRUE(BundleHash::Matches("ab/cd/" + hex, body));
  EXPECT_FALSE(BundleHash::Matches(hex, body + "x"));
}

TEST(PatchSignature, VerifiesTheExactBytesWithTheMatchingKeyOnly) {
  auto keys = PatchSignature::Generate();
  auto other = PatchSignature::Generate();
  // The list starts with a UTF-8 byte order mark, which is signed along with the rest.
  std::string list = "\xEF\xBB\xBF{\"version\":\"1.0.1\",\"abList\":[]}";
  std::string sig = PatchSignature::Sign(list, keys.privateKey);
  EXPECT_EQ(PatchSignature::PublicKeyOf(keys.privateKey), keys.publicKey);
  EXPECT_TRUE(PatchSignature::Verify(list, sig, keys.publicKey));
  EXPECT_TRUE(PatchSignature::Verify(list, sig + "\n", keys.publicKey));
  // A trailing space leaves the JSON's meaning unchanged but not its bytes, so the signature no
  // longer holds.
  EXPECT_FALSE(PatchSignature::Verify(list + " ", sig, keys.publicKey));
  EXPECT_FALSE(PatchSignature::Verify(list, sig, other.publicKey));
  EXPECT_FALSE(PatchSignature::Verify(list, "", keys.publicKey));
  EXPECT_FALSE(PatchSignature::Verify(list, "not base64!", keys.publicKey));
  // Only a whole signature, with nothing but a line end after it, is read.
  EXPECT_FALSE(PatchSignature::Verify(list, sig.substr(0, 40) + "\n" + sig.substr(40), keys.publicKey));
  // Dropping four base64 characters removes exactly three bytes, so the rest still decodes and has
  // to be refused for its length.
  EXPECT_FALSE(PatchSignature::Verify(list, sig.substr(4), keys.publicKey));
  EXPECT_FALSE(PatchSignature::Verify(list, sig, keys.publicKey + keys.publicKey));
  EXPECT_FALSE(PatchSignature::Verify(list, sig, "short"));
  // A malformed key makes Sign throw, whereas Verify answers false.
  EXPECT_THROW(PatchSignature::Sign(list, "bad key"), std::runtime_error);
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporaryBehind) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("atomic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "patchList.json").string();
  MyUtils::WriteFileAtomically(path, "old");
  // The length of 9 is given because a plain C string would end at the zero byte after "new".
  MyUtils::WriteFileAtomically(path, std::string("new\0bytes", 9));
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  EXPECT_EQ(read.str(), std::string("new\0bytes", 9));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A missing parent folder is not created; the write throws.
  EXPECT_THROW(MyUtils::WriteFileAtomically((dir / "missing" / "x").string(), "x"), std::runtime_error);
  fs::remove_all(dir);
}

// Many files, nested folders among them, flush together; one the disk cannot open is named in the
// failure, whichever helper met it, and the call still returns rather than ending the process.
TEST(FlushFiles, FlushesEveryFileAndNamesOneThatCannotBeFlushed) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("flush-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "patch" / "ab" / "cd");
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    // Every third file goes into the nested folder and the rest directly under patch.
    const fs::path file = dir / "patch" / (i % 3 == 0 ? "ab/cd" : "") / ("f" + std::to_string(i));
    MyUtils::WriteFileAtomically(file.string(), "body " + std::to_string(i), MyUtils::Flush::Later);
    files.push_back(file.string());
  }
  EXPECT_NO_THROW(MyUtils::FlushFiles(files, (dir / "patch").string()));
  // 27 is divisible by 3, so the removed file is one from the nested folder.
  fs::remove(files[27]);
  try {
    MyUtils::FlushFiles(files, (dir / "patch").string());
    ADD_FAILURE() << "a missing file flushed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(files[27]), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

}  // namespace
