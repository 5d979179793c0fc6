// Base of every drawn UI element. A graphic owns a mesh that it rebuilds (OnPopulateMesh into a
// VertexHelper, then every enabled mesh modifier on its object, in component order) whenever its
// vertices are dirty, in the frame's layout-and-mesh pass. Graphics with raycastTarget take part in
// the event system's hit tests.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;
class Material;
class RectTransform;
class Texture2D;

// Rewrites a graphic's mesh after the graphic has built it (outlines, gradients, shadows).
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Lets a component veto hits on its object's graphics (shape-accurate hit tests).
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

class Graphic : public Behaviour, public ICanvasElement {
 public:
  Graphic() = default;
  ~Graphic() override;

  Color color() const { return color_; }
  void SetColor(Color color);
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value);

  // The object's layout rectangle; throws when the object has a plain transform.
  std::shared_ptr<RectTransform> rectTransform() const;
  // The nearest canvas up the hierarchy, or null.
  std::shared_ptr<Canvas> canvas() const;

  // Marks the mesh for rebuilding in the next layout-and-mesh pass.
  void SetVerticesDirty();
  void SetLayoutDirty();
  void SetMaterialDirty();
  void SetAllDirty();
  bool verticesDirty() const { return verticesDirty_; }

  // Rebuilds the mesh now (the pass calls this); the mesh of a disabled graphic is left empty.
  void UpdateGeometry();
  const UIMesh& mesh() const { return mesh_; }
  // Rebuilds since creation (tests and diagnostics).
  int rebuildCount() const { return rebuildCount_; }

  // The material set on this graphic, or the default UI material when none is.
  std::shared_ptr<Material> material() const;
  // Null goes back to the default material.
  void SetMaterial(std::shared_ptr<Material> material);
  // The material the renderer draws this graphic with.
  std::shared_ptr<Material> materialForRendering() const { return material(); }
  // The texture the renderer binds as "_MainTex": the material's by default; images, raw images and
  // text supply their own. Null draws untextured (white).
  virtual std::shared_ptr<Texture2D> mainTexture() const;
  // The shared material of graphics without one: the "UI/Default" shader, white.
  static const std::shared_ptr<Material>& defaultGraphicMaterial();

  // Whether a hit at the screen point counts: inside the rectangle and not vetoed by a filter on this
  // object or its parents.
  virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

  // The rectangle of the mesh in local space.
  Rect GetPixelAdjustedRect() const;

  void Rebuild(CanvasUpdate phase) override;
  void Transfer(Fields& fields) override;

 protected:
  // Fills the helper with this graphic's geometry: by default one quad over the rectangle in `color`.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override;

  Color color_ = Color::white();
  bool raycastTarget_ = true;

 private:
  UIMesh mesh_;
  std::shared_ptr<Material> material_;
  bool verticesDirty_ = false;
  int rebuildCount_ = 0;
};

// A mesh modifier component: it marks its graphic dirty when it is switched on or off or changed.
class BaseMeshEffect : public Behaviour, public IMeshModifier {
 public:
  // The graphic on the same object, or null.
  std::shared_ptr<Graphic> graphic() const;
  // Call after changing a setting of the effect.
  void SetGraphicDirty() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
