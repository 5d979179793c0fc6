// The automatic layout over GUI: controls take no rectangle but stack inside the enclosing group
// (vertical at the top level, in a window or an area), sized from their content and options.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/imgui/GUIContent.h"
#include "engine/imgui/GUILayoutOption.h"
#include "engine/imgui/GUIStyle.h"

namespace engine {

class GUILayout {
 public:
  using Options = std::vector<GUILayoutOption>;
  using StylePtr = std::shared_ptr<GUIStyle>;

  static void Label(const GUIContent& content, const StylePtr& style = nullptr, const Options& options = {});
  static void Box(const GUIContent& content, const StylePtr& style = nullptr, const Options& options = {});
  static bool Button(const GUIContent& content, const StylePtr& style = nullptr, const Options& options = {});
  static bool Toggle(bool value, const GUIContent& content, const StylePtr& style = nullptr,
                     const Options& options = {});
  static int Toolbar(int selected, const std::vector<std::string>& texts, const StylePtr& style = nullptr,
                     const Options& options = {});
  // Fixed room, and room that takes what is left along the group.
  static void Space(float pixels);
  static void FlexibleSpace();

  static void BeginHorizontal(const StylePtr& style = nullptr, const Options& options = {});
  static void EndHorizontal();
  static void BeginVertical(const StylePtr& style = nullptr, const Options& options = {});
  static void EndVertical();
  // A fixed rectangle with its own vertical layout inside.
  static void BeginArea(const Rect& screenRect);
  static void EndArea();
  static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal = false,
                                 bool alwaysShowVertical = false, const Options& options = {});
  static void EndScrollView();
  // A window whose content is laid out; it grows when its content needs more than `rect`.
  static Rect Window(int id, const Rect& rect, std::function<void(int)> func, const std::string& title,
                     const StylePtr& style = nullptr, const Options& options = {});

  static GUILayoutOption Width(float w) { return {GUILayoutOption::Type::FixedWidth, w}; }
  static GUILayoutOption Height(float h) { return {GUILayoutOption::Type::FixedHeight, h}; }
  static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Type::MinWidth, w}; }
  static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Type::MaxWidth, w}; }
  static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Type::MinHeight, h}; }
  static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Type::MaxHeight, h}; }
  static GUILayoutOption ExpandWidth(bool on) {
    return {GUILayoutOption::Type::StretchWidth, on ? 1.0f : 0.0f};
  }
  static GUILayoutOption ExpandHeight(bool on) {
    return {GUILayoutOption::Type::StretchHeight, on ? 1.0f : 0.0f};
  }
};

}  // namespace engine
