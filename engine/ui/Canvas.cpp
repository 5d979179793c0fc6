// Canvas: placement of root canvases and the per-frame layout-and-mesh pass.
#include "engine/ui/Canvas.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/UiKinds.h"

namespace engine {

namespace {
// Fits a root canvas's rectangle to the screen or to its camera's view. Changing the mode, camera,
// plane distance or scale factor places it again at once, and while it is enabled a layout hook
// also places it before running the shared update pass, so screen size changes are picked up.
// Sorting order and the event camera of a nested canvas come from the root found by walking up the
// parents, unless the canvas overrides its sorting.
constexpr int ALL_SHADER_CHANNELS = 1 | 2 | 4 | 8 | 16;
}  // namespace

Canvas::~Canvas() = default;

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  PlaceOnScreen();
}

void Canvas::SetWorldCamera(std::shared_ptr<Camera> camera) {
  worldCamera_ = std::move(camera);
  PlaceOnScreen();
}

void Canvas::SetPlaneDistance(float distance) {
  planeDistance_ = distance;
  PlaceOnScreen();
}

void Canvas::SetScaleFactor(float factor) {
  // PlaceOnScreen divides by the factor, so zero, negative and NaN become 1. On a canvas that gets
  // placed, an enabled scaler replaces the value straight away.
  scaleFactor_ = factor > 0 ? factor : 1.0f;
  PlaceOnScreen();
}

// Sorting decides which canvas a hit lands on.
void Canvas::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  SceneChanges::Note();
}

void Canvas::SetOverrideSorting(bool value) {
  if (value == overrideSorting_) return;
  overrideSorting_ = value;
  SceneChanges::Note();
}

int Canvas::sortingOrder() const {
  if (isRootCanvas() || overrideSorting_) return sortingOrder_;
  // Goes one level deep at most, since the canvas returned is a root and answers with its own
  // order.
  return rootCanvas()->sortingOrder();
}

bool Canvas::isRootCanvas() const {
  CheckAlive();
  if (!ownerObject()) return true;
  // The walk starts at the parent, so this canvas does not find itself.
  for (const GameObject* o = ownerObject()->ParentObject(); o; o = o->ParentObject()) {
    if (o->FindKind<Canvas>(kind::Canvas)) return false;
  }
  return true;
}

std::shared_ptr<Canvas> Canvas::rootCanvas() const {
  CheckAlive();
  const Canvas* root = this;
  for (const GameObject* o = ownerObject() ? ownerObject()->ParentObject() : nullptr; o;
       o = o->ParentObject()) {
    // Keeps going after a match: each canvas higher up replaces the one before, which leaves the
    // topmost.
    if (auto* c = o->FindKind<Canvas>(kind::Canvas)) root = c;
  }
  return std::static_pointer_cast<Canvas>(std::const_pointer_cast<Object>(root->shared_from_this()));
}

Camera* Canvas::eventCamera() const {
  auto root = rootCanvas();
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (root->renderMode_ == RenderMode::ScreenSpaceCamera && IsNull(root->worldCamera_)) return nullptr;
  // In world space a missing camera means the main one, while a camera-mode canvas without a
  // camera answers null like an overlay.
  if (root->renderMode_ == RenderMode::WorldSpace && IsNull(root->worldCamera_)) return Camera::main().get();
  return root->worldCamera_.get();
}

