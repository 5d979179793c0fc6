// A tween that types a text: at each step it writes, through a setter, the end text's first
// characters (as many as the progress reaches) followed by what is left of the start text. With rich
// text, markup tags are never split: a tag is written whole, together with the character before it,
// so a half-revealed "<color=#FF0000FF>abc</color>" reads "<color=#FF0000FF>ab" and never "<col".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TextTween : public Tween {
 public:
  using Setter = std::function<void(const std::string&)>;

  TextTween(const std::shared_ptr<Object>& target, Setter setter, std::string from, std::string to,
            float duration, bool richText);

  const std::string& from() const { return from_; }
  const std::string& to() const { return to_; }
  bool richText() const { return richText_; }

  // The text shown after `revealed` characters of the end text (markup excluded from the count).
  std::string TextAt(int revealed) const;
  // Characters of the end text that are revealed one by one (code points, markup excluded).
  int revealCount() const { return toVisible_; }

 protected:
  void Apply(double progress) override;

 private:
  struct Piece {
    std::string bytes;
    bool markup = false;
  };
  static std::vector<Piece> Split(const std::string& text, bool richText);

  Setter setter_;
  std::string from_, to_;
  bool richText_ = true;
  std::vector<Piece> fromPieces_, toPieces_;
  int toVisible_ = 0;
};

}  // namespace engine
