// Exposes the input field, the drop-down, the masks and the layout components to scripts.
#include "engine/ui/Forms_lua.h"

#include <variant>

#include "engine/bundle/Texture2D.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent_lua.h"
#include "lua/Binding.h"

namespace engine {

namespace {

using Option = Dropdown::OptionData;
// What scripts pass to AddOptions: texts, sprites and option objects, mixed as they like.
using OptionItem = std::variant<std::string, std::shared_ptr<Sprite>, Option>;

// Brings a mixed script list into the one form Dropdown takes, keeping its order and length. A
// list of "Easy", a sprite and an option object gives an option with text and no image, one with
// an empty text and that image, and a copy of the object. An empty list gives an empty result.
std::vector<Option> ToOptions(const std::vector<OptionItem>& items) {
  std::vector<Option> out;
  for (const auto& item : items) {
    // get_if yields null when the variant holds another alternative, so the tests fall through in
    // turn. By the last branch only Option is left, which is why std::get can be used there
    // without a test; a new alternative in OptionItem needs its own branch before it.
    if (auto* text = std::get_if<std::string>(&item))
      out.push_back({*text, nullptr});
    else if (auto* sprite = std::get_if<std::shared_ptr<Sprite>>(&item))
      out.push_back({"", *sprite});
    else
      out.push_back(std::get<Option>(item));
  }
  return out;
}

// Lua strings are bytes, so the getter encodes the field's single code point as UTF-8;
// SetAsteriskText is the inverse. The value decides the length: below 0x80 one byte, below 0x800
// two, otherwise three.
std::string AsteriskText(const InputField& field) {
  char32_t c = field.asteriskChar();
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two bytes: the upper five bits go behind the 110 prefix and the lower six behind 10. U+00E9
    // becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Three bytes carry four, six and six bits. For U+25CF, 0x25CF >> 12 is 2, giving E2; the
    // middle six bits are 0x17, giving 97; the last six are 0x0F, giving 8F.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// Decodes the first UTF-8 character of the string and ignores what follows it, so "*#" sets the
// same character as "*". An empty string has no first byte to read and is reported to the script
// as an argument error.
void SetAsteriskText(InputField& field, const std::string& text) {
  if (text.empty()) throw lua::ArgError("asteriskChar takes a one-character string");
  // Plain char is signed on many platforms, where a lead byte such as 0xE2 would be negative and
  // fail the comparisons below. The cast keeps it at 226.
  auto b = static_cast<unsigned char>(text[0]);
  char32_t c = b;
  // The size test comes before text[1] and text[2] are read. Masking drops the UTF-8 prefixes: E2
  // 97 8F gives 0x2000 | 0x5C0 | 0x0F, which is U+25CF again.
  if (b >= 0xE0 && text.size() >= 3) {
    c = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(text[1]) & 0x3F) << 6) |
        (static_cast<unsigned char>(text[2]) & 0x3F);
  } else if (b >= 0xC0 && text.size() >= 2) {
    // C3 A9 gives (3 << 6) | 0x29, which is U+00E9.
    c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[1]) & 0x3F);
  }
  field.SetAsteriskChar(c);
}

