// The skeleton document reader: checks every reference by name, so a skeleton it returns never points
// at a bone, slot or event that is not there.
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/skeleton/SkeletonDataException.h"

namespace engine::skeleton {

namespace {

using Json = nlohmann::json;

// Reads a skeleton document into SkeletonData, or throws with the path of the first entry it
// cannot use. Small helpers check the type of each value and supply defaults, and Reader walks the
// sections in a fixed order, turning names into indices as it goes. Each section may refer only to
// what has already been read, which is why bones come first and animations last. A lone attachment
// entry goes through the same attachment code, with a default region size and no skeleton behind
// it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SkeletonDataException("skeleton data: " + where + ": " + what);
}

const Json& ObjectAt(const Json& json, const std::string& where) {
  if (!json.is_object()) Fail(where, "must be an object");
  return json;
}

const Json& ArrayAt(const Json& json, const std::string& where) {
  if (!json.is_array()) Fail(where, "must be an array");
  return json;
}

// Only a missing key gives the fallback; a key holding null or text is an error, reported under
// the key's own path.
float Number(const Json& object, const char* key, float fallback, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) Fail(where + "." + key, "must be a number");
  return it->get<float>();
}

// A missing required key is reported at the enclosing object and a wrong type at the key itself.
// An empty string counts as present, even when the key is required.
std::string String(const Json& object, const char* key, const std::string& where, bool required,
                   const std::string& fallback = "") {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Fail(where, std::string("\"") + key + "\" is missing");
    return fallback;
  }
  if (!it->is_string()) Fail(where + "." + key, "must be a string");
  return it->get<std::string>();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "rrggbbaa" (or "rrggbb", opaque) in hex.