void Canvas::PlaceOnScreen() {
  // The destroyed test comes first because isRootCanvas checks that the canvas is alive. Nested
  // and world-space canvases keep the transform they have, so the setters can call this in any
  // mode.
  if (IsDestroyed() || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  auto rt = std::dynamic_pointer_cast<RectTransform>(transform());
  if (!rt) return;
  // A scaler beside the canvas owns its scale: the factor follows the screen each time it is placed.
  if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
    float factor = scaler->CurrentScaleFactor();
    scaleFactor_ = factor > 0 && std::isfinite(factor) ? factor : 1.0f;
    referencePixelsPerUnit_ = scaler->referencePixelsPerUnit;
  }
  // A camera-mode canvas whose camera is null falls through to the overlay placement below.
  if (renderMode_ == RenderMode::ScreenSpaceCamera && !IsNull(worldCamera_)) {
    Rect pixels = worldCamera_->pixelRect();
    float w = pixels.width / scaleFactor_, h = pixels.height / scaleFactor_;
    // The height the camera sees at the plane, in world units. With orthographicSize 5 it is 10; a
    // view 1080 pixels high at scale factor 2 makes h 540, so s is 10 / 540, about 0.0185, and the
    // canvas just fills the view.
    float worldHeight = worldCamera_->orthographic
                            ? 2 * worldCamera_->orthographicSize
                            : 2 * planeDistance_ * std::tan(worldCamera_->fieldOfView * Mathf::Deg2Rad / 2);
    auto camTransform = worldCamera_->transform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w, h});
    rt->SetRotation(camTransform->rotation());
    float s = h > 0 ? worldHeight / h : 1.0f;
    rt->SetLocalScale({s, s, s});
    rt->SetPosition(camTransform->position() + camTransform->forward() * planeDistance_);
    return;
  }
  // Overlay: one world unit per screen pixel, the lower-left corner at the origin.
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetLocalRotation(Quaternion::identity());
  rt->SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
  // Size times scale gives the pixels back: 1920 by 1080 at factor 2 is a 960 by 540 canvas scaled
  // by 2. With the pivot in the middle, the position is half the screen.
  rt->SetSizeDelta({w / scaleFactor_, h / scaleFactor_});
  rt->SetPosition({w / 2, h / 2, 0});
}

void Canvas::ForceUpdateCanvases() {
  CanvasUpdateRegistry::PerformUpdate();
}

// One hook per enabled canvas: the pass is idempotent within a frame, so several canvases running
// it cost one real pass.
void Canvas::OnEnable() {
  PlaceOnScreen();
  // A weak pointer, so the hook does not keep the canvas alive. Placement runs before the update
  // pass so that layout works with the current size.
  std::weak_ptr<Object> weak = weak_from_this();
  hookId_ = Engine::AddHook(FramePhase::Layout, [weak] {
    if (auto self = std::static_pointer_cast<Canvas>(weak.lock()); !IsNull(self)) self->PlaceOnScreen();
    CanvasUpdateRegistry::PerformUpdate();
  });
}

void Canvas::OnDisable() {
  if (hookId_ != 0) Engine::RemoveHook(hookId_);
  // Zero stands for no hook, so a second disable removes nothing.
  hookId_ = 0;
}

void Canvas::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("renderMode", renderMode_);
  fields("worldCamera", worldCamera_);
  fields("planeDistance", planeDistance_);
  fields("sortingOrder", sortingOrder_);
  fields("overrideSorting", overrideSorting_);
  fields("scaleFactor", scaleFactor_);
  fields("referencePixelsPerUnit", referencePixelsPerUnit_);
  fields("additionalShaderChannels", additionalShaderChannels_);
  // Stored data with unknown flags is repaired with a warning, where the setter throws: 33 (32 +
  // 1) is read as 1.
  if (fields.reading() && (additionalShaderChannels_ & ~ALL_SHADER_CHANNELS)) {
    Debug::LogWarningf("canvas \"{}\": additionalShaderChannels {} holds unknown flags; they are ignored",
                       name(), additionalShaderChannels_);
    additionalShaderChannels_ &= ALL_SHADER_CHANNELS;
  }
}

void Canvas::SetAdditionalShaderChannels(int channels) {
  // Checked before the assignment, so a refused value leaves the old channels in place.
  if (channels & ~ALL_SHADER_CHANNELS) {
    throw std::invalid_argument(
        "Canvas.additionalShaderChannels: " + std::to_string(channels) +
        " holds flags other than TexCoord1 (1), TexCoord2 (2), TexCoord3 (4), Normal (8) "
        "and Tangent (16)");
  }
  additionalShaderChannels_ = channels;
}

}  // namespace engine
