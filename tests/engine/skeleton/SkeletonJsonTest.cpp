// The skeleton and atlas readers: what a good document gives, and for a table of bad ones a
// SkeletonDataException whose message points at the fault.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkeletonFixture.h"
#include "engine/skeleton/SkeletonJson.h"

using engine::skeleton::Atlas;
using engine::skeleton::MeshAttachment;
using engine::skeleton::RegionAttachment;
using engine::skeleton::SkeletonDataException;
using engine::skeleton::SkeletonJson;

namespace {

// Feeds inline JSON to the skeleton and atlas readers and checks either the data they build or the
// error they throw. Bad documents are rows of a table: a loop reads each one, records a failure if
// nothing is thrown, and looks for the row's message inside the exception's text. Doc wraps
// skeleton fragments in an object with a single root bone, so that a row about slots or animations
// is not refused for lacking bones. The loops catch only SkeletonDataException; anything else
// thrown ends the test at that row. The tests share constants alone, so they can run in any order.
struct BadCase {
  const char* name;
  // A whole document or, in the skeleton table only, a fragment beginning with a quote, which the
  // test passes through Doc.
  const char* json;
  const char* message;  // a part of the message
};

// Written without the outer braces, so that Doc can put more members after it. The fragments refer
// to this bone by the name "root".
constexpr const char* kBone = R"("bones": [{"name": "root"}])";

// Doc of `"slots": []` gives `{"bones": [{"name": "root"}], "slots": []}`. An empty rest gets no
// comma, since JSON allows none before the closing brace.
std::string Doc(const std::string& rest) {
  return std::string("{") + kBone + (rest.empty() ? "" : ", ") + rest + "}";
}

// Each message is matched as a substring, so it may start in the middle of a place, as
// "rotate[1].time" does. Apart from its one fault a row should be readable, or another check may
// answer first. The short uvs, for example, hold 4 numbers, two pairs, for a mesh of three
// vertices, and the bad triangle uses index 3 where 0 to 2 exist.
const BadCase kBadSkeletons[] = {
    {"not json", "{\"bones\": [", "document: not JSON"},
    {"not an object", "[1, 2]", "document: must be an object"},
    {"no bones", "{}", "\"bones\" is missing"},
    {"empty bones", R"({"bones": []})", "at least one bone"},
    {"bone without name", R"({"bones": [{"x": 1}]})", "bones[0]: \"name\" is missing"},
    {"bone name not text", R"({"bones": [{"name": 3}]})", "bones[0].name: must be a string"},
    {"second root", R"({"bones": [{"name": "a"}, {"name": "b"}]})", "bones[1]: only the first bone"},
    {"parent after child",
     R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}, {"name": "c", "parent": "a"}]})",
     "bones[1].parent: \"c\" is not a bone listed before it"},
    {"duplicate bone", R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "a second bone \"a\""},
    {"bone number not number", R"({"bones": [{"name": "a", "rotation": "left"}]})",
     "bones[0].rotation: must be a number"},
    {"slot on unknown bone", R"("slots": [{"name": "s", "bone": "arm"}])",
     "slots[0].bone: \"arm\" is not a bone"},
    {"bad colour", R"("slots": [{"name": "s", "bone": "root", "color": "red"}])",
     "slots[0].color: colour \"red\""},
    {"skin on unknown slot", R"("skins": [{"name": "k", "attachments": {"nope": {}}}])",
     "\"nope\" is not a slot"},
    {"unknown attachment type",
     R"("slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "k", "attachments": {"s": {"a": {"type": "clip"}}}}])",
     "skins[0].attachments.s.a.type: \"clip\" is not an attachment type"},
    {"region without size",
     R"("slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "k", "attachments": {"s": {"a": {}}}}])",
     "a region needs a width and a height"},
    {"mesh uvs short",
     R"("slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "k", "attachments": {"s": {"m": {"type": "mesh",
        "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0], "triangles": [0, 1, 2]}}}}])",
     "m.uvs: must hold one u, v pair per vertex"},
    {"mesh triangle out of range",
     R"("slots": [{"name": "s", "bone": "root"}], "skins": [{"name": "k", "attachments": {"s": {"m": {"type": "mesh",
        "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3]}}}}])",
     "m.triangles: must index the mesh's vertices"},
    {"animation of unknown bone", R"("animations": {"a": {"bones": {"leg": {"rotate": [{"angle": 1}]}}}})",
     "animations.a.bones: \"leg\" is not a bone"},
    {"unknown bone timeline", R"("animations": {"a": {"bones": {"root": {"shear": [{"x": 1}]}}}})",
     "animations.a.bones.root.shear: \"shear\" is not a bone timeline"},
    {"keys out of order",
     R"("animations": {"a": {"bones": {"root": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})",
     "rotate[1].time: comes before the key ahead of it"},
    {"bad curve", R"("animations": {"a": {"bones": {"root": {"rotate": [{"curve": "wobbly"}]}}}})",
     "rotate[0].curve: must be"},
    {"bezier x outside", R"("animations": {"a": {"bones": {"root": {"rotate": [{"curve": [2, 0, 1, 1]}]}}}})",
     "bezier x values must lie in 0..1"},
    {"unknown event", R"("animations": {"a": {"events": [{"time": 0, "name": "boom"}]}})",
     "animations.a.events[0].name: \"boom\" is not an event"},
    {"empty timeline", R"("animations": {"a": {"bones": {"root": {"rotate": []}}}})", "has no keys"},
};

TEST(SkeletonJson, BadDocumentsAreRefusedWithThePlaceNamed) {
  for (const auto& c : kBadSkeletons) {
    SCOPED_TRACE(c.name);
    // Whole documents in the table start with a brace or a bracket, so a leading quote is enough
    // to mark a fragment.
    const std::string json = c.json[0] == '"' ? Doc(c.json) : c.json;
    try {
      SkeletonJson().Read(json);
      // Records the failure without leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << "read without complaint";
    } catch (const SkeletonDataException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// With a scale of 2 the lengths double, so the region's x goes from 1 to 2 and its height from 4
// to 8, while angles, uvs and key times stay as written.
TEST(SkeletonJson, ReadsAttachmentsScaledAndEventsWithTheirValues) {
  auto data = SkeletonJson(2).Read(Doc(R"(
    "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
    "skins": [{"name": "default", "attachments": {"s": {
      "r": {"x": 1, "y": -1, "width": 3, "height": 4, "rotation": 30},
      "m": {"type": "mesh", "path": "pics/m", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1],
            "triangles": [0, 1, 2], "width": 5, "height": 6}}}}],
    "animations": {"move": {"bones": {"root": {"translate": [{"time": 0.5, "x": 1, "y": 2}]}}}})"));
  auto skin = data->DefaultSkin();
  ASSERT_NE(skin, nullptr);
  // Slot "s" is the only one, hence index 0. The cast gives null for another kind of attachment,
  // so the assertion after it checks the type as well as the presence.
  auto* region = dynamic_cast<RegionAttachment*>(skin->GetAttachment(0, "r"));
  ASSERT_NE(region, nullptr);
  // The entry has no "path", so its own name stands in; the mesh below gives one and keeps it.
  EXPECT_EQ(region->path, "r");
  EXPECT_FLOAT_EQ(region->x, 2);
  EXPECT_FLOAT_EQ(region->height, 8);
  EXPECT_FLOAT_EQ(region->rotation, 30);  // angles are not lengths
  auto* mesh = dynamic_cast<MeshAttachment*>(skin->GetAttachment(0, "m"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->path, "pics/m");
  EXPECT_EQ(mesh->vertices, (std::vector<float>{0, 0, 2, 0, 0, 2}));
  EXPECT_EQ(mesh->uvs, (std::vector<float>{0, 0, 1, 0, 0, 1}));
  // The document states no hull; the expected 3 equals the number of vertices.
  EXPECT_EQ(mesh->hullLength, 3);
  // The only key is at 0.5, and an animation lasts until its last key.
  EXPECT_FLOAT_EQ(data->FindAnimation("move")->Duration(), 0.5f);
}

TEST(SkeletonAtlas, ReadsRegionsWithTheirPageRectangles) {
  auto atlas = Atlas::Read(R"({"pages": [
    {"name": "a.png", "width": 128, "height": 64, "regions": [
      {"name": "head", "x": 0, "y": 0, "width": 64, "height": 32},
      {"name": "arm", "x": 64, "y": 32, "width": 16, "height": 32, "rotate": true}]},
    {"name": "b.png", "width": 16, "height": 16, "regions": [{"name": "dot", "x": 8, "y": 8, "width": 8, "height": 8}]}
  ]})");
  ASSERT_EQ(atlas.Pages().size(), 2u);
  const auto* arm = atlas.FindRegion("arm");
  ASSERT_NE(arm, nullptr);
  // Turned: 32 across the page, 16 down it.
  EXPECT_FLOAT_EQ(arm->u, 0.5f);
  // The turned arm's width and height change places on the page: (64 + 32) / 128 = 0.75. Unswapped
  // it would be (64 + 16) / 128 = 0.625.
  EXPECT_FLOAT_EQ(arm->u2, 0.75f);
  EXPECT_FLOAT_EQ(arm->v, 0.5f);
  // (32 + 16) / 64, with the picture's width of 16 now running down the page.
  EXPECT_FLOAT_EQ(arm->v2, 0.75f);
  // Regions are found by name across the pages, and page is the index into Pages(), so the second
  // page is 1.
  EXPECT_EQ(atlas.FindRegion("dot")->page, 1);
  // An unknown name is an ordinary answer here, null rather than an exception.
  EXPECT_EQ(atlas.FindRegion("leg"), nullptr);
}

TEST(SkeletonAtlas, BadDocumentsAreRefused) {
  // These go to the reader as they stand, without Doc. In "outside page" the region ends at 4 + 8
  // = 12 on a page 8 wide; in "duplicate" the two regions lie apart, so only the name clashes.
  const BadCase cases[] = {
      {"not json", "{", "not JSON"},
      {"no pages", "{}", "\"pages\" array"},
      {"page without size", R"({"pages": [{"name": "a"}]})", "pages[0]: \"width\" is missing"},
      {"outside page", R"({"pages": [{"name": "a", "width": 8, "height": 8, "regions": [
          {"name": "r", "x": 4, "y": 0, "width": 8, "height": 8}]}]})",
       "pages[0].regions[0]: lies outside its page"},
      {"negative", R"({"pages": [{"name": "a", "width": 8, "height": 8, "regions": [
          {"name": "r", "x": -1, "y": 0, "width": 1, "height": 1}]}]})",
       "regions[0].x: must be a whole number"},
      {"duplicate", R"({"pages": [{"name": "a", "width": 8, "height": 8, "regions": [
          {"name": "r", "x": 0, "y": 0, "width": 1, "height": 1}, {"name": "r", "x": 1, "y": 0, "width": 1, "height": 1}]}]})",
       "a second region \"r\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Atlas::Read(c.json);
      ADD_FAILURE() << "read without complaint";
    } catch (const SkeletonDataException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(SkeletonJson, TheSharedFixtureReadsWhole) {
  auto data = skeleton_test::Arm();
  EXPECT_EQ(data->name, "arm");
  EXPECT_EQ(data->bones.size(), 3u);
  EXPECT_EQ(data->skins.size(), 2u);
  // The attachment timeline ends at 0.5, but the longest timelines run to 1 and set the duration.
  EXPECT_FLOAT_EQ(data->FindAnimation("swing")->Duration(), 1);
  // Both keys hold angle 0, so the length comes from the key times, not from any movement.
  EXPECT_FLOAT_EQ(data->FindAnimation("rest")->Duration(), 2);
}

}  // namespace
