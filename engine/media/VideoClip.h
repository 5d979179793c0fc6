// A video asset as the player needs it: how many frames, at what rate, and the picture size. The
// shell never decodes pictures; the frame position is what its components react to.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class VideoClip : public Object {
 public:
  VideoClip(std::string name, uint64_t frameCount, double frameRate, int width = 0, int height = 0)
      : frameCount_(frameCount), frameRate_(frameRate), width_(width), height_(height) {
    SetName(std::move(name));
  }
  std::string TypeName() const override { return "VideoClip"; }

  uint64_t frameCount() const { return frameCount_; }
  double frameRate() const { return frameRate_; }
  // Seconds; 0 for a clip without a frame rate.
  double length() const { return frameRate_ > 0 ? static_cast<double>(frameCount_) / frameRate_ : 0.0; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  uint64_t frameCount_;
  double frameRate_;
  int width_;
  int height_;
};

}  // namespace engine
