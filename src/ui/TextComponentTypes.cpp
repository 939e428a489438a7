// The text components of this folder by type name, so that object templates
// stored as data can make them and set their fields.
#include "engine/ComponentRegistry.h"
#include "engine/JsonValue.h"
#include "ui/BXText.h"
#include "ui/RichText.h"
#include "ui/TextWidgets.h"
#include "ui/UIMeshEffects.h"

namespace bx {

namespace {

using engine::ComponentRegistry;
using engine::FieldValue;

// A field read and written through a component's accessors.
template <class T, class V, class Get, class Set>
void Property(const std::string& type, const std::string& name, Get get, Set set) {
    // Registers a setter and a getter under the type and field name. Both cast the component to T
    // without a check, so the name must be one whose components really are T. Use this instead of
    // a plain member registration when a write has to go through a setter or the value needs
    // converting.
    ComponentRegistry::AddField(
        type, name,
        [set](engine::Component& c, const FieldValue& v) {
            // Starts from V's zero or empty value, so the setter never receives an uninitialised
            // one.
            V value{};
            ComponentRegistry::Read(v, value);
            set(static_cast<T&>(c), value);
        },
        [get](const engine::Component& c, FieldValue& out) { ComponentRegistry::Write(out, get(static_cast<const T&>(c))); });
}

// The engine text's own fields under a text type's name.
template <class T>
void TextFields(const std::string& type) {
    // The members below belong to the engine's base classes, but they are listed under the name
    // passed in. Each text type therefore needs its own call, and fields of its own are added
    // after it.
    ComponentRegistry::Register<T>(type);
    ComponentRegistry::Field(&engine::ui::Text::text, type, "text");
    ComponentRegistry::Field(&engine::ui::Text::fontSize, type, "fontSize");
    ComponentRegistry::Field(&engine::ui::Text::supportRichText, type, "supportRichText");
    ComponentRegistry::Field(&engine::ui::Graphic::raycastTarget, type, "raycastTarget");
    ComponentRegistry::Field(&engine::ui::Graphic::color, type, "color");
    engine::ui::RegisterTextLayoutFields(type);
}

// The initialiser of this constant does the registration, so it runs during static initialisation
// and needs no call from elsewhere. The strings are the keys that stored templates use: renaming a
// C++ member is harmless to them, while changing a string breaks the templates that contain it.
const bool kRegistered = [] {
    TextFields<BXText>("BXText");
    ComponentRegistry::Field(&BXText::Ver, "BXText", "Ver");
    ComponentRegistry::Field(&BXText::Localize, "BXText", "Localize");
    ComponentRegistry::Field(&BXText::IsArabicMix, "BXText", "IsArabicMix");
    ComponentRegistry::Field(&BXText::ArabicAlignRight, "BXText", "ArabicAlignRight");
    ComponentRegistry::Field(&BXText::ShowCoord, "BXText", "ShowCoord");
    ComponentRegistry::Field(&BXText::ShowUnderline, "BXText", "ShowUnderline");
    ComponentRegistry::Field(&BXText::CoordColor, "BXText", "CoordColor");

    // The type lives in a nested namespace but is registered under its short name. It gets the
    // engine's plain "text" field from the helper and, separately, "content", which goes through
    // set_text.
    TextFields<Velm::UI::RichText>("RichText");
    // The rich text's own text is parsed when it is set.
    Property<Velm::UI::RichText, std::string>(
        "RichText", "content", [](const Velm::UI::RichText& r) { return r.text(); },
        [](Velm::UI::RichText& r, const std::string& v) { r.set_text(v); });

    TextFields<Text4Coord>("Text4Coord");
    ComponentRegistry::Field(&Text4Coord::m_CoordColor, "Text4Coord", "m_CoordColor");

    ComponentRegistry::Register<SubTitle>("SubTitle");
    ComponentRegistry::Field(&SubTitle::_text, "SubTitle", "_text");
    ComponentRegistry::Field(&SubTitle::_interval, "SubTitle", "_interval");
    ComponentRegistry::Field(&SubTitle::_waitTime, "SubTitle", "_waitTime");
    ComponentRegistry::Register<InputFieldLimit>("InputFieldLimit");
    ComponentRegistry::Field(&InputFieldLimit::_charLimit, "InputFieldLimit", "_charLimit");
    // The key repeats the member's spelling exactly, and stored data has to use the same spelling.
    ComponentRegistry::Field(&InputFieldLimit::_emojiFileter, "InputFieldLimit", "_emojiFileter");
    // Registered by name alone: templates can create it, but no fields are listed for it here.
    ComponentRegistry::Register<TouchKeyboardInputField>("TouchKeyboardInputField");
    ComponentRegistry::Register<ContinuousSlider>("ContinuousSlider");
    ComponentRegistry::Field(&ContinuousSlider::m_MaxTime, "ContinuousSlider", "m_MaxTime");
    ComponentRegistry::Field(&ContinuousSlider::m_Easing, "ContinuousSlider", "m_Easing");
    ComponentRegistry::Field(&ContinuousSlider::m_JumpOnEnable, "ContinuousSlider", "m_JumpOnEnable");
    ComponentRegistry::Field(&ContinuousSlider::m_MinDelta, "ContinuousSlider", "m_MinDelta");

    ComponentRegistry::Register<EffectTextGradient>("EffectTextGradient");
    ComponentRegistry::Field(&EffectTextGradient::colorTop, "EffectTextGradient", "colorTop");
    ComponentRegistry::Field(&EffectTextGradient::colorBottom, "EffectTextGradient", "colorBottom");
    ComponentRegistry::Register<UIMirror>("UIMirror");
    // The enum travels as a 32-bit integer. The number is cast back without a range check, so
    // templates must hold a value that MirrorType defines, and renumbering the enum changes what
    // existing templates mean.
    Property<UIMirror, int32_t>(
        "UIMirror", "_mirrorType", [](const UIMirror& m) { return static_cast<int32_t>(m._mirrorType); },
        [](UIMirror& m, int32_t v) { m._mirrorType = static_cast<UIMirror::MirrorType>(v); });
    ComponentRegistry::Register<TextSpace>("TextSpace");
    // Goes through the accessors, so a spacing loaded from a template takes the same path as one
    // set by code.
    Property<TextSpace, float>(
        "TextSpace", "_textSpacing", [](const TextSpace& t) { return t.textSpacing(); },
        [](TextSpace& t, float v) { t.set_textSpacing(v); });
    ComponentRegistry::Register<ShaderOutLine>("ShaderOutLine");
    // Both fields are members of the engine's Shadow base, listed here under the derived type's
    // name.
    ComponentRegistry::Field(&engine::ui::Shadow::effectColor, "ShaderOutLine", "effectColor");
    ComponentRegistry::Field(&engine::ui::Shadow::effectDistance, "ShaderOutLine", "effectDistance");
    ComponentRegistry::Register<UIPolygon>("UIPolygon");
    ComponentRegistry::Register<EmptyImage>("EmptyImage");
    ComponentRegistry::Register<UIDepth>("UIDepth");
    ComponentRegistry::Field(&UIDepth::order, "UIDepth", "order");
    ComponentRegistry::Field(&UIDepth::isUI, "UIDepth", "isUI");
    return true;
}();

}  // namespace

}  // namespace bx
