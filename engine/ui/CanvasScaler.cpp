// CanvasScaler: the scale factor for each mode.
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Turns a screen size into the scale factor of the canvas on the same object, by a fixed factor,
// by comparison with a reference resolution, or by physical units. The canvas pulls the result:
// enabling the scaler only asks the canvas to place itself, and that placement calls
// CurrentScaleFactor and copies referencePixelsPerUnit. Changed settings therefore show at the
// next placement.
float UnitsPerInch(CanvasScaler::Unit unit) {
  switch (unit) {
    case CanvasScaler::Unit::Centimeters:
      return 2.54f;
    case CanvasScaler::Unit::Millimeters:
      return 25.4f;
    case CanvasScaler::Unit::Inches:
      return 1;
    case CanvasScaler::Unit::Points:
      return 72;
    case CanvasScaler::Unit::Picas:
      return 6;
  }
  return 72;
}

}  // namespace

float CanvasScaler::ScaleFactorFor(float width, float height) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor > 0 ? scaleFactor : 1;
    case ScaleMode::ScaleWithScreenSize: {
      // Keeps zero and negative sizes away from the divisions and logarithms below.
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1;
      float byWidth = width / referenceResolution.x;
      float byHeight = height / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
          // A 1920 by 1080 screen against 800 by 600 gives 2.4 by width and 1.8 by height. Expand
          // takes 1.8, so the canvas is never smaller than the reference; Shrink takes 2.4, so it
          // is never larger.
          return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
          return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
          break;
      }
      // Blended in log space: half-way between twice and half the reference is the reference.
      float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Match 0 follows the width alone and 1 the height alone; 0.5 between 2.4 and 1.8 gives
      // about 2.08.
      float log = std::log2(byWidth) * (1 - match) + std::log2(byHeight) * match;
      return std::exp2(log);
    }
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = fallbackScreenDPI > 0 ? fallbackScreenDPI : 96;
      // Pixels per unit: 96 dpi in points is 96 / 72, about 1.33.
      return dpi / UnitsPerInch(physicalUnit);
    }
  }
  return 1;
}

float CanvasScaler::CurrentScaleFactor() const {
  return ScaleFactorFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void CanvasScaler::OnEnable() {
  if (auto canvas = GetComponent<Canvas>()) canvas->PlaceOnScreen();
}

// Without its scaler a canvas is one unit per pixel again.
void CanvasScaler::OnDisable() {
  if (auto canvas = GetComponent<Canvas>()) {
    canvas->SetReferencePixelsPerUnit(100);
    // This also places the canvas, so the 1 stays only if the scaler no longer counts as active
    // and enabled by now.
    canvas->SetScaleFactor(1);
  }
}

void CanvasScaler::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("uiScaleMode", uiScaleMode);
  fields("scaleFactor", scaleFactor);
  fields("referencePixelsPerUnit", referencePixelsPerUnit);
  fields("referenceResolution", referenceResolution);
  fields("screenMatchMode", screenMatchMode);
  fields("matchWidthOrHeight", matchWidthOrHeight);
  fields("physicalUnit", physicalUnit);
  fields("fallbackScreenDPI", fallbackScreenDPI);
  fields("defaultSpriteDPI", defaultSpriteDPI);
}

}  // namespace engine
