// Decoding of stored audio files into clips. Both decoders read from memory: the bundle has the
// file's bytes already, and no temporary file is written.
#include "engine/bundle/AudioClip.h"

#include <mpg123.h>
#include <sndfile.h>

#include <cstring>
#include <limits>
#include <mutex>

namespace engine {
namespace {

// Turns an encoded audio file held in memory into interleaved float samples with a channel count
// and a rate, and wraps them in an AudioClip. AudioClip::Decode tries sndfile first, through
// callbacks that move a cursor over the bytes, and turns to mpg123 when that fails and the bytes
// begin like an mp3. Both decoders append to a vector the caller owns, so it has to be emptied
// between attempts. The channel cap here bounds the chunk buffer that the sndfile path sizes from
// the file's header.
constexpr int MAX_CHANNELS = 64;

// Cursor over the encoded bytes. It borrows the string, which must outlive the sndfile handle that
// uses it.
struct MemoryFile {
  const std::string* bytes;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : size;
  sf_count_t target = base + offset;
  // A target outside the file fails and leaves the cursor where it was, so pos stays within
  // 0..size and MemRead's subtraction cannot go negative. The end itself is allowed: in 100 bytes,
  // SEEK_END with offset 0 gives 100 and the next read returns 0.
  if (target < 0 || target > size) return -1;
  m->pos = target;
  return m->pos;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t left = static_cast<sf_count_t>(m->bytes->size()) - m->pos;
  sf_count_t n = std::min(count, left);
  if (n <= 0) return 0;
  std::memcpy(out, m->bytes->data() + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t MemTell(void* user) {
  return static_cast<MemoryFile*>(user)->pos;
}

bool DecodeWithSndfile(const std::string& bytes, std::vector<float>& out, int& channels, int& rate,
                       std::string* error) {
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  MemoryFile file{&bytes};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) {
    // With no handle to ask, sndfile reports the error of the last failed open for a null
    // argument.
    if (error) *error = sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.channels > MAX_CHANNELS || info.samplerate <= 0) {
    sf_close(sf);
    if (error) *error = "unsupported audio layout";
    return false;
  }
  // Read in chunks rather than sizing from the header: a damaged header may claim any frame count.
  const sf_count_t chunkFrames = 1 << 15;
  std::vector<float> chunk(static_cast<size_t>(chunkFrames) * static_cast<size_t>(info.channels));
  for (;;) {
    sf_count_t got = sf_readf_float(sf, chunk.data(), chunkFrames);
    if (got <= 0) break;
    // sf_readf_float counts frames, not floats: 1000 frames of stereo append 2000 values.
    out.insert(out.end(), chunk.begin(), chunk.begin() + got * info.channels);
    // AudioClip keeps its frame count in an int, so decoding stops once the count no longer fits.
    if (out.size() / static_cast<size_t>(info.channels) >
        static_cast<size_t>(std::numeric_limits<int>::max())) {
      sf_close(sf);
      if (error) *error = "audio longer than the clip format holds";
      return false;
    }
  }
  sf_close(sf);
  channels = info.channels;
  rate = info.samplerate;
  return true;
}

bool LooksLikeMp3(const std::string& b) {
  // An mp3 starts with an ID3 tag or directly with a frame, whose first 11 bits are all set. For
  // the bytes ff fb, fb & e0 is e0, so they match.
  if (b.size() >= 3 && b.compare(0, 3, "ID3") == 0) return true;
  return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xff &&
         (static_cast<unsigned char>(b[1]) & 0xe0) == 0xe0;
}

bool DecodeWithMpg123(const std::string& bytes, std::vector<float>& out, int& channels, int& rate,
                      std::string* error) {
  static std::once_flag init;
  std::call_once(init, [] { mpg123_init(); });
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) {
    if (error) *error = mpg123_plain_strerror(err);
    return false;
  }
  std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> guard(mh, &mpg123_delete);
  // Float output is forced because the loop below copies the decoded bytes straight into floats.
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
  if (mpg123_open_feed(mh) != MPG123_OK ||
      mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK) {
    if (error) *error = mpg123_strerror(mh);
    return false;
  }
  channels = 0;
  rate = 0;
  std::vector<unsigned char> chunk(1 << 16);
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(mh, chunk.data(), chunk.size(), &done);
    // The format is announced before the samples it describes, so channels and rate are set here
    // and the loop goes on reading.
    if (rc == MPG123_NEW_FORMAT) {
      long r = 0;
      int ch = 0, enc = 0;
      mpg123_getformat(mh, &r, &ch, &enc);
      if (enc != MPG123_ENC_FLOAT_32) {
        if (error) *error = "mp3 decoder gave no float output";
        return false;
      }
      rate = static_cast<int>(r);
      channels = ch;
    }
    size_t floats = done / sizeof(float);
    if (floats > 0) {
      size_t old = out.size();
      out.resize(old + floats);
      std::memcpy(out.data() + old, chunk.data(), floats * sizeof(float));
    }
    // The whole file was fed at once, so a request for more input means the end, just like
    // MPG123_DONE.
    if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
      if (error) *error = mpg123_strerror(mh);
      return false;
    }
  }
  if (channels <= 0 || rate <= 0) {
    if (error) *error = "no mp3 frames found";
    return false;
  }
  // Drops a last partial frame, so the size is a multiple of the channel count: 7 stereo floats
  // become 6.
  out.resize(out.size() - out.size() % static_cast<size_t>(channels));
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int frequency)
    : data_(std::move(interleaved)), channels_(channels), frequency_(frequency) {
  SetName(std::move(name));
  // Counts from data_, since the parameter has already been moved from.
  samples_ = channels > 0 ? static_cast<int>(data_.size() / static_cast<size_t>(channels)) : 0;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
  if (lengthSamples < 0 || channels <= 0 || frequency <= 0) return nullptr;
  std::vector<float> silence(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return std::make_shared<AudioClip>(std::move(name), std::move(silence), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, const std::string& encoded,
                                             std::string* error) {
  std::vector<float> pcm;
  int channels = 0, rate = 0;
  std::string sndError;
  if (DecodeWithSndfile(encoded, pcm, channels, rate, &sndError)) {
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), channels, rate);
  }
  // A failed sndfile attempt may have left samples behind, and mpg123 appends.
  pcm.clear();
  std::string mp3Error;
  if (LooksLikeMp3(encoded) && DecodeWithMpg123(encoded, pcm, channels, rate, &mp3Error)) {
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), channels, rate);
  }
  // mp3Error stays empty when the bytes did not look like mp3, and then sndfile's reason is the
  // one reported.
  if (error) {
    *error =
        "cannot decode audio (wav, ogg, flac or mp3 expected): " + (mp3Error.empty() ? sndError : mp3Error);
  }
  return nullptr;
}

}  // namespace engine
