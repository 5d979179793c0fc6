// The root of a drawn UI tree. A root canvas in overlay mode covers the screen, one world unit per
// pixel divided by its scale factor (a CanvasScaler on the same object sets that factor); in camera mode it
// stands planeDistance in front of its camera and is hit-tested through that camera. Sorting order puts whole
// canvases in front of one another.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Vertex data beyond position, colour and uv0 that the renderer passes to the shaders of a canvas's
// graphics; flags, combined with |.
enum class AdditionalCanvasShaderChannels {
  None = 0,
  TexCoord1 = 1,
  TexCoord2 = 2,
  TexCoord3 = 4,
  Normal = 8,
  Tangent = 16,
};

class Canvas : public Behaviour {
 public:
  Canvas() = default;
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // The camera of a camera-mode canvas (null: drawn and hit-tested as an overlay).
  const std::shared_ptr<Camera>& worldCamera() const { return worldCamera_; }
  void SetWorldCamera(std::shared_ptr<Camera> camera);
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float distance);
  int sortingOrder() const;
  void SetSortingOrder(int order);
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value);
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float value) { referencePixelsPerUnit_ = value; }

  // The extra vertex channels the renderer reads for this canvas (a combination of the flags).
  int additionalShaderChannels() const { return additionalShaderChannels_; }
  void SetAdditionalShaderChannels(int channels);
  bool UsesShaderChannel(AdditionalCanvasShaderChannels channel) const {
    return (additionalShaderChannels_ & static_cast<int>(channel)) != 0;
  }

  // No canvas above it.
  bool isRootCanvas() const;
  // The topmost canvas of this tree.
  std::shared_ptr<Canvas> rootCanvas() const;
  // The camera that hit tests of this canvas use; null for overlay.
  Camera* eventCamera() const;

  // Puts a root canvas on the screen (overlay) or in front of its camera, as its mode asks.
  void PlaceOnScreen();

  // Runs the layout and mesh pass now instead of at the frame's layout phase.
  static void ForceUpdateCanvases();

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  std::shared_ptr<Camera> worldCamera_;
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1;
  float referencePixelsPerUnit_ = 100;
  int hookId_ = 0;
  int additionalShaderChannels_ = 0;
};

}  // namespace engine
