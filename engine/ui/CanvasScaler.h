// How big a root canvas's units are on the screen. A game laid out at one resolution keeps its look
// on every phone: scaled with the screen against that reference resolution (matching its width, its
// height or a blend of the two, or expanding or shrinking to fit both), at a constant size per pixel,
// or at a constant physical size. The canvas on the same object asks it for its scale factor each
// time it places itself on the screen, so layout and pointer hits agree.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  // ConstantPixelSize: screen pixels per canvas unit.
  float scaleFactor = 1;
  // Sprite pixels per canvas unit at scale 1, handed to the canvas.
  float referencePixelsPerUnit = 100;
  // ScaleWithScreenSize: the resolution the canvas is laid out at.
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // MatchWidthOrHeight: 0 follows the width, 1 the height, between them a blend that treats a screen
  // twice as wide and half as high as the reference alike at 0.5.
  float matchWidthOrHeight = 0;
  // ConstantPhysicalSize: the unit a canvas unit is, and the screen density assumed, as the device
  // does not report one.
  Unit physicalUnit = Unit::Points;
  float fallbackScreenDPI = 96;
  float defaultSpriteDPI = 96;

  // The factor for a screen of `width` x `height` pixels, by the mode.
  float ScaleFactorFor(float width, float height) const;
  // The factor for the engine's screen now.
  float CurrentScaleFactor() const;

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