// Binds the enums nested in InputField, then the class whose properties take and return them.
void BindInputField(lua_State* L) {
  // The quoted names are what scripts write, so they must stay stable even if the C++ enumerators
  // change.
  lua::Enum<InputField::ContentType>(L, "Engine.UI.InputField.ContentType")
      .Value("Standard", InputField::ContentType::Standard)
      .Value("Autocorrected", InputField::ContentType::Autocorrected)
      .Value("IntegerNumber", InputField::ContentType::IntegerNumber)
      .Value("DecimalNumber", InputField::ContentType::DecimalNumber)
      .Value("Alphanumeric", InputField::ContentType::Alphanumeric)
      .Value("Name", InputField::ContentType::Name)
      .Value("EmailAddress", InputField::ContentType::EmailAddress)
      .Value("Password", InputField::ContentType::Password)
      .Value("Pin", InputField::ContentType::Pin)
      .Value("Custom", InputField::ContentType::Custom);
  lua::Enum<InputField::LineType>(L, "Engine.UI.InputField.LineType")
      .Value("SingleLine", InputField::LineType::SingleLine)
      .Value("MultiLineSubmit", InputField::LineType::MultiLineSubmit)
      .Value("MultiLineNewline", InputField::LineType::MultiLineNewline);
  // Mind the spelling: this enum has "AutoCorrect" where ContentType has "Autocorrected".
  // "Standard" and "Password" occur in both, but as values of two distinct C++ enum types.
  lua::Enum<InputField::InputType>(L, "Engine.UI.InputField.InputType")
      .Value("Standard", InputField::InputType::Standard)
      .Value("AutoCorrect", InputField::InputType::AutoCorrect)
      .Value("Password", InputField::InputType::Password);
  lua::Enum<InputField::CharacterValidation>(L, "Engine.UI.InputField.CharacterValidation")
      .Value("None", InputField::CharacterValidation::None)
      .Value("Integer", InputField::CharacterValidation::Integer)
      .Value("Decimal", InputField::CharacterValidation::Decimal)
      .Value("Alphanumeric", InputField::CharacterValidation::Alphanumeric)
      .Value("Name", InputField::CharacterValidation::Name)
      .Value("EmailAddress", InputField::CharacterValidation::EmailAddress);
  // Properties given a single accessor, such as multiLine, isFocused and selectedText, have no
  // setter bound. The event properties spell out a reference return type because a lambda without
  // one would return the event by value, and listeners added to a copy would never reach the
  // field. asteriskChar goes through the two converters above, so scripts see a string and not a
  // number.
  lua::Class<InputField>(L, "Engine.UI.InputField")
      .Base<Selectable>()
      .Property("text", &InputField::text, [](InputField& f, std::string v) { f.SetText(v); })
      .Property("textComponent", &InputField::textComponent,
                [](InputField& f, std::shared_ptr<Text> t) { f.SetTextComponent(t); })
      .Property("placeholder", &InputField::placeholder,
                [](InputField& f, std::shared_ptr<Graphic> g) { f.SetPlaceholder(g); })
      .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
      .Property("contentType", &InputField::contentType, &InputField::SetContentType)
      .Property("lineType", &InputField::lineType, &InputField::SetLineType)
      .Property("inputType", &InputField::inputType, &InputField::SetInputType)
      .Property("characterValidation", &InputField::characterValidation, &InputField::SetCharacterValidation)
      .Property("asteriskChar", &AsteriskText, &SetAsteriskText)
      .Property("readOnly", &InputField::readOnly, &InputField::SetReadOnly)
      .Property("multiLine", &InputField::multiLine)
      .Property("isFocused", &InputField::isFocused)
      .Property("wasCanceled", &InputField::wasCanceled)
      .Property("caretPosition", &InputField::caretPosition, &InputField::SetCaretPosition)
      .Property("selectionAnchorPosition", &InputField::selectionAnchorPosition,
                &InputField::SetSelectionAnchorPosition)
      .Property("selectionFocusPosition", &InputField::selectionFocusPosition,
                &InputField::SetSelectionFocusPosition)
      .Property("selectedText", &InputField::selectedText)
      .Property("onValueChanged",
                [](InputField& f) -> InputField::StringEvent& { return f.onValueChanged(); })
      .Property("onEndEdit", [](InputField& f) -> InputField::StringEvent& { return f.onEndEdit(); })
      .Property("onSubmit", [](InputField& f) -> InputField::StringEvent& { return f.onSubmit(); })
      .Method("SetTextWithoutNotify", [](InputField& f, std::string v) { f.SetTextWithoutNotify(v); })
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField)
      .Method("MoveTextStart", &InputField::MoveTextStart)
      .Method("MoveTextEnd", &InputField::MoveTextEnd)
      .Method("ForceLabelUpdate", &InputField::ForceLabelUpdate);
}

// Option objects come first, then the items of the opened list, then the drop-down itself, whose
// options can be built from the first.
void BindDropdown(lua_State* L) {
  lua::Class<Option>(L, "Engine.UI.Dropdown.OptionData")
      .Field("text", &Option::text)
      .Field("image", &Option::image)
      .Function("New", [](std::optional<std::string> text, std::shared_ptr<Sprite> image) {
        // An absent text becomes an empty string, so Option::text always has a value here. The
        // sprite pointer is moved, as the lambda owns its parameter.
        return Option{text.value_or(""), std::move(image)};
      });
  lua::Class<DropdownItem>(L, "Engine.UI.DropdownItem")
      .Base<Selectable>()
      .Property("index", &DropdownItem::index)
      .Property("dropdown", &DropdownItem::dropdown)
      .Property("isCurrent", &DropdownItem::isCurrent);
  // Both ways of supplying options, assigning the options property and calling AddOptions, pass
  // through ToOptions, so they accept the same mixed lists. The script name "template" maps to
  // templateRect because template is a reserved word in C++. IsExpanded is bound as a method, not
  // a property, so scripts have to call it.
  lua::Class<Dropdown>(L, "Engine.UI.Dropdown")
      .Base<Selectable>()
      .Property("options", &Dropdown::options,
                [](Dropdown& d, std::vector<OptionItem> items) { d.SetOptions(ToOptions(items)); })
      .Property("value", &Dropdown::value, &Dropdown::SetValue)
      .Property("template", &Dropdown::templateRect, &Dropdown::SetTemplate)
      .Property("captionText", &Dropdown::captionText, &Dropdown::SetCaptionText)
      .Property("captionImage", &Dropdown::captionImage, &Dropdown::SetCaptionImage)
      .Property("itemText", &Dropdown::itemText, &Dropdown::SetItemText)
      .Property("itemImage", &Dropdown::itemImage, &Dropdown::SetItemImage)
      .Property("onValueChanged", [](Dropdown& d) -> Dropdown::DropdownEvent& { return d.onValueChanged(); })
      .Property("items", &Dropdown::items)
      .Method("AddOptions",
              [](Dropdown& d, std::vector<OptionItem> items) { d.AddOptions(ToOptions(items)); })
      .Method("ClearOptions", &Dropdown::ClearOptions)
      .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
      .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
      .Method("Show", &Dropdown::Show)
      .Method("Hide", &Dropdown::Hide)
      .Method("IsExpanded", &Dropdown::IsExpanded);
}