Color ParseColor(const std::string& text, const std::string& where) {
  if (text.size() != 8 && text.size() != 6) Fail(where, "colour \"" + text + "\" is not rrggbbaa in hex");
  float parts[4] = {1, 1, 1, 1};
  // Takes two digits per channel: "ff8000ff" gives 1, 128 / 255 (about 0.5), 0 and 1. With six
  // digits the loop ends after blue and the alpha stays at its initial 1.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) Fail(where, "colour \"" + text + "\" is not rrggbbaa in hex");
    parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

// A missing colour reads as opaque white, which leaves a tint unchanged when colours are
// multiplied. This holds for colour keys too: a key without one means white, not the previous
// key's colour.
Color ColorAt(const Json& object, const std::string& where) {
  return ParseColor(String(object, "color", where, false, "ffffffff"), where + ".color");
}

Curve CurveAt(const Json& key, const std::string& where) {
  auto it = key.find("curve");
  if (it == key.end()) return {};
  if (it->is_string()) {
    // A string that is neither word falls past both branches to the failure at the end, as does an
    // array of the wrong length or with a non-number in it.
    if (*it == "linear") return {};
    if (*it == "stepped") return Curve::Stepped();
  } else if (it->is_array() && it->size() == 4 &&
             std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
    const float cx1 = (*it)[0].get<float>(), cy1 = (*it)[1].get<float>();
    const float cx2 = (*it)[2].get<float>(), cy2 = (*it)[3].get<float>();
    // Keeping both x values in 0..1 means x never runs backwards along the curve, so each moment
    // between two keys has one value. The y values are free, which lets a curve overshoot its end.
    if (cx1 < 0 || cx1 > 1 || cx2 < 0 || cx2 > 1) Fail(where + ".curve", "bezier x values must lie in 0..1");
    return Curve::Bezier(cx1, cy1, cx2, cy2);
  }
  Fail(where + ".curve", "must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
}

// Walks the keys of a timeline, checking each is an object with a time no earlier than the last.
template <typename Each>
float ForEachKey(const Json& keys, const std::string& where, Each each) {
  ArrayAt(keys, where);
  if (keys.empty()) Fail(where, "has no keys");
  float last = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    ObjectAt(keys[i], at);
    const float time = Number(keys[i], "time", 0, at);
    if (time < 0) Fail(at + ".time", "must not be below 0");
    // Equal times are allowed: 0, 0.5, 0.5 passes, while 0.5, 0.2 fails at the second key. A key
    // without a time counts as 0, so it passes only while the keys before it are at 0 too.
    if (i > 0 && time < last) Fail(at + ".time", "comes before the key ahead of it");
    last = time;
    each(keys[i], time, at);
  }
  // As times never fall, the last one is also the largest, and callers use it as the timeline's
  // length.
  return last;
}

// Fills the SkeletonData it is given piece by piece and looks names up in that same object, so a
// name is found only once its entry has been pushed. An exception leaves the data half filled, and
// the caller has to drop it.
class Reader {
 public:
  Reader(float scale, SkeletonData& data, float regionSize = 0)
      : scale_(scale), regionSize_(regionSize), data_(data) {}

  std::shared_ptr<Attachment> ReadOne(const std::string& name, const Json& json) {
    return ReadAttachment(name, json, "attachment \"" + name + "\"");
  }

  void Read(const Json& doc) {
    ObjectAt(doc, "document");
    if (auto it = doc.find("skeleton"); it != doc.end()) {
      ObjectAt(*it, "skeleton");
      data_.name = String(*it, "name", "skeleton", false);
      data_.width = Number(*it, "width", 0, "skeleton") * scale_;
      data_.height = Number(*it, "height", 0, "skeleton") * scale_;
    }
    if (!doc.contains("bones")) Fail("document", "\"bones\" is missing");
    // Slots name bones, skins name slots, and animations name bones, slots and events; reading the
    // sections in another order would make valid names fail as unknown.
    ReadBones(ArrayAt(doc["bones"], "bones"));
    if (doc.contains("slots")) ReadSlots(ArrayAt(doc["slots"], "slots"));
    if (doc.contains("skins")) ReadSkins(ArrayAt(doc["skins"], "skins"));
    if (doc.contains("events")) ReadEvents(ObjectAt(doc["events"], "events"));
    if (doc.contains("animations")) ReadAnimations(ObjectAt(doc["animations"], "animations"));
  }

 private:
  void ReadBones(const Json& bones) {
    if (bones.empty()) Fail("bones", "a skeleton needs at least one bone");
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const std::string at = "bones[" + std::to_string(i) + "]";
      const Json& bone = ObjectAt(bones[i], at);
      BoneData out;
      // The index equals the position in the list, so code holding it can index the bones
      // directly.
      out.index = static_cast<int>(i);
      out.name = String(bone, "name", at, true);
      if (data_.FindBone(out.name) >= 0) Fail(at, "a second bone \"" + out.name + "\"");
      if (bone.contains("parent")) {
        const std::string parent = String(bone, "parent", at, true);
        // The bone itself is not in the list yet, so naming itself or a later bone fails. A
        // parent's index is therefore below its child's, and cycles cannot arise.
        out.parent = data_.FindBone(parent);
        if (out.parent < 0) Fail(at + ".parent", "\"" + parent + "\" is not a bone listed before it");
      } else if (i > 0) {
        // Together with the parent check this makes bones[0] the single root: it has no earlier
        // bone to name, and the others must name one.
        Fail(at, "only the first bone may have no parent");
      }
      // Lengths and positions are converted by the scale, here and for attachments; angles, scale
      // factors and shears are stored as written. With a scale of 0.01, an x of 200 becomes 2.
      out.length = Number(bone, "length", 0, at) * scale_;
      out.x = Number(bone, "x", 0, at) * scale_;
      out.y = Number(bone, "y", 0, at) * scale_;
      out.rotation = Number(bone, "rotation", 0, at);
      out.scaleX = Number(bone, "scaleX", 1, at);
      out.scaleY = Number(bone, "scaleY", 1, at);
      out.shearX = Number(bone, "shearX", 0, at);
      out.shearY = Number(bone, "shearY", 0, at);
      data_.bones.push_back(out);
    }
  }

  void ReadSlots(const Json& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const std::string at = "slots[" + std::to_string(i) + "]";
      const Json& slot = ObjectAt(slots[i], at);
      SlotData out;
      out.index = static_cast<int>(i);
      out.name = String(slot, "name", at, true);
      if (data_.FindSlot(out.name) >= 0) Fail(at, "a second slot \"" + out.name + "\"");
      const std::string bone = String(slot, "bone", at, true);
      out.bone = data_.FindBone(bone);
      if (out.bone < 0) Fail(at + ".bone", "\"" + bone + "\" is not a bone");
      // Stored without a look-up, since the skins that hold attachments are read after the slots.
      out.attachmentName = String(slot, "attachment", at, false);
      out.color = ColorAt(slot, at);
      data_.slots.push_back(out);
    }
  }

  int SlotNamed(const std::string& name, const std::string& where) const {
    const int index = data_.FindSlot(name);
    if (index < 0) Fail(where, "\"" + name + "\" is not a slot");
    return index;
  }

  void ReadSkins(const Json& skins) {
    for (std::size_t i = 0; i < skins.size(); ++i) {
      const std::string at = "skins[" + std::to_string(i) + "]";
      const Json& skin = ObjectAt(skins[i], at);
      const std::string name = String(skin, "name", at, true);
      if (data_.FindSkin(name)) Fail(at, "a second skin \"" + name + "\"");
      auto out = std::make_shared<Skin>(name);
      if (skin.contains("attachments")) {
        const std::string where = at + ".attachments";
        for (const auto& [slotName, byName] : ObjectAt(skin["attachments"], where).items()) {
          const int slot = SlotNamed(slotName, where);
          // The key here is the name the skin holds the attachment under, and ReadAttachment also
          // takes it as the default path of the picture.
          for (const auto& [attachmentName, attachment] : ObjectAt(byName, where + "." + slotName).items())
            out->SetAttachment(
                slot, attachmentName,
                ReadAttachment(attachmentName, attachment, where + "." + slotName + "." + attachmentName));
        }
      }
      data_.skins.push_back(std::move(out));
    }
  }

  std::shared_ptr<Attachment> ReadAttachment(const std::string& name, const Json& json,
                                             const std::string& at) {
    ObjectAt(json, at);
    const std::string type = String(json, "type", at, false, "region");
    if (type == "region") {
      auto region = std::make_shared<RegionAttachment>(name);
      region->path = String(json, "path", at, false, name);
      region->x = Number(json, "x", 0, at) * scale_;
      region->y = Number(json, "y", 0, at) * scale_;
      region->rotation = Number(json, "rotation", 0, at);
      region->scaleX = Number(json, "scaleX", 1, at);
      region->scaleY = Number(json, "scaleY", 1, at);
      // The fallback size is in document units and is scaled like a written one. When it is 0, a
      // region that omits its size ends at 0 and fails the check below.
      region->width = Number(json, "width", regionSize_, at) * scale_;
      region->height = Number(json, "height", regionSize_, at) * scale_;
      if (region->width <= 0 || region->height <= 0) Fail(at, "a region needs a width and a height above 0");
      region->color = ColorAt(json, at);
      return region;
    }
    if (type == "mesh") {
      auto mesh = std::make_shared<MeshAttachment>(name);
      mesh->path = String(json, "path", at, false, name);
      mesh->vertices = Floats(json, "vertices", at);
      // Only the positions are scaled; the uvs are fractions of the picture and do not depend on
      // the skeleton's units.
      for (float& v : mesh->vertices)
        v *= scale_;
      mesh->uvs = Floats(json, "uvs", at);
      // Eight numbers make four vertices and pass; seven fail as an incomplete pair, and four fail
      // as only two vertices.
      if (mesh->vertices.size() % 2 != 0 || mesh->vertices.size() < 6)
        Fail(at + ".vertices", "must be x, y pairs of at least three vertices");
      // Mesh building reads uvs with the same index as the vertex positions, so a shorter list
      // would be read past its end.
      if (mesh->uvs.size() != mesh->vertices.size()) Fail(at + ".uvs", "must hold one u, v pair per vertex");
      const int count = static_cast<int>(mesh->vertices.size() / 2);
      if (!json.contains("triangles")) Fail(at, "\"triangles\" is missing");
      const Json& triangles = ArrayAt(json["triangles"], at + ".triangles");
      if (triangles.empty() || triangles.size() % 3 != 0)
        Fail(at + ".triangles", "must be vertex indices, three per triangle");
      for (const Json& index : triangles) {
        // The type test comes first, so 1.0 is refused before a conversion is tried. The range is
        // checked as long long, so a huge index is rejected before the narrowing to int below.
        // With four vertices, 0 to 3 are accepted.
        if (!index.is_number_integer() || index.get<long long>() < 0 || index.get<long long>() >= count)
          Fail(at + ".triangles", "must index the mesh's vertices");
        mesh->triangles.push_back(index.get<int>());
      }
      // Without a hull entry, the whole vertex count is taken.
      mesh->hullLength = static_cast<int>(Number(json, "hull", static_cast<float>(count), at));
      // Unlike a region, a mesh may leave its size at 0, as its shape comes from the vertices.
      mesh->width = Number(json, "width", 0, at) * scale_;
      mesh->height = Number(json, "height", 0, at) * scale_;
      mesh->color = ColorAt(json, at);
      return mesh;
    }
    Fail(at + ".type", "\"" + type + "\" is not an attachment type (region, mesh)");
  }

  // Works on a missing key, a non-array and a non-number in the array as separate errors, so the
  // message tells which one occurred.
  static std::vector<float> Floats(const Json& json, const char* key, const std::string& at) {
    if (!json.contains(key)) Fail(at, std::string("\"") + key + "\" is missing");
    const Json& values = ArrayAt(json[key], at + "." + key);
    std::vector<float> out;
    out.reserve(values.size());
    for (const Json& v : values) {
      if (!v.is_number()) Fail(at + "." + key, "must hold numbers only");
      out.push_back(v.get<float>());
    }
    return out;
  }

  void ReadEvents(const Json& events) {
    // The JSON library keeps object keys sorted, so events are stored in order of name and not of
    // the document. Keys are unique within the parsed object, hence no check for a second event of
    // the same name, unlike the bone, slot and skin arrays.
    for (const auto& [name, event] : events.items()) {
      const std::string at = "events." + name;
      ObjectAt(event, at);
      EventData out;
      out.name = name;
      // The number is read as a float and loses its fraction on the way to int: 2.9 gives 2.
      out.intValue = static_cast<int>(Number(event, "int", 0, at));
      out.floatValue = Number(event, "float", 0, at);
      out.stringValue = String(event, "string", at, false);
      data_.events.push_back(out);
    }
  }

  void ReadAnimations(const Json& animations) {
    for (const auto& [name, animation] : animations.items())
      ReadAnimation(name, animation, "animations." + name);
  }

  void ReadAnimation(const std::string& name, const Json& json, const std::string& at) {
    ObjectAt(json, at);
    std::vector<std::unique_ptr<Timeline>> timelines;
    // Grows to the latest key time of any timeline. With rotation ending at 1.5 and the last event
    // at 2, the animation lasts 2.
    float duration = 0;
    if (json.contains("bones")) {
      for (const auto& [boneName, byKind] : ObjectAt(json["bones"], at + ".bones").items()) {
        const std::string where = at + ".bones." + boneName;
        const int bone = data_.FindBone(boneName);
        if (bone < 0) Fail(at + ".bones", "\"" + boneName + "\" is not a bone");
        for (const auto& [kind, keys] : ObjectAt(byKind, where).items()) {
          const std::string path = where + "." + kind;
          if (kind == "rotate") {
            auto timeline = std::make_unique<RotateTimeline>(bone);
            // The lambda uses the timeline by reference while ForEachKey runs, so the pointer may
            // be moved into the list only after that call returns.
            duration = std::max(
                duration, ForEachKey(keys, path, [&](const Json& key, float time, const std::string& k) {
                  timeline->AddKey(time, {Number(key, "angle", 0, k)}, CurveAt(key, k));
                }));
            timelines.push_back(std::move(timeline));
          } else if (kind == "translate" || kind == "scale") {
            const bool scale = kind == "scale";
            // A missing axis takes the value that changes nothing, 1 for scale and 0 for
            // translation, and only translations are distances to convert. With a document scale
            // of 0.01, a translate key with only x 200 gives (2, 0), and a scale key with only y 2
            // gives (1, 2).
            const float fallback = scale ? 1 : 0, factor = scale ? 1 : scale_;
            std::unique_ptr<CurveTimeline<2>> timeline;
            if (scale)
              timeline = std::make_unique<ScaleTimeline>(bone);
            else
              timeline = std::make_unique<TranslateTimeline>(bone);
            duration = std::max(
                duration, ForEachKey(keys, path, [&](const Json& key, float time, const std::string& k) {
                  timeline->AddKey(
                      time, {Number(key, "x", fallback, k) * factor, Number(key, "y", fallback, k) * factor},
                      CurveAt(key, k));
                }));
            timelines.push_back(std::move(timeline));
          } else {
            Fail(path, "\"" + kind + "\" is not a bone timeline (rotate, translate, scale)");
          }
        }
      }
    }
    if (json.contains("slots")) {
      for (const auto& [slotName, byKind] : ObjectAt(json["slots"], at + ".slots").items()) {
        const std::string where = at + ".slots." + slotName;
        const int slot = SlotNamed(slotName, at + ".slots");
        for (const auto& [kind, keys] : ObjectAt(byKind, where).items()) {
          const std::string path = where + "." + kind;
          if (kind == "attachment") {
            auto timeline = std::make_unique<AttachmentTimeline>(slot);
            duration = std::max(
                duration, ForEachKey(keys, path, [&](const Json& key, float time, const std::string& k) {
                  // A key without a name stores an empty string, which is also how slot data marks
                  // no attachment; a JSON null is an error. No curve is read, as there is nothing
                  // between two names to blend.
                  timeline->AddKey(time, String(key, "name", k, false));
                }));
            timelines.push_back(std::move(timeline));
          } else if (kind == "color") {
            auto timeline = std::make_unique<ColorTimeline>(slot);
            duration = std::max(
                duration, ForEachKey(keys, path, [&](const Json& key, float time, const std::string& k) {
                  const Color c = ColorAt(key, k);
                  // The four channels share the key's one curve.
                  timeline->AddKey(time, {c.r, c.g, c.b, c.a}, CurveAt(key, k));
                }));
            timelines.push_back(std::move(timeline));
          } else {
            Fail(path, "\"" + kind + "\" is not a slot timeline (attachment, color)");
          }
        }
      }
    }
    // Handed to the animation even when the document lists no events, in which case it is empty.
    EventTimeline events;
    if (json.contains("events")) {
      duration = std::max(
          duration,
          ForEachKey(json["events"], at + ".events", [&](const Json& key, float time, const std::string& k) {
            const std::string eventName = String(key, "name", k, true);
            // Points into the data's own event list, which is complete by now; pushing to that
            // list later could leave the pointer dangling.
            const EventData* kind = data_.FindEvent(eventName);
            if (!kind) Fail(k + ".name", "\"" + eventName + "\" is not an event");
            Event event{kind, time, kind->intValue, kind->floatValue, kind->stringValue};
            // Values the key omits come from the event's definition: with a defined int of 3, a
            // key giving only a float still carries 3.
            event.intValue = static_cast<int>(Number(key, "int", static_cast<float>(kind->intValue), k));
            event.floatValue = Number(key, "float", kind->floatValue, k);
            event.stringValue = String(key, "string", k, false, kind->stringValue);
            events.AddEvent(std::move(event));
          }));
    }
    data_.animations.push_back(
        std::make_unique<Animation>(name, std::move(timelines), std::move(events), duration));
  }

  // Document units are multiplied by this to give the units of the stored skeleton.
  float scale_;
  float regionSize_;  // a region's size when the entry gives none; 0 makes it an error
  // Borrowed, so the data must outlive the reader.
  SkeletonData& data_;
};

}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::Read(std::string_view json) const {
  // Parsing is told not to throw, so malformed text comes back as a discarded value and is
  // reported as a SkeletonDataException like other errors.
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded()) Fail("document", "not JSON");
  auto data = std::make_shared<SkeletonData>();
  // If this throws, the shared pointer frees the half-filled data, so a caller gets a complete
  // skeleton or none.
  Reader(scale_, *data).Read(doc);
  return data;
}

}  // namespace engine::skeleton

namespace engine::skeleton {

std::shared_ptr<Attachment> SkeletonJson::ReadAttachment(const nlohmann::json& entry,
                                                         const std::string& name) const {
  // A lone entry belongs to no skeleton: nothing it could name is looked up, so an empty data stands in.
  SkeletonData none;
  // The result may outlive the local data, because the attachment copies its values from the entry
  // and keeps no pointer to the data. A region without a width or height gets the lone size here,
  // where a full document would fail.
  return Reader(scale_, none, kLoneRegionSize).ReadOne(name, entry);
}

}  // namespace engine::skeleton
