// Bundle files: typed round trips, offsets, damaged files, packages and the manifest.
#include "engine/bundle/AssetBundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/bundle/Package.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/MainThread.h"

using namespace engine;
using namespace bundletest;

namespace {

// GoogleTest builds a new fixture object for each test, so files written by one test are not
// visible to another.
class AssetBundleTest : public ::testing::Test {
 protected:
  // Makes the thread running the test the main thread before the body opens a bundle.
  void SetUp() override { MainThread::Adopt(); }

  // A bundle with one asset of every type.
  static AssetBundleWriter EveryType() {
    AssetBundleWriter w;
    w.Add("readme", AssetType::Text, "héllo\n");
    // The explicit length is needed because the data begins with a zero byte; built from the bare
    // literal, the string would be empty.
    w.Add("blob", AssetType::Bytes, std::string("\0\1\2\xff", 4));
    w.Add("config", AssetType::Json, R"({"b":1,"a":[true,null]})");
    w.Add("btn_ok", AssetType::Texture, MakePng(3, 2));
    // 22050 samples per channel at 44100 Hz is half a second, which the round-trip test checks as
    // the clip length.
    w.Add("click", AssetType::Audio, MakeWav(22050, 2, 44100));
    w.Add("loginview", AssetType::ObjectTemplate, R"({"name":"LoginView","children":[]})");
    w.Add("main", AssetType::Scene, R"({"roots":[{"name":"Host"}]})");
    w.Add("main.lua", AssetType::Text, "c2NyaXB0");
    return w;
  }

  TempDir dir;
};

TEST_F(AssetBundleTest, EveryAssetTypeRoundTrips) {
  std::string path = dir.File("every.ab");
  EveryType().WriteFile(path, 0);
  auto bundle = AssetBundle::LoadFromFile(path, 0);
  ASSERT_NE(bundle, nullptr);
  // Names come back in the order they were added, not sorted.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"readme", "blob", "config", "btn_ok",
                                                                  "click", "loginview", "main", "main.lua"}));

  EXPECT_EQ(bundle->LoadAsset<TextAsset>("readme")->text(), "héllo\n");
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("blob")->bytes(), std::string("\0\1\2\xff", 4));
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("main.lua")->text(), "c2NyaXB0");
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("config")->text(), R"({"b":1,"a":[true,null]})");
  auto json = bundle->LoadAsset<JsonAsset>("config");
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(json->document().dump(), R"({"b":1,"a":[true,null]})");  // key order kept

  auto texture = bundle->LoadAsset<Texture2D>("btn_ok");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  // Four bytes per pixel with no row padding: 3 * 2 * 4 = 24.
  ASSERT_EQ(texture->pixels().size(), 3u * 2u * 4u);
  // Rows run top to bottom in the index, so pixel (2, 1) starts at byte (1 * 3 + 2) * 4 = 20. The
  // test image holds x in the first channel and y in the second, so a swapped axis or a flipped
  // image shows up here.
  EXPECT_EQ(texture->pixels()[(1 * 3 + 2) * 4 + 0], 2);  // pixel (2, 1)
  EXPECT_EQ(texture->pixels()[(1 * 3 + 2) * 4 + 1], 1);
  auto sprite = bundle->LoadAsset<Sprite>("btn_ok");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "btn_ok");
  // Compares pointers: the sprite must wrap the texture object already loaded under this name, not
  // a second decoded copy.
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_FLOAT_EQ(sprite->rect().width, 3);
  EXPECT_FLOAT_EQ(sprite->rect().height, 2);
  EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);

  auto clip = bundle->LoadAsset<AudioClip>("click");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->samples(), 22050);
  // 22050 samples / 44100 Hz = 0.5 s. The sample count is per channel; counting both channels
  // would give a full second.
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  auto prefab = bundle->LoadAsset<ObjectTemplate>("loginview");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->document()["name"], "LoginView");
  EXPECT_EQ(prefab->name(), "loginview");
  auto scene = bundle->LoadAsset<SceneAsset>("main");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->document()["roots"][0]["name"], "Host");

  // Without a type argument the stored asset type picks the class, and Bytes entries come back as
  // TextAsset just like Text ones.
  EXPECT_EQ(bundle->LoadAsset("btn_ok")->TypeName(), "Texture2D");
  EXPECT_EQ(bundle->LoadAsset("blob")->TypeName(), "TextAsset");
}

