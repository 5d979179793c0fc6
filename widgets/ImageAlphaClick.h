// Lets taps on the nearly transparent pixels of its image go through to what lies beneath.
#pragma once

#include "engine/core/Behaviour.h"

class ImageAlphaClick : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "ImageAlphaClick";
  std::string TypeName() const override { return TYPE_NAME; }

  // Pixels with less alpha than this do not take taps.
  static constexpr float THRESHOLD = 0.1f;

  void Start() override;
};
