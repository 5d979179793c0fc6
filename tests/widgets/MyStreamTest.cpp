// The scrambling file stream on real files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Settings.h"
#include "widgets/MyStream.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Non-zero, so a stored byte always differs from its plain value: 0x00 lands on disk as 0x5A, and
// 0x5A lands as 0x00.
constexpr uint8_t KEY = 0x5A;

class MyStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test programs running side by side out of each
    // other's files.
    folder = fs::temp_directory_path() / ("mystream-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what a run that never reached TearDown may have left under the same name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "data.bin").string();
    // Settings hold text, so 0x5A goes in as "90". It must be there before a test opens a stream,
    // because a stream takes its key on opening.
    engine::Settings::Set(MyStream::KEY_SETTING, std::to_string(KEY));
  }
  void TearDown() override {
    // Settings outlive the fixture object, so the key is taken out again for the tests that
    // follow.
    engine::Settings::Clear();
    fs::remove_all(folder);
  }

  Bytes OnDisk() const {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take every byte as it is, where formatted reading would skip
    // whitespace. A file that can't be opened gives an empty array.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void PutOnDisk(const Bytes& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // XOR undoes itself, so one helper serves both ways: it gives the bytes expected on disk and
  // prepares files for a stream to read. With the default key, 1 becomes 0x5B. The parameter is a
  // copy, so the caller's array stays plain.
  static Bytes Scrambled(Bytes bytes, uint8_t key = KEY) {
    for (auto& b : bytes)
      b ^= key;
    return bytes;
  }

  fs::path folder;
  std::string path;
};

TEST_F(MyStreamTest, WholeArraysComeBackUnchangedAndAreStoredScrambled) {
  const Bytes data = {0x00, 0x01, 0x5A, 0xA5, 0xFF, 'h', 'i'};
  Bytes written = data;
  {
    // The block destroys the stream before OnDisk looks at the file, so the check doesn't depend
    // on when written bytes are flushed.
    MyStream out(path, FileMode::Create);
    out.Write(written, 0, static_cast<int>(written.size()));
  }
  EXPECT_EQ(written, data) << "the caller's array is not scrambled in place";
  EXPECT_EQ(OnDisk(), Scrambled(data));

  MyStream in(path, FileMode::Open, FileAccess::Read, FileShare::Read, 4096, false);
  Bytes read(data.size());
  EXPECT_EQ(in.Read(read, 0, static_cast<int>(read.size())), static_cast<int>(data.size()));
  EXPECT_EQ(read, data);
  EXPECT_EQ(in.Read(read, 0, static_cast<int>(read.size())), 0) << "at the end of the file";
}