TEST_F(AssetBundleTest, LoadsMatchNameCaseAndTypeAndRepeatGiveTheSameObject) {
  auto bundle = AssetBundle::LoadFromMemory(EveryType().Build(), "every");
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->Contains("BTN_OK"));
  EXPECT_FALSE(bundle->Contains("btn"));
  // Pointer equality: two spellings of one name must reach the same cached object, so the cache
  // cannot be keyed by the spelling asked for.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("ReadMe"), bundle->LoadAsset<TextAsset>("readme"));
  // Present, but not of the type asked for: none, quietly.
  ErrorCapture log;
  EXPECT_EQ(bundle->LoadAsset<Texture2D>("readme"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<AudioClip>("btn_ok"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<SceneAsset>("loginview"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("missing"), nullptr);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(AssetBundleTest, NamesMatchIgnoringOnlyAsciiCapitals) {
  // Names around the look-up's eight-byte steps, the characters next to 'A' and 'Z', and UTF-8 bytes
  // whose low seven bits look like capitals (0xC3 0x81 is "Á").
  AssetBundleWriter w;
  // The literals after "\x81" are split because a hex escape takes in as many hex digits as
  // follow, and 'b' is one; joined, they would form a single out-of-range escape.
  for (const char* name :
       {"a", "seven_7", "eight_88", "nine_9999", "sixteen_12345678", "seventeen_1234567", "@[`{",
        "\xC3\x81"
        "b",
        "Mixed.Case"}) {
    // Each asset holds its own name as its content, so the bytes returned later show exactly which
    // entry the look-up matched.
    w.Add(name, AssetType::Text, name);
  }
  auto bundle = AssetBundle::LoadFromMemory(w.Build(), "names");
  ASSERT_NE(bundle, nullptr);
  const std::vector<std::pair<std::string, const char*>> found = {
      {"A", "a"},
      {"SEVEN_7", "seven_7"},
      {"Eight_88", "eight_88"},
      {"NINE_9999", "nine_9999"},
      {"sixteen_12345678", "sixteen_12345678"},
      {"SIXTEEN_12345678", "sixteen_12345678"},
      {"SEVENTEEN_1234567", "seventeen_1234567"},
      {"@[`{", "@[`{"},
      {"\xC3\x81"
       "B",
       "\xC3\x81"
       "b"},
      {"mixed.case", "Mixed.Case"},
      {"MIXED.CASE", "Mixed.Case"},
  };
  // The expected value is the stored spelling, not the one asked for: asking for "MIXED.CASE" must
  // return the bytes "Mixed.Case".
  for (const auto& [asked, stored] : found) {
    EXPECT_TRUE(bundle->Contains(asked)) << asked;
    EXPECT_EQ(bundle->LoadBytes(asked), std::optional<std::string>(stored)) << asked;
  }
  // Case folding touches ASCII letters only: '`' is not '@', '{' is not '[', "á" is not "Á".
  for (const char* asked : {"`[`{", "@{`{",
                            "\xC3\xA1"
                            "b",
                            "\xE3\x81"
                            "b",
                            "seven_", "seven_77", "eight_8", "", "b"}) {
    // The near misses differ by one character in length or by a single bit: '@' is 0x40 and '`' is
    // 0x60, so setting bit 0x20 on every byte instead of only on 'A' to 'Z' would make them match.
    EXPECT_FALSE(bundle->Contains(asked)) << asked;
    // An absent name gives nullopt rather than an empty string, which keeps it distinct from an
    // asset of zero bytes.
    EXPECT_EQ(bundle->LoadBytes(asked), std::nullopt) << asked;
  }
}

// An entry is identified by name and type together. A second entry with the same pair is refused
// when it is added, even though its content differs, and the writer stays usable with the first
// content in place.
TEST_F(AssetBundleTest, SameNameWithDifferentTypesLoadsEach) {
  AssetBundleWriter w;
  w.Add("face1", AssetType::Json, "[1]");
  w.Add("face1", AssetType::Texture, MakePng(1, 1));
  EXPECT_THROW(w.Add("face1", AssetType::Json, "[2]"), std::invalid_argument);
  auto bundle = AssetBundle::LoadFromMemory(w.Build(), "faces");
  ASSERT_NE(bundle, nullptr);
  EXPECT_NE(bundle->LoadAsset<Texture2D>("face1"), nullptr);
  // The requested class decides between the two entries: text can come from the Json entry but not
  // from the Texture one.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("face1")->text(), "[1]");
  // The two entries share a name, which is listed once.
  EXPECT_EQ(bundle->GetAllAssetNames(), std::vector<std::string>{"face1"});
}

TEST_F(AssetBundleTest, DamagedAssetDataIsLoggedAndGivesNone) {
  AssetBundleWriter w;
  w.Add("broken", AssetType::Texture, "not a png");
  w.Add("notjson", AssetType::Text, "{");
  w.Add("noise", AssetType::Audio, "not audio at all");
  // The bytes open like an MP3 frame header, but only three bytes follow, so the data passes for
  // MP3 at first sight and then yields no complete frame.
  w.Add("cutmp3", AssetType::Audio, std::string("\xff\xfb\x90\xc4", 4) + "abc");
  auto bundle = AssetBundle::LoadFromMemory(w.Build(), "damaged");
  ASSERT_NE(bundle, nullptr);
  ErrorCapture log;
  EXPECT_EQ(bundle->LoadAsset<Texture2D>("broken"), nullptr);
  // Asking for the sprite has to decode the same broken texture, and the failure is logged again.
  // That makes two errors for this asset and five for the five failed loads.
  EXPECT_EQ(bundle->LoadAsset<Sprite>("broken"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<JsonAsset>("notjson"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<AudioClip>("noise"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<AudioClip>("cutmp3"), nullptr);
  EXPECT_EQ(log.errors.size(), 5u);
  // Only the JSON view of this asset fails; its bytes are still valid as plain text.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("notjson")->text(), "{");
}

TEST_F(AssetBundleTest, Mp3ClipLengthComesFromDecodedFrames) {
  AssetBundleWriter w;
  w.Add("prompt_click", AssetType::Audio, MakeMp3(40));
  auto bundle = AssetBundle::LoadFromMemory(w.Build(), "music");
  auto clip = bundle->LoadAsset<AudioClip>("prompt_click");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 1);
  // 40 frames of 1152 samples; the decoder may drop a frame of start-up delay.
  EXPECT_GE(clip->samples(), 38 * 1152);
  // The accepted range is 43776 to 46080 samples, which is 38 to 40 whole frames.
  EXPECT_LE(clip->samples(), 40 * 1152);
  // Nominal length is 46080 / 44100, about 1.045 s, and the tolerance is two frames, about 0.052
  // s, matching the slack allowed for the sample count.
  EXPECT_NEAR(clip->length(), 40 * 1152 / 44100.0, 2 * 1152 / 44100.0);
}

// Unload marks the bundle as null for IsNull, and with true it marks the loaded objects as well.
// The C++ objects stay alive while the test holds pointers to them, so their methods can still be
// called.
TEST_F(AssetBundleTest, UnloadWithOrWithoutLoadedObjects) {
  auto image = EveryType().Build();
  for (bool all : {false, true}) {
    // Reopened in each round, since an unloaded bundle cannot be used for the next one.
    auto bundle = AssetBundle::LoadFromMemory(image, "every");
    auto text = bundle->LoadAsset<TextAsset>("readme");
    bundle->Unload(all);
    EXPECT_TRUE(IsNull(bundle));
    EXPECT_EQ(IsNull(text), all);
    // Holds in both rounds: even a text that counts as null keeps its content for whoever still
    // has the pointer.
    EXPECT_EQ(text->text(), "héllo\n");
    ErrorCapture log;
    // Loading from an unloaded bundle is an error that gets logged, unlike asking an open bundle
    // for a name it lacks, which is quiet.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("readme"), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
  }
}

TEST_F(AssetBundleTest, ReadsFromItsOffsetAndNeverTheFiller) {
  AssetBundleWriter w;
  w.Add("main.lua", AssetType::Text, "payload");
  std::string image = w.Build();
  for (uint64_t offset : {0u, 1u, 121u, 135u, 177u, 200u}) {
    // Filler that is itself a bundle header, so reading from the wrong place cannot go unnoticed.
    AssetBundleWriter decoy;
    decoy.Add("decoy", AssetType::Text, "wrong");
    // The 300 extra bytes make the filler longer than the largest offset, 200, so the resize below
    // only cuts and does not pad with zeros.
    std::string filler = decoy.Build() + std::string(300, '\xa5');
    filler.resize(offset);
    std::string path = dir.File("offset" + std::to_string(offset) + ".ab");
    WriteFile(path, filler + image);
    auto bundle = AssetBundle::LoadFromFile(path, offset);
    // The offset is part of the message because a failed assertion here ends the whole loop.
    ASSERT_NE(bundle, nullptr) << offset;
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("main.lua")->text(), "payload");
  }
}

// Each row: a file (from the valid image) that must be refused, and a word of the logged reason.
struct BadFile {
  // Shown through SCOPED_TRACE, so a failure names its row.
  const char* what;
  // Gets the valid image and returns the damaged one. Lambdas that edit bytes take their argument
  // by value, so the shared image stays intact for the rows after them.
  std::function<std::string(const std::string& good)> make;
  const char* reason;
};

// Writes v with the low byte first, the byte order of the format's 64-bit fields. The string must
// already hold at least at + 8 bytes, as nothing is grown: writing 6 at 16 sets byte 16 to 6 and
// bytes 17 to 23 to zero.
void PutU64At(std::string& s, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i)
    s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

TEST_F(AssetBundleTest, BadFilesAreLoggedAndGiveNoBundle) {
  AssetBundleWriter w;
  w.Add("first", AssetType::Text, "0123456789");
  w.Add("second", AssetType::Text, "abcdef");
  const std::string good = w.Build();
  const size_t index = BundleFormat::HEADER_SIZE;
  // Rows follow one another without padding, each a fixed part and then its name, so the second
  // row starts after the first fixed part and the 5 letters of "first".
  const size_t secondRow = index + BundleFormat::ENTRY_FIXED_SIZE + 5;
  const std::vector<BadFile> table = {
      {"zero-length file", [](const std::string&) { return std::string(); }, "truncated header"},
      {"truncated header", [](const std::string& g) { return g.substr(0, 10); }, "truncated header"},
      {"truncated index", [&](const std::string& g) { return g.substr(0, index + 8); }, "truncated index"},
      {"truncated data", [](const std::string& g) { return g.substr(0, g.size() - 1); }, "truncated data"},
      {"bad magic",
       [](std::string g) {
         // The magic occupies the first four bytes; changing one of them is enough for a refusal.
         g[0] = 'X';
         return g;
       },
       "magic"},
      {"wrong version",
       [](std::string g) {
         g[4] = 2;
         return g;
       },
       "version 2"},
      {"unknown flags",
       [](std::string g) {
         g[6] = 1;
         return g;
       },
       "flags"},
      {"index past the end",
       [](std::string g) {
         // Sets the two low bytes of the index size at offset 12, giving 0x7f7f = 32639 bytes, far
         // more than this small file holds.
         g[12] = '\x7f';
         g[13] = '\x7f';
         return g;
       },
       "truncated index"},
      {"huge data size",
       [](std::string g) {
         // With all bits set, adding the header and index sizes to this value would wrap round to
         // a small number, so the size has to be refused without relying on that sum.
         PutU64At(g, 16, ~uint64_t{0});
         return g;
       },
       "truncated data"},
      {"huge asset count",
       [](std::string g) {
         // Byte 11 is the top byte of the 32-bit asset count at offset 8, so the count goes from 2
         // to 0x7f000002. The reader must compare it with the index size and not reserve memory
         // for it first.
         g[11] = '\x7f';
         return g;
       },
       "cannot hold"},
      {"asset past the data",
       [&](std::string g) {
         // One byte past the end of the data section (the second asset holds 6 bytes).
         uint64_t dataSize = 0;
         // Reads the 64-bit data size back from offset 16, starting at the highest byte because
         // the low byte is stored first.
         for (int i = 7; i >= 0; --i)
           dataSize = (dataSize << 8) | static_cast<unsigned char>(g[16 + i]);
         // A row keeps its data offset at byte 4. Starting at dataSize - 5 with 6 bytes ends at
         // dataSize + 1.
         PutU64At(g, secondRow + 4, dataSize - 5);
         return g;
       },
       "outside"},
      {"negative asset size",
       [&](std::string g) {
         // A row keeps its data size at byte 12. All bits set is -1 when read as signed, which
         // would pass a plain "not too large" check.
         PutU64At(g, secondRow + 12, ~uint64_t{0});
         return g;
       },
       "outside"},
      {"offset and size overflowing together",
       [&](std::string g) {
         // The offset becomes 2^64 - 3 and the size 4, so their 64-bit sum wraps to 1 and would
         // look like a valid end. The range check must hold without trusting that sum.
         PutU64At(g, secondRow + 4, ~uint64_t{0} - 2);
         PutU64At(g, secondRow + 12, 4);
         return g;
       },
       "outside"},
      {"name length past the index",
       [&](std::string g) {
         // Raises the low byte of the second row's name length from 6 to 64, while only the 6
         // bytes of "second" are left in the index.
         g[secondRow + 2] = '\x40';
         return g;
       },
       "name length"},
      {"zero name length",
       [&](std::string g) {
         // Both bytes of the 16-bit length are cleared, so the row has no name at all.
         g[index + 2] = 0;
         g[index + 3] = 0;
         return g;
       },
       "name length"},
      {"unknown asset type",
       [&](std::string g) {
         // The first byte of a row is the asset type.
         g[index] = 99;
         return g;
       },
       "asset type"},
      {"foreign file",
       [](const std::string&) { return std::string("PK\3\4 this is some other file entirely"); }, "magic"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    std::string path = dir.File("bad.ab");
    // Seven bytes go in front of the damaged image, so the size checks have to count from the
    // offset and not from the start of the file.
    WriteFile(path, std::string(7, '\0') + row.make(good));
    ErrorCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(path, 7), nullptr);
    // An assertion, because the next lines read errors[0]. Exactly one error is expected: a
    // refusal must not be reported again on the way out.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(row.reason), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("bad.ab"), std::string::npos) << log.errors[0];
  }
}

// A bundle image laid out by hand, each asset starting on a multiple of `alignment` from the header.
std::string ImageAligned(const std::vector<std::pair<std::string, std::string>>& assets, size_t alignment) {
  // Both sections are filled in one pass and joined behind the header at the end.
  std::string index, data;
  // The index size has to be known before any padding is computed, since the data section starts
  // right after the index.
  size_t indexSize = 0;
  for (const auto& [name, bytes] : assets)
    indexSize += BundleFormat::ENTRY_FIXED_SIZE + name.size();
  const size_t dataStart = BundleFormat::HEADER_SIZE + indexSize;
  for (const auto& [name, bytes] : assets) {
    // Pads to the next multiple of the alignment, counted from the header. With alignment 64 and
    // position 100, 100 % 64 is 36, so 28 zeros lead to 128. The outer modulo turns a full 64 into
    // 0 when the position is already aligned.
    data.resize(data.size() + (alignment - (dataStart + data.size()) % alignment) % alignment, '\0');
    std::string row(BundleFormat::ENTRY_FIXED_SIZE, '\0');
    row[0] = static_cast<char>(AssetType::Text);
    // Only the low byte of this field is written, as with the asset count and index size in the
    // header, so those values must stay below 256 for the image to be valid.
    row[2] = static_cast<char>(name.size());
    // Taken after the padding and before the bytes are appended, so it is the asset's start
    // relative to the data section.
    PutU64At(row, 4, data.size());
    PutU64At(row, 12, bytes.size());
    index += row + name;
    data += bytes;
  }
  std::string header(BundleFormat::HEADER_SIZE, '\0');
  header.replace(0, 4, "SHBF");
  header[4] = static_cast<char>(BundleFormat::VERSION);
  header[8] = static_cast<char>(assets.size());
  header[12] = static_cast<char>(index.size());
  // The data size includes the padding between assets.
  PutU64At(header, 16, data.size());
  return header + index + data;
}

// Alignment of the data is the writer's choice, not part of the format: readers go by the offsets.
TEST_F(AssetBundleTest, AssetsAreFoundByTheirIndexOffsetsHoweverTheyAreAligned) {
  const std::vector<std::pair<std::string, std::string>> assets = {
      {"a", "x"}, {"second", std::string(100, 'b')}, {"c", "tail bytes"}};
  // Alignment 1 packs the assets without gaps; 64 puts zeros between them, which a reader that
  // merely added up the sizes would return as content.
  for (size_t alignment : {1u, 64u}) {
    std::string path = dir.File("aligned" + std::to_string(alignment) + ".ab");
    WriteFile(path, std::string(7, '\0') + ImageAligned(assets, alignment));
    // The same image is read from memory and from a file at offset 7, so both ways of opening must
    // follow the index.
    for (const auto& bundle : {AssetBundle::LoadFromMemory(ImageAligned(assets, alignment), "mem"),
                               AssetBundle::LoadFromFile(path, 7)}) {
      ASSERT_NE(bundle, nullptr) << alignment;
      for (const auto& [name, bytes] : assets)
        EXPECT_EQ(bundle->LoadBytes(name), bytes) << alignment << " " << name;
    }
  }
}

TEST_F(AssetBundleTest, MissingFilesAndOffsetsPastTheEndAreLogged) {
  std::string path = dir.File("small.ab");
  WriteFile(path, "abc");
  // Covers a file that does not exist, an offset one past the end of a 3-byte file, the largest
  // 64-bit offset, which wraps if anything is added to it, and a directory in place of a file.
  const std::vector<std::pair<std::string, uint64_t>> table = {
      {dir.File("absent.ab"), 0}, {path, 4}, {path, ~uint64_t{0}}, {dir.path().string(), 0}};
  for (const auto& [file, offset] : table) {
    ErrorCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(file, offset), nullptr) << file << " " << offset;
    EXPECT_EQ(log.errors.size(), 1u);
  }
}

// A zip package with the given entries; `stored` decides whether entries are left uncompressed.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
             bool stored) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // Assertions in this helper return from the helper only; the calling test goes on.
  ASSERT_NE(za, nullptr);
  for (const auto& [name, bytes] : entries) {
    // The final 0 leaves ownership of the buffer with the caller. libzip reads it when the archive
    // is closed, so the entries must stay alive until zip_close returns; iterating by reference
    // keeps the pointers on the caller's strings.
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    zip_int64_t i = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
  }
  // The archive is written here, so errors in writing show up at this call and not at the
  // additions above.
  ASSERT_EQ(zip_close(za), 0);
}

TEST_F(AssetBundleTest, PackageEntriesAreReadInPlace) {
  AssetBundleWriter w;
  w.Add("main.lua", AssetType::Text, std::string(5000, 'x'));
  // The 121 filler bytes are part of the package entry, so the offset given to LoadFromFile counts
  // from the start of the entry, not of the archive.
  std::string bundleFile = std::string(121, '\0') + w.Build();
  std::string zipPath = dir.File("game.apk");
  MakeZip(zipPath, {{"assets/settings.json", R"({"area":"1"})"}, {"assets/scripts/lua.ab", bundleFile}},
          true);
  // A plain folder with the same assets/ layout serves as a package too, and the loop below
  // expects the same results from both.
  std::string folder = dir.File("folderpkg");
  WriteFile(folder + "/assets/scripts/lua.ab", bundleFile);
  WriteFile(folder + "/assets/settings.json", R"({"area":"1"})");

  for (const auto& pkg : {zipPath, folder}) {
    SCOPED_TRACE(pkg);
    auto region = Package::Locate(Package::AssetUrl(pkg, "scripts/lua.ab"), nullptr);
    ASSERT_TRUE(region.has_value());
    // The region spans the whole entry, filler included; skipping the 121 bytes is left to the
    // bundle loader.
    EXPECT_EQ(region->size, bundleFile.size());
    auto bundle = AssetBundle::LoadFromFile(Package::AssetUrl(pkg, "scripts/lua.ab"), 121);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("main.lua")->text().size(), 5000u);
    EXPECT_EQ(Package::ReadAll(Package::AssetUrl(pkg, "settings.json"), nullptr), R"({"area":"1"})");
  }
}

