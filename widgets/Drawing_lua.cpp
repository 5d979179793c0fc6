// Exposes the drawing components to scripts.
#include "widgets/Drawing_lua.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "lua/Binding.h"
#include "widgets/BaseImage.h"
#include "widgets/CircleImage.h"
#include "widgets/DrawLine.h"
#include "widgets/EventPermeate.h"
#include "widgets/Guide.h"
#include "widgets/MapScrollView.h"
#include "widgets/MyDrawLine.h"

void RegisterDrawingLua(lua_State* L) {
  // Writes to the two sprites go through their setters instead of straight into a field. The
  // texture, the pixel density and the preferred sizes have a getter only, so scripts can read but
  // not assign them.
  lua::Class<BaseImage>(L, "BaseImage")
      .Base<engine::Graphic>()
      .Property(
          "sprite", [](const BaseImage& i) { return i.sprite(); },
          [](BaseImage& i, std::shared_ptr<engine::Sprite> s) { i.SetSprite(s); })
      .Property(
          "overrideSprite", [](const BaseImage& i) { return i.overrideSprite(); },
          [](BaseImage& i, std::shared_ptr<engine::Sprite> s) { i.SetOverrideSprite(s); })
      .Property("mainTexture", &BaseImage::mainTexture)
      .Property("pixelsPerUnit", &BaseImage::pixelsPerUnit)
      .Property("preferredWidth", &BaseImage::preferredWidth)
      .Property("preferredHeight", &BaseImage::preferredHeight);
  // With BaseImage as base, the sprite properties above work on a disc or ring too. The fields are
  // written directly and unchecked; an oversized thickness is corrected by the next Update.
  lua::Class<CircleImage>(L, "CircleImage")
      .Base<BaseImage>()
      .Field("fillPercent", &CircleImage::fillPercent)
      .Field("fill", &CircleImage::fill)
      .Field("thickness", &CircleImage::thickness)
      .Field("segements", &CircleImage::segements);
  // Set maxLine before Start runs, since Start sizes the slot list from it. c1 and c2 colour the
  // template in Start, but each press that makes a new line overwrites them with random palette
  // entries, so later reads give that line's colours.
  lua::Class<DrawLine>(L, "DrawLine")
      .Base<engine::Behaviour>()
      .Field("c1", &DrawLine::c1)
      .Field("c2", &DrawLine::c2)
      .Field("obj", &DrawLine::obj)
      .Field("maxLine", &DrawLine::maxLine);
  lua::Class<MyDrawLine>(L, "MyDrawLine")
      .Base<engine::Behaviour>()
      .Field("target", &MyDrawLine::target)
      .Field("PaintRect", &MyDrawLine::PaintRect)
      .Method("Enter", &MyDrawLine::Enter)
      .Method("Exit", &MyDrawLine::Exit)
      .Method("Click", &MyDrawLine::Click)
      .Method("Paint", &MyDrawLine::Paint);
  // WordToCanvasPos is called in C++ on the class, without an object. The wrapper takes a Guide it
  // does not use, so that scripts can call it as a method like Show.
  lua::Class<Guide>(L, "Guide")
      .Base<engine::Behaviour>()
      .Field("isCircle", &Guide::isCircle)
      .Field("target", &Guide::target)
      .Field("canvas", &Guide::canvas)
      .Method("Show", &Guide::Show)
      .Method("WordToCanvasPos", [](Guide&, const std::shared_ptr<engine::Canvas>& c, engine::Vector3 world) {
        // A script may pass nil for the canvas; it then gets a default vector, as the canvas is
        // dereferenced only when there is one.
        return c == nullptr ? engine::Vector2() : Guide::WordToCanvasPos(*c, world);
      });
  // OnAction holds a callback taking no arguments; assigning a script function replaces it through
  // SetOnAction.
  lua::Class<EventPermeate>(L, "EventPermeate")
      .Base<engine::Behaviour>()
      .Field("target", &EventPermeate::target)
      .Property(
          "OnAction", [](const EventPermeate& e) { return e.OnAction(); },
          [](EventPermeate& e, std::function<void()> action) { e.SetOnAction(std::move(action)); });
  // Unlike the components here, this type has a constructor and no Behaviour base: scripts create
  // it themselves, fill in obj and friction, and need no game object to carry it.
  lua::Class<MapScrollFollow>(L, "MapScrollFollow")
      .Constructor()
      .Field("obj", &MapScrollFollow::obj)
      .Field("friction", &MapScrollFollow::friction);
  // Scripts steer the view through its fields alone, as no methods of its own are bound.
  lua::Class<MapScrollView>(L, "MapScrollView")
      .Base<engine::Behaviour>()
      .Field("Horizontal", &MapScrollView::Horizontal)
      .Field("Vertical", &MapScrollView::Vertical)
      .Field("MinPos", &MapScrollView::MinPos)
      .Field("MaxPos", &MapScrollView::MaxPos)
      .Field("Friction", &MapScrollView::Friction)
      .Field("Follows", &MapScrollView::Follows)
      .Field("Status", &MapScrollView::Status);
}