void BindMasks(lua_State* L) {
  // Scripts pass just the point to IsRaycastLocationValid; the lambda fills the second C++
  // parameter with nullptr. MaskEnabled is a method here, while showMaskGraphic is a property.
  lua::Class<Mask>(L, "Engine.UI.Mask")
      .Base<Behaviour>()
      .Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::SetShowMaskGraphic)
      .Property("graphic", &Mask::graphic)
      .Method("MaskEnabled", &Mask::MaskEnabled)
      .Method("IsRaycastLocationValid",
              [](Mask& m, Vector2 point) { return m.IsRaycastLocationValid(point, nullptr); });
  // Follows the same one-argument form of IsRaycastLocationValid as Mask, so scripts can treat
  // both kinds alike. canvasRect has no setter; padding is the only value scripts can assign
  // through this binding.
  lua::Class<RectMask2D>(L, "Engine.UI.RectMask2D")
      .Base<Behaviour>()
      .Property("padding", &RectMask2D::padding, &RectMask2D::SetPadding)
      .Property("canvasRect", &RectMask2D::canvasRect)
      .Method("IsRaycastLocationValid",
              [](RectMask2D& m, Vector2 point) { return m.IsRaycastLocationValid(point, nullptr); });
}

// Goes from base to derived: LayoutGroup is bound before the groups that name it in Base, and
// HorizontalOrVerticalLayoutGroup before its two concrete forms. Keep that order when adding a
// group.
void BindLayout(lua_State* L) {
  lua::Class<RectOffset>(L, "Engine.RectOffset")
      .Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom)
      .Property("horizontal", &RectOffset::horizontal)
      .Property("vertical", &RectOffset::vertical)
      .Function("New", [](std::optional<int> left, std::optional<int> right, std::optional<int> top,
                          std::optional<int> bottom) {
        // The argument order is left, right, top, bottom, and each one left out counts as 0:
        // New(4, nil, 2) gives left 4, right 0, top 2, bottom 0.
        return RectOffset{left.value_or(0), right.value_or(0), top.value_or(0), bottom.value_or(0)};
      });

  // Holds what the row, column and grid groups share, so they don't bind it again. The min,
  // preferred and flexible sizes have getters only, unlike the properties of the same names on
  // LayoutElement below.
  lua::Class<LayoutGroup>(L, "Engine.UI.LayoutGroup")
      .Base<Behaviour>()
      .Property("padding", &LayoutGroup::padding, &LayoutGroup::SetPadding)
      .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment)
      .Property("minWidth", &LayoutGroup::minWidth)
      .Property("preferredWidth", &LayoutGroup::preferredWidth)
      .Property("flexibleWidth", &LayoutGroup::flexibleWidth)
      .Property("minHeight", &LayoutGroup::minHeight)
      .Property("preferredHeight", &LayoutGroup::preferredHeight)
      .Property("flexibleHeight", &LayoutGroup::flexibleHeight);
  using HV = HorizontalOrVerticalLayoutGroup;
  lua::Class<HV>(L, "Engine.UI.HorizontalOrVerticalLayoutGroup")
      .Base<LayoutGroup>()
      .Property("spacing", &HV::spacing, &HV::SetSpacing)
      .Property("childForceExpandWidth", &HV::childForceExpandWidth, &HV::SetChildForceExpandWidth)
      .Property("childForceExpandHeight", &HV::childForceExpandHeight, &HV::SetChildForceExpandHeight)
      .Property("childControlWidth", &HV::childControlWidth, &HV::SetChildControlWidth)
      .Property("childControlHeight", &HV::childControlHeight, &HV::SetChildControlHeight)
      .Property("reverseArrangement", &HV::reverseArrangement, &HV::SetReverseArrangement);
  // The two concrete groups add no members of their own to the script side; everything they offer
  // comes through the HV and LayoutGroup bases.
  lua::Class<HorizontalLayoutGroup>(L, "Engine.UI.HorizontalLayoutGroup").Base<HV>();
  lua::Class<VerticalLayoutGroup>(L, "Engine.UI.VerticalLayoutGroup").Base<HV>();

  using Grid = GridLayoutGroup;
  lua::Enum<Grid::Corner>(L, "Engine.UI.GridLayoutGroup.Corner")
      .Value("UpperLeft", Grid::Corner::UpperLeft)
      .Value("UpperRight", Grid::Corner::UpperRight)
      .Value("LowerLeft", Grid::Corner::LowerLeft)
      .Value("LowerRight", Grid::Corner::LowerRight);
  lua::Enum<Grid::Axis>(L, "Engine.UI.GridLayoutGroup.Axis")
      .Value("Horizontal", Grid::Axis::Horizontal)
      .Value("Vertical", Grid::Axis::Vertical);
  lua::Enum<Grid::Constraint>(L, "Engine.UI.GridLayoutGroup.Constraint")
      .Value("Flexible", Grid::Constraint::Flexible)
      .Value("FixedColumnCount", Grid::Constraint::FixedColumnCount)
      .Value("FixedRowCount", Grid::Constraint::FixedRowCount);
  // spacing is bound here and again on HV, not on LayoutGroup, because each class has its own
  // accessors for it.
  lua::Class<Grid>(L, "Engine.UI.GridLayoutGroup")
      .Base<LayoutGroup>()
      .Property("startCorner", &Grid::startCorner, &Grid::SetStartCorner)
      .Property("startAxis", &Grid::startAxis, &Grid::SetStartAxis)
      .Property("cellSize", &Grid::cellSize, &Grid::SetCellSize)
      .Property("spacing", &Grid::spacing, &Grid::SetSpacing)
      .Property("constraint", &Grid::constraint, &Grid::SetConstraint)
      .Property("constraintCount", &Grid::constraintCount, &Grid::SetConstraintCount);

  lua::Enum<ContentSizeFitter::FitMode>(L, "Engine.UI.ContentSizeFitter.FitMode")
      .Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
      .Value("MinSize", ContentSizeFitter::FitMode::MinSize)
      .Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize);
  lua::Class<ContentSizeFitter>(L, "Engine.UI.ContentSizeFitter")
      .Base<Behaviour>()
      .Property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit)
      .Property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit);

  // Here the sizes can be written as well as read, so a script can set the values of a single
  // element.
  lua::Class<LayoutElement>(L, "Engine.UI.LayoutElement")
      .Base<Behaviour>()
      .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
      .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
      .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
      .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
      .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
      .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
      .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
      .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);

  // Bound with Function and not Method: scripts call these on the class itself, without a
  // LayoutRebuilder object.
  lua::Class<LayoutRebuilder>(L, "Engine.UI.LayoutRebuilder")
      .Function("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild)
      .Function("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate);
  // Builds the script wrapper for each of the three size queries, which share one signature, so
  // the null check is written once. The inner lambda captures read by value because it outlives
  // this call; a reference to the parameter would dangle.
  auto size = [](float (*read)(const RectTransform&, int)) {
    return [read](std::shared_ptr<RectTransform> rect, int axis) {
      // The check has to precede *rect, since the C++ functions take a reference and cannot be
      // handed a missing object. The script gets an argument error instead.
      if (IsNull(rect)) throw lua::ArgError("LayoutUtility needs a RectTransform");
      return read(*rect, axis);
    };
  };
  lua::Class<LayoutUtility>(L, "Engine.UI.LayoutUtility")
      .Function("GetMinSize", size(&LayoutUtility::GetMinSize))
      .Function("GetPreferredSize", size(&LayoutUtility::GetPreferredSize))
      .Function("GetFlexibleSize", size(&LayoutUtility::GetFlexibleSize));
}

}  // namespace

// Binds the two event types first, since the widget classes bound after them return such events
// from their properties.
void RegisterFormsLua(lua_State* L) {
  // One binding serves onValueChanged, onEndEdit and onSubmit of the input field, which all return
  // StringEvent. The second template argument is the value type that goes with the event: a string
  // here, an int for the drop-down's event.
  BindUIEventLua<InputField::StringEvent, std::string>(L, "Engine.UI.StringEvent");
  BindUIEventLua<Dropdown::DropdownEvent, int>(L, "Engine.UI.IntEvent");
  BindInputField(L);
  BindDropdown(L);
  BindMasks(L);
  BindLayout(L);
}

}  // namespace engine