TEST_F(AssetBundleTest, BadPackageLocationsAreRefusedWithTheFix) {
  AssetBundleWriter w;
  w.Add("a", AssetType::Text, std::string(4000, 'a'));
  std::string zipped = dir.File("deflated.apk");
  // Same content as the stored archive below but deflated, so the bundle's bytes do not lie in the
  // archive as they are and cannot be read in place.
  MakeZip(zipped, {{"assets/ui.ab", w.Build()}}, false);
  std::string stored = dir.File("stored.apk");
  MakeZip(stored, {{"assets/ui.ab", w.Build()}}, true);
  std::string notZip = dir.File("notzip.apk");
  WriteFile(notZip, "this is not an archive");
  std::string folder = dir.File("pkg");
  WriteFile(folder + "/assets/ui.ab", w.Build());
  // This file really exists where "../../secret.txt" leads from the package's assets folder, so
  // the refusal has to come from the path check and not from a missing file.
  WriteFile(dir.File("secret.txt"), "outside the package");

  const std::vector<std::pair<std::string, std::string>> table = {
      {Package::AssetUrl(zipped, "ui.ab"), "store assets/ entries uncompressed"},
      {Package::AssetUrl(stored, "missing.ab"), "no entry 'assets/missing.ab'"},
      {Package::AssetUrl(notZip, "ui.ab"), "not a readable zip archive"},
      {Package::AssetUrl(dir.File("absent.apk"), "ui.ab"), "does not exist"},
      {Package::AssetUrl(folder, "../../secret.txt"), "not a relative path"},
      {Package::AssetUrl(folder, "/etc/passwd"), "not a relative path"},
      {Package::AssetUrl(folder, "missing.ab"), "has no file"},
      {"jar:file://" + folder + "/assets/ui.ab", "lacks"},
  };
  // Every location goes through both entry points: Locate hands the reason back as a string, while
  // LoadFromFile logs one error and returns null.
  for (const auto& [url, reason] : table) {
    SCOPED_TRACE(url);
    std::string error;
    EXPECT_FALSE(Package::Locate(url, &error).has_value());
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    ErrorCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(url, 0), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
  }
}