TEST_F(MyStreamTest, OnlyTheBytesACallMovesAreScrambled) {
  struct Case {
    const char* name;
    size_t bufferSize;
    int offset;
    int count;
    int expectedRead;
    Bytes expectedBuffer;
  };
  // The file holds 1 2 3 4; untouched buffer bytes are 0xEE.
  const Case cases[] = {
      {"into the middle of a buffer", 8, 2, 3, 3, {0xEE, 0xEE, 1, 2, 3, 0xEE, 0xEE, 0xEE}},
      {"a short read at the end of the file", 6, 1, 5, 4, {0xEE, 1, 2, 3, 4, 0xEE}},
      {"nothing asked", 3, 1, 0, 0, {0xEE, 0xEE, 0xEE}},
  };
  PutOnDisk(Scrambled({1, 2, 3, 4}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case starts again at the first byte.
    MyStream in(path, FileMode::Open, FileAccess::Read, FileShare::Read, 4096, false);
    Bytes buffer(c.bufferSize, 0xEE);
    EXPECT_EQ(in.Read(buffer, c.offset, c.count), c.expectedRead);
    // The 0xEE bytes show where unscrambling stops. In the short read five bytes are asked for and
    // four arrive; running the key over all five would turn the last 0xEE into 0xB4.
    EXPECT_EQ(buffer, c.expectedBuffer);
  }

  Bytes source = {9, 8, 7, 6, 5};
  {
    MyStream out(path, FileMode::Create);
    out.Write(source, 1, 3);
  }
  EXPECT_EQ(OnDisk(), Scrambled({8, 7, 6}));
  EXPECT_EQ(source, (Bytes{9, 8, 7, 6, 5}));
}

TEST_F(MyStreamTest, TheKeyIsASetting) {
  engine::Settings::Clear();
  {
    MyStream out(path, FileMode::Create);
    out.Write(Bytes{1, 2}, 0, 2);
  }
  EXPECT_EQ(OnDisk(), (Bytes{1, 2})) << "without a key bytes are stored as they are";

  engine::Settings::Set(MyStream::KEY_SETTING, "255");
  EXPECT_EQ(MyStream::KEY(), 255);
  {
    MyStream out(path, FileMode::Create);
    // A stream keeps the key it opened with.
    engine::Settings::Set(MyStream::KEY_SETTING, "1");
    out.Write(Bytes{1, 2}, 0, 2);
  }
  // 1 ^ 255 is 0xFE and 2 ^ 255 is 0xFD; the later key 1 would have given 0 and 3.
  EXPECT_EQ(OnDisk(), (Bytes{0xFE, 0xFD}));

  for (const char* bad : {"256", "-1"}) {
    SCOPED_TRACE(bad);
    engine::Settings::Set(MyStream::KEY_SETTING, bad);
    // The file exists from the steps above, so the exception comes from the key, which must fit a
    // byte, and not from a missing file.
    EXPECT_THROW(MyStream(path, FileMode::Open), engine::InvalidOperationException);
  }
}

TEST_F(MyStreamTest, BadRangesAndModesAreRefusedWithoutTouchingTheFile) {
  PutOnDisk({1, 2, 3});
  MyStream stream(path, FileMode::Open);
  Bytes buffer(4, 0xEE);
  // Offset and count each fit the four-byte buffer, but 3 + 2 reaches past its end.
  EXPECT_THROW(stream.Read(buffer, 3, 2), std::out_of_range);
  EXPECT_THROW(stream.Read(buffer, -1, 1), std::out_of_range);
  EXPECT_THROW(stream.Write(buffer, 2, 3), std::out_of_range);
  EXPECT_EQ(buffer, Bytes(4, 0xEE));
  EXPECT_EQ(OnDisk(), (Bytes{1, 2, 3}));

  EXPECT_THROW(MyStream((folder / "missing.bin").string(), FileMode::Open), std::runtime_error);
  // CreateNew insists on making the file itself, and this one is already there.
  EXPECT_THROW(MyStream(path, FileMode::CreateNew), std::runtime_error);
  EXPECT_THROW(MyStream(path, FileMode::Append, FileAccess::Read, FileShare::None, 4096, false),
               std::invalid_argument);

  MyStream reader(path, FileMode::Open, FileAccess::Read, FileShare::Read, 4096, false);
  EXPECT_THROW(reader.Write(buffer, 0, 1), std::runtime_error);
}

TEST_F(MyStreamTest, AppendingAddsScrambledBytesAfterTheOldOnes) {
  PutOnDisk(Scrambled({1}));
  {
    MyStream out(path, FileMode::Append);
    EXPECT_FALSE(out.CanRead());
    out.Write(Bytes{2, 3}, 0, 2);
  }
  MyStream in(path, FileMode::Open);
  EXPECT_EQ(in.Length(), 3);
  Bytes all(3);
  in.Read(all, 0, 3);
  EXPECT_EQ(all, (Bytes{1, 2, 3}));
  // Each byte is scrambled with the same key wherever it lies, so reading can begin at any
  // position; position 1 is the second byte.
  in.SetPosition(1);
  Bytes one(1);
  in.Read(one, 0, 1);
  EXPECT_EQ(one, (Bytes{2}));
}

}  // namespace
