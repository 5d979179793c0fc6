// Text reveal: pieces of text (characters and whole markup tags) written a prefix at a time.
#include "engine/tween/TextTween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Bytes of the UTF-8 sequence starting with `lead`; a stray byte counts as one character.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

// Length of a markup tag at `i` ("<b>", "</color>", "<size=30>"), or 0 when the '<' is plain text.
size_t TagLength(const std::string& s, size_t i) {
  constexpr size_t LONGEST_TAG = 64;
  if (s[i] != '<' || i + 2 >= s.size()) return 0;
  unsigned char first = static_cast<unsigned char>(s[i + 1]);
  if (!(std::isalpha(first) || first == '/')) return 0;
  for (size_t k = i + 1; k < s.size() && k - i < LONGEST_TAG; ++k) {
    if (s[k] == '>') return k - i + 1;
    if (s[k] == '<' || s[k] == '\n') return 0;
  }
  return 0;
}

constexpr const char* UPPERCASE = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* LOWERCASE = "abcdefghijklmnopqrstuvwxyz";
constexpr const char* NUMERALS = "0123456789";
constexpr const char* ALL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

TextTween::TextTween(const std::shared_ptr<Object>& target, Setter setter, std::string from, std::string to,
                     float duration, bool richText)
    : Tween(TweenType::Tweener, target, duration),
      setter_(std::move(setter)),
      from_(std::move(from)),
      to_(std::move(to)),
      richText_(richText),
      fromPieces_(Split(from_, richText)),
      toPieces_(Split(to_, richText)) {
  for (const Piece& p : toPieces_)
    toVisible_ += p.markup ? 0 : 1;
  random_.Seed(Tweens::NextSeed());
}

TextTween& TextTween::SetScramble(ScrambleMode mode, std::string chars) {
  scramble_ = mode;
  const char* set = ALL;
  switch (mode) {
    case ScrambleMode::Uppercase:
      set = UPPERCASE;
      break;
    case ScrambleMode::Lowercase:
      set = LOWERCASE;
      break;
    case ScrambleMode::Numerals:
      set = NUMERALS;
      break;
    case ScrambleMode::Custom:
      if (!chars.empty()) set = nullptr;
      break;
    case ScrambleMode::None:
    case ScrambleMode::All:
      break;
  }
  scrambleChars_.clear();
  for (const Piece& p : Split(set != nullptr ? std::string(set) : chars, false))
    scrambleChars_.push_back(p.bytes);
  return *this;
}

TextTween& TextTween::SetRandomSeed(uint64_t seed) {
  random_.Seed(seed);
  return *this;
}

TextTween& TextTween::SetStartGetter(std::function<std::string()> getter) {
  startGetter_ = std::move(getter);
  return *this;
}

void TextTween::Startup() {
  if (!startGetter_) return;
  from_ = startGetter_();
  fromPieces_ = Split(from_, richText_);
}

void TextTween::Released() {
  setter_ = nullptr;
  startGetter_ = nullptr;
}

std::vector<TextTween::Piece> TextTween::Split(const std::string& text, bool richText) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i < text.size();) {
    size_t tag = richText ? TagLength(text, i) : 0;
    size_t length =
        tag > 0 ? tag : std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    pieces.push_back({text.substr(i, length), tag > 0});
    i += length;
  }
  return pieces;
}

std::string TextTween::TextAt(int revealed) {
  std::string out;
  // The end text exactly: nothing of the start text is left.
  if (revealed >= toVisible_) return to_;
  int shown = 0;
  // Characters of the end text, each with the markup that directly follows it.
  for (const Piece& p : toPieces_) {
    if (!p.markup) {
      if (shown == revealed) break;
      ++shown;
    } else if (shown == 0) {
      continue;  // opening markup waits for its first character
    }
    out += p.bytes;
  }
  if (revealed > 0) {
    // Leading markup skipped above belongs in front of the first character.
    std::string lead;
    for (const Piece& p : toPieces_) {
      if (!p.markup) break;
      lead += p.bytes;
    }
    out = lead + out;
  }
  if (scramble_ != ScrambleMode::None) {
    for (int i = revealed; i < toVisible_; ++i)
      out += scrambleChars_[static_cast<size_t>(random_.Below(static_cast<int>(scrambleChars_.size())))];
    return out;
  }
  // The start text shows beyond the typed part, minus as many characters as were typed.
  int skipped = 0;
  for (const Piece& p : fromPieces_) {
    if (skipped < revealed) {
      skipped += p.markup ? 0 : 1;
      continue;
    }
    out += p.bytes;
  }
  return out;
}

void TextTween::Apply(double progress, int) {
  // A small allowance keeps a step that lands exactly on a character boundary (0.1 s of 0.2f over
  // two characters) from rounding down through floating-point noise.
  constexpr double BOUNDARY_ALLOWANCE = 1e-5;
  int revealed =
      progress >= 1.0 ? toVisible_ : static_cast<int>(std::floor(progress * toVisible_ + BOUNDARY_ALLOWANCE));
  if (setter_) setter_(TextAt(revealed));
}

}  // namespace engine
