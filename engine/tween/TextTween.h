// A tween that types a text: at each step it writes, through a setter, the end text's first
// characters (as many as the progress reaches) followed by what is left of the start text, or, when
// scrambling, by random characters for those still to come. With rich text, markup tags are never
// split: a tag is written whole, together with the character before it, so a half-revealed
// "<color=#FF0000FF>abc</color>" reads "<color=#FF0000FF>ab" and never "<col".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenRandom.h"

namespace engine {

class TextTween : public Tween {
 public:
  using Setter = std::function<void(const std::string&)>;

  TextTween(const std::shared_ptr<Object>& target, Setter setter, std::string from, std::string to,
            float duration, bool richText);

  // The part not typed yet shows as many random characters of the mode's set (`chars` for
  // Custom; every letter and digit when it is empty) as the end text has left to type.
  TextTween& SetScramble(ScrambleMode mode, std::string chars = "");
  TextTween& SetRandomSeed(uint64_t seed);
  // Reads the start text through `getter` when the tween starts, instead of the one given.
  TextTween& SetStartGetter(std::function<std::string()> getter);

  const std::string& from() const { return from_; }
  const std::string& to() const { return to_; }
  bool richText() const { return richText_; }
  ScrambleMode scrambleMode() const { return scramble_; }

  // The text shown after `revealed` characters of the end text (markup excluded from the count).
  // With scrambling, each call draws new random characters.
  std::string TextAt(int revealed);
  // Characters of the end text that are revealed one by one (code points, markup excluded).
  int revealCount() const { return toVisible_; }

 protected:
  void Startup() override;
  void Apply(double progress, int loop) override;
  void Released() override;

 private:
  struct Piece {
    std::string bytes;
    bool markup = false;
  };
  static std::vector<Piece> Split(const std::string& text, bool richText);

  Setter setter_;
  std::function<std::string()> startGetter_;
  std::string from_, to_;
  bool richText_ = true;
  std::vector<Piece> fromPieces_, toPieces_;
  int toVisible_ = 0;
  ScrambleMode scramble_ = ScrambleMode::None;
  std::vector<std::string> scrambleChars_;
  TweenRandom random_;
};

}  // namespace engine
