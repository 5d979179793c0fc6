// Host.Engine.SkeletonData, SkeletonDataAsset, Skin, SkeletonAttachment, Skeleton, SkeletonBone,
// SkeletonSlot, AnimationState, TrackEntry, SkeletonEvent and SkeletonGraphic.
#include "engine/skeleton/Skeleton_lua.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/bundle/Texture2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/skeleton/SkeletonJson.h"
#include "lua/Binding.h"

namespace engine::skeleton {

namespace {

// Bones and slots live inside their skeleton; a script holds them with the skeleton, so a bone kept
// after the script dropped the skeleton still points at something alive.
struct BoneRef {
  std::shared_ptr<Skeleton> skeleton;
  // Position in the skeleton's bone list. FindBone below fills it with a checked, non-negative
  // index, and Get does no range check of its own.
  int index = 0;
  // Looks the bone up by index on each call instead of keeping a pointer into the list. It is
  // const yet returns a bone that can be changed, because constness stops at the shared pointer;
  // the property setters below depend on that.
  Bone& Get() const { return skeleton->Bones()[static_cast<std::size_t>(index)]; }
};

// The slot counterpart of BoneRef: shared ownership of the skeleton plus an index, which scripts
// can also read and pass to the Skin methods that take a slot number.
struct SlotRef {
  std::shared_ptr<Skeleton> skeleton;
  int index = 0;
  Slot& Get() const { return skeleton->Slots()[static_cast<std::size_t>(index)]; }
};

// What a script is told of an event: a copy, so it stays valid after the callback.
struct EventInfo {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// The numbers and the string come from the event itself and only the name from its data, so an
// event without data still yields a usable record, with an empty name.
EventInfo InfoOf(const Event& event) {
  return {event.data ? event.data->name : std::string(), event.time, event.intValue, event.floatValue,
          event.stringValue};
}

using EntryCallback = std::function<void(std::shared_ptr<TrackEntry>)>;
using EventCallback = std::function<void(std::shared_ptr<TrackEntry>, EventInfo)>;

// Adapts a script function to the plain reference the runtime passes. The entry must already be
// owned by a shared_ptr, since shared_from_this throws otherwise; the script then shares ownership
// and may keep the entry after the callback.
std::function<void(TrackEntry&)> Wrap(EntryCallback fn) {
  // An empty function has to stay empty: wrapped in the lambda it would look like a set callback
  // and throw std::bad_function_call when called.
  if (!fn) return nullptr;
  return [fn = std::move(fn)](TrackEntry& entry) { fn(entry.shared_from_this()); };
}

// Same adaptation for event callbacks. Overload resolution picks this version by the std::function
// type, so OnEvent and OnComplete can both simply call Wrap.
std::function<void(TrackEntry&, const Event&)> Wrap(EventCallback fn) {
  if (!fn) return nullptr;
  return [fn = std::move(fn)](TrackEntry& entry, const Event& event) {
    // InfoOf runs on each call, so each callback receives its own record and can't alter the
    // runtime's event.
    fn(entry.shared_from_this(), InfoOf(event));
  };
}

// The name is resolved in the skeleton data and the index is then used on the skeleton's own
// bones, so both lists must keep the same order. Takes the shared pointer, not a reference to the
// skeleton, because the returned BoneRef has to own it.
std::optional<BoneRef> FindBone(const std::shared_ptr<Skeleton>& skeleton, const std::string& name) {
  const int index = skeleton->Data().FindBone(name);
  // A negative index means the name is unknown; the script gets an empty result rather than a
  // reference that Get could not resolve.
  if (index < 0) return std::nullopt;
  return BoneRef{skeleton, index};
}

// Works as FindBone does, and needs the skeleton's slots to be in the order of the data's slots.
std::optional<SlotRef> FindSlot(const std::shared_ptr<Skeleton>& skeleton, const std::string& name) {
  const int index = skeleton->Data().FindSlot(name);
  if (index < 0) return std::nullopt;
  return SlotRef{skeleton, index};
}

}  // namespace

// Registers the script classes one after another. Types that scripts share through a shared_ptr
// are marked ByReference or derive from an engine base class, while BoneRef, SlotRef and EventInfo
// are small values. Optional parameters are the ones a script may leave out, and each lambda
// supplies the default.
void RegisterSkeletonLua(lua_State* L) {
  // FindBone and FindSlot here return bare indices, negative when the name is unknown, whereas the
  // methods of the same name on Skeleton return bone and slot objects. The slot index is the
  // number Skin's methods expect.
  lua::Class<SkeletonData>(L, "Engine.SkeletonData")
      .ByReference()
      .Function("FromJson",
                [](const std::string& json, std::optional<float> scale) {
                  // Without a scale the lengths stay as written; with 0.5 a length of 200 in the
                  // document is read as 100. A faulty document leaves here as a
                  // SkeletonDataException.
                  return SkeletonJson(scale.value_or(1)).Read(json);
                })
      .Property("name", [](const SkeletonData& d) { return d.name; })
      .Property("width", [](const SkeletonData& d) { return d.width; })
      .Property("height", [](const SkeletonData& d) { return d.height; })
      .Method("FindSkin", [](const SkeletonData& d, const std::string& name) { return d.FindSkin(name); })
      .Method("FindBone", [](const SkeletonData& d, const std::string& name) { return d.FindBone(name); })
      .Method("FindSlot", [](const SkeletonData& d, const std::string& name) { return d.FindSlot(name); })
      .Method("HasAnimation",
              [](const SkeletonData& d, const std::string& name) { return d.FindAnimation(name) != nullptr; })
      .Property("defaultSkin", [](const SkeletonData& d) { return d.DefaultSkin(); });

  lua::Class<SkeletonDataAsset>(L, "Engine.SkeletonDataAsset")
      .Base<Object>()
      .Property("data", [](const SkeletonDataAsset& a) { return a.data(); })
      .Property("pageCount",
                [](const SkeletonDataAsset& a) { return static_cast<int>(a.atlas().Pages().size()); })
      .Method("GetPageName", [](const SkeletonDataAsset& a, int page) {
        // Pages count from zero: with two pages, 0 and 1 pass and 2 raises an argument error. The
        // size is cast to int so that the comparison stays signed.
        if (page < 0 || page >= static_cast<int>(a.atlas().Pages().size()))
          throw lua::ArgError("no page " + std::to_string(page));
        return a.atlas().Pages()[static_cast<std::size_t>(page)].name;
      });

  // Read-only for scripts: an attachment can be inspected and moved between skins, but not changed
  // through this class.
  lua::Class<Attachment>(L, "Engine.SkeletonAttachment")
      .ByReference()
      .Property("name", [](const Attachment& a) { return a.Name(); })
      .Property("isMesh", [](const Attachment& a) { return a.Type() == AttachmentType::Mesh; });

  // Slots are given by index, not by name. GetAttachment goes through GetShared, so an attachment
  // a script has fetched stays alive after RemoveAttachment or Clear drops it from the skin.
  lua::Class<Skin>(L, "Engine.Skin")
      .ByReference()
      .Function("New", [](const std::string& name) { return std::make_shared<Skin>(name); })
      .Property("name", [](const Skin& s) { return s.Name(); })
      .Property("count", [](const Skin& s) { return static_cast<int>(s.Size()); })
      .Method("GetAttachment",
              [](const Skin& s, int slot, const std::string& name) { return s.GetShared(slot, name); })
      .Method("SetAttachment",
              [](Skin& s, int slot, const std::string& name, std::shared_ptr<Attachment> attachment) {
                // A null attachment is let through on purpose: Skin::SetAttachment then removes
                // the key.
                s.SetAttachment(slot, name, std::move(attachment));
              })
      .Method("RemoveAttachment",
              [](Skin& s, int slot, const std::string& name) { s.RemoveAttachment(slot, name); })
      .Method("CopySkin",
              [](Skin& s, std::shared_ptr<Skin> other) {
                // Checked here because CopySkin takes a reference and the pointer is dereferenced
                // on the next line. Passing the skin itself is allowed and changes nothing.
                if (!other) throw lua::ArgError("CopySkin needs a skin");
                s.CopySkin(*other);
              })
      .Method("Clear", [](Skin& s) { s.Clear(); });

  // Position, rotation and scale can be written, the world values only read. A setter changes its
  // one field and does not call UpdateWorldTransform, so a script that moves a bone has to call
  // that on the skeleton before it relies on the world values.
  lua::Class<BoneRef>(L, "Engine.SkeletonBone")
      .Property("name", [](const BoneRef& b) { return b.Get().Data().name; })
      .Property(
          "x", [](const BoneRef& b) { return b.Get().x; }, [](BoneRef& b, float v) { b.Get().x = v; })
      .Property(
          "y", [](const BoneRef& b) { return b.Get().y; }, [](BoneRef& b, float v) { b.Get().y = v; })
      .Property(
          "rotation", [](const BoneRef& b) { return b.Get().rotation; },
          [](BoneRef& b, float v) { b.Get().rotation = v; })
      .Property(
          "scaleX", [](const BoneRef& b) { return b.Get().scaleX; },
          [](BoneRef& b, float v) { b.Get().scaleX = v; })
      .Property(
          "scaleY", [](const BoneRef& b) { return b.Get().scaleY; },
          [](BoneRef& b, float v) { b.Get().scaleY = v; })
      .Property("worldX", [](const BoneRef& b) { return b.Get().worldX; })
      .Property("worldY", [](const BoneRef& b) { return b.Get().worldY; })
      .Property("worldRotationX", [](const BoneRef& b) { return b.Get().WorldRotationX(); })
      .Method("SetToSetupPose", [](BoneRef& b) { b.Get().SetToSetupPose(); });

  // The color getter returns a copy, so changing one channel means reading the color, altering it
  // and assigning it back. The attachment is only readable here; Skeleton.SetAttachment changes it
  // by slot name.
  lua::Class<SlotRef>(L, "Engine.SkeletonSlot")
      .Property("name", [](const SlotRef& s) { return s.Get().Data().name; })
      .Property("index", [](const SlotRef& s) { return s.index; })
      .Property("attachmentName", [](const SlotRef& s) { return s.Get().AttachmentName(); })
      .Property(
          "color", [](const SlotRef& s) { return s.Get().color; },
          [](SlotRef& s, Color c) { s.Get().color = c; });

  // skinName is an empty string when no skin is set, which a script can't tell apart from a skin
  // whose name is empty.
  lua::Class<Skeleton>(L, "Engine.Skeleton")
      .ByReference()
      .Function("New",
                [](std::shared_ptr<SkeletonData> data) {
                  if (!data) throw lua::ArgError("Skeleton.New needs skeleton data");
                  auto skeleton = std::make_shared<Skeleton>(std::move(data));
                  // Computes the world transforms once, so that a script can read a bone's world
                  // values before its first own update.
                  skeleton->UpdateWorldTransform();
                  return skeleton;
                })
      .Field("x", &Skeleton::x)
      .Field("y", &Skeleton::y)
      .Property("skinName",
                [](const Skeleton& s) { return s.CurrentSkin() ? s.CurrentSkin()->Name() : std::string(); })
      .Method("SetToSetupPose", [](Skeleton& s) { s.SetToSetupPose(); })
      .Method("SetBonesToSetupPose", [](Skeleton& s) { s.SetBonesToSetupPose(); })
      .Method("SetSlotsToSetupPose", [](Skeleton& s) { s.SetSlotsToSetupPose(); })
      .Method("UpdateWorldTransform", [](Skeleton& s) { s.UpdateWorldTransform(); })
      .Method("SetSkin",
              [](Skeleton& s, std::variant<std::string, std::shared_ptr<Skin>> skin) {
                // get_if returns null when the script passed a Skin object, so this test chooses
                // between look-up by name and direct use of the object.
                if (auto* name = std::get_if<std::string>(&skin)) {
                  s.SetSkin(*name);
                } else {
                  // With only two alternatives std::get can't throw here. A null skin is handed on
                  // unchanged.
                  s.SetSkin(std::get<std::shared_ptr<Skin>>(skin));
                }
              })
      .Method("SetAttachment",
              [](Skeleton& s, const std::string& slot, std::optional<std::string> name) {
                // Leaving the name out and passing an empty one are the same call from here on.
                s.SetAttachment(slot, name.value_or(""));
              })
      .Method("FindBone",
              [](std::shared_ptr<Skeleton> s, const std::string& name) { return FindBone(s, name); })
      .Method("FindSlot",
              [](std::shared_ptr<Skeleton> s, const std::string& name) { return FindSlot(s, name); });

  // The fields are writable, but a script that assigns to them changes only the copy made by
  // InfoOf.
  lua::Class<EventInfo>(L, "Engine.SkeletonEvent")
      .Field("name", &EventInfo::name)
      .Field("time", &EventInfo::time)
      .Field("intValue", &EventInfo::intValue)
      .Field("floatValue", &EventInfo::floatValue)
      .Field("stringValue", &EventInfo::stringValue);

  // Each entry holds one callback of each kind: a second OnComplete replaces the first, and
  // calling it without a function clears it. OnEvent and OnEnd work the same way.
  lua::Class<TrackEntry>(L, "Engine.TrackEntry")
      .ByReference()
      .Property("animationName", [](const TrackEntry& e) { return e.GetAnimation().Name(); })
      .Property("track", [](const TrackEntry& e) { return e.Track(); })
      .Property("trackTime", [](const TrackEntry& e) { return e.TrackTime(); })
      .Field("loop", &TrackEntry::loop)
      .Field("delay", &TrackEntry::delay)
      .Field("timeScale", &TrackEntry::timeScale)
      .Method(
          "OnComplete",
          [](TrackEntry& e, std::optional<EntryCallback> fn) { e.onComplete = Wrap(fn.value_or(nullptr)); })
      .Method("OnEvent",
              [](TrackEntry& e, std::optional<EventCallback> fn) { e.onEvent = Wrap(fn.value_or(nullptr)); })
      .Method("OnEnd",
              [](TrackEntry& e, std::optional<EntryCallback> fn) { e.onEnd = Wrap(fn.value_or(nullptr)); });

  // Update and Apply are separate steps: the first takes the elapsed time, the second the skeleton
  // to pose, so one state can be applied to several skeletons. The callbacks set here belong to
  // the whole state and are kept apart from those of a single entry.
  lua::Class<AnimationState>(L, "Engine.AnimationState")
      .ByReference()
      .Function("New",
                [](std::shared_ptr<SkeletonData> data) {
                  if (!data) throw lua::ArgError("AnimationState.New needs skeleton data");
                  return std::make_shared<AnimationState>(std::move(data));
                })
      .Method("SetAnimation",
              [](AnimationState& s, int track, const std::string& name, std::optional<bool> loop) {
                // Plays once unless loop is given. The state returns a reference, which
                // shared_from_this turns into an owning pointer, so the script can adjust the new
                // entry or attach callbacks to it.
                return s.SetAnimation(track, name, loop.value_or(false)).shared_from_this();
              })
      .Method(
          "AddAnimation",
          [](AnimationState& s, int track, const std::string& name, std::optional<bool> loop,
             std::optional<float> delay) {
            // An omitted delay is passed on as 0.
            return s.AddAnimation(track, name, loop.value_or(false), delay.value_or(0)).shared_from_this();
          })
      .Method("GetCurrent",
              [](AnimationState& s, int track) {
                TrackEntry* entry = s.Current(track);
                // The null test must come first, as shared_from_this may not be called through a
                // null pointer; a track without an entry gives the script null.
                return entry ? entry->shared_from_this() : nullptr;
              })
      .Method("ClearTrack", [](AnimationState& s, int track) { s.ClearTrack(track); })
      .Method("ClearTracks", [](AnimationState& s) { s.ClearTracks(); })
      .Method("Update", [](AnimationState& s, float delta) { s.Update(delta); })
      .Method("Apply",
              [](AnimationState& s, std::shared_ptr<Skeleton> skeleton) {
                if (!skeleton) throw lua::ArgError("Apply needs a skeleton");
                s.Apply(*skeleton);
              })
      .Method("OnComplete",
              [](AnimationState& s, std::optional<EntryCallback> fn) {
                s.onComplete = Wrap(fn.value_or(nullptr));
              })
      .Method("OnEvent", [](AnimationState& s,
                            std::optional<EventCallback> fn) { s.onEvent = Wrap(fn.value_or(nullptr)); })
      .Method("OnEnd", [](AnimationState& s, std::optional<EntryCallback> fn) {
        s.onEnd = Wrap(fn.value_or(nullptr));
      });

  // Initialize passes overwrite as false unless the script asks for it. Skeleton and
  // AnimationState hand out the graphic's own shared objects, so changes made through them act on
  // what the graphic uses.
  lua::Class<SkeletonGraphic>(L, "Engine.SkeletonGraphic")
      .Base<Graphic>()
      .Property(
          "skeletonDataAsset", [](const SkeletonGraphic& g) { return g.skeletonDataAsset(); },
          [](SkeletonGraphic& g, std::shared_ptr<SkeletonDataAsset> asset) {
            // A null asset is not rejected here but passed to the graphic, unlike the null
            // arguments of Skeleton.New and AnimationState.New.
            g.SetSkeletonDataAsset(std::move(asset));
          })
      .Field("startingAnimation", &SkeletonGraphic::startingAnimation)
      .Field("startingLoop", &SkeletonGraphic::startingLoop)
      .Field("timeScale", &SkeletonGraphic::timeScale)
      .Field("meshScale", &SkeletonGraphic::meshScale)
      .Method("Initialize", [](SkeletonGraphic& g,
                               std::optional<bool> overwrite) { g.Initialize(overwrite.value_or(false)); })
      .Method("Update", [](SkeletonGraphic& g, float seconds) { g.Update(seconds); })
      .Property("Skeleton", [](const SkeletonGraphic& g) { return g.skeleton(); })
      .Property("AnimationState", [](const SkeletonGraphic& g) { return g.animationState(); })
      .Property(
          "OverrideTexture", [](const SkeletonGraphic& g) { return g.overrideTexture(); },
          [](SkeletonGraphic& g, std::shared_ptr<Texture2D> texture) {
            g.SetOverrideTexture(std::move(texture));
          })
      .Property("mainTexture", [](const SkeletonGraphic& g) { return g.mainTexture(); });
}

}  // namespace engine::skeleton