TEST_F(AssetBundleTest, ManifestGivesDirectAndAllDependenciesDeepestFirst) {
  // Login and common both need fonts, which checks that shared dependencies are listed once, and
  // the two loop bundles depend on each other, which checks that the walk ends.
  AssetBundleManifest manifest({{"ui/login.ab", {"ui/common.ab", "fonts.ab"}},
                                {"ui/common.ab", {"ui/atlas.ab", "fonts.ab"}},
                                {"ui/atlas.ab", {}},
                                {"fonts.ab", {}},
                                {"loop/a.ab", {"loop/b.ab"}},
                                {"loop/b.ab", {"loop/a.ab"}}});
  AssetBundleWriter w;
  // The manifest travels as an ordinary JSON asset in a bundle of its own, under a fixed asset
  // name.
  w.Add(AssetBundleManifest::ASSET_NAME, AssetType::Manifest, manifest.ToJson());
  std::string path = dir.File(AssetBundleManifest::FILE_NAME);
  w.WriteFile(path, 0);
  auto bundle = AssetBundle::LoadFromFile(path, 0);
  ASSERT_NE(bundle, nullptr);
  auto loaded = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(loaded, nullptr);
  // Unloading with false leaves the manifest usable, so the queries below run without an open
  // bundle.
  bundle->Unload(false);
  EXPECT_FALSE(IsNull(loaded));

  EXPECT_EQ(loaded->GetAllAssetBundles().size(), 6u);
  EXPECT_EQ(loaded->GetDirectDependencies("ui/login.ab"),
            (std::vector<std::string>{"ui/common.ab", "fonts.ab"}));
  // The walk enters common first and lists its dependencies, atlas and fonts, before common
  // itself. Login's own fonts entry is then already listed and is skipped. Opening bundles in this
  // order means a bundle's dependencies are there before it.
  EXPECT_EQ(loaded->GetAllDependencies("ui/login.ab"),
            (std::vector<std::string>{"ui/atlas.ab", "fonts.ab", "ui/common.ab"}));
  EXPECT_TRUE(loaded->GetAllDependencies("fonts.ab").empty());
  // An unknown bundle gives the same empty list as one without dependencies, so callers cannot
  // tell the two apart from this result.
  EXPECT_TRUE(loaded->GetAllDependencies("unknown.ab").empty());
  // The walk goes from a to b and back to a, where it stops; the bundle asked about is not listed
  // among its own dependencies.
  EXPECT_EQ(loaded->GetAllDependencies("loop/a.ab"), std::vector<std::string>{"loop/b.ab"});
}

TEST_F(AssetBundleTest, MalformedManifestsAreRefused) {
  // In order: empty text, a root that is not an object, "bundles" that is not an array, an entry
  // without a name, and a dependency that is not a string.
  for (const char* text : {"", "[]", R"({"bundles":{}})", R"({"bundles":[{"dependencies":[]}]})",
                           R"({"bundles":[{"name":"a.ab","dependencies":[1]}]})"}) {
    std::string error;
    EXPECT_EQ(AssetBundleManifest::FromJson(text, &error), nullptr) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
