// The text components of this folder by type name, so that object templates
// stored as data can make them and set their fields.
#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "ui/BXText.h"
#include "ui/RichText.h"
#include "ui/TextWidgets.h"
#include "ui/UIMeshEffects.h"

namespace bx {

namespace {

using engine::ComponentRegistry;

template <class T, class V>
void Plain(const std::string& type, const std::string& name, V T::*member) {
    ComponentRegistry::AddField(
        type, name, [member](engine::Component& c, const nlohmann::json& j) { static_cast<T&>(c).*member = j.get<V>(); },
        [member](const engine::Component& c) { return nlohmann::json(static_cast<const T&>(c).*member); });
}

// Colours as [r, g, b, a].
template <class T>
void Colour(const std::string& type, const std::string& name, engine::Color T::*member) {
    ComponentRegistry::AddField(
        type, name,
        [member](engine::Component& c, const nlohmann::json& j) {
            auto v = j.get<std::vector<float>>();
            v.resize(4, 1.0f);
            static_cast<T&>(c).*member = {v[0], v[1], v[2], v[3]};
        },
        [member](const engine::Component& c) {
            engine::Color v = static_cast<const T&>(c).*member;
            return nlohmann::json::array({v.r, v.g, v.b, v.a});
        });
}

// The engine text's own fields under a text type's name.
template <class T>
void TextFields(const std::string& type) {
    ComponentRegistry::Register<T>(type);
    Plain<engine::ui::Text>(type, "text", &engine::ui::Text::text);
    Plain<engine::ui::Text>(type, "fontSize", &engine::ui::Text::fontSize);
    Plain<engine::ui::Text>(type, "supportRichText", &engine::ui::Text::supportRichText);
    Plain<engine::ui::Graphic>(type, "raycastTarget", &engine::ui::Graphic::raycastTarget);
    Colour<engine::ui::Text>(type, "color", &engine::ui::Text::color);
    engine::ui::RegisterTextLayoutFields(type);
}

const bool kRegistered = [] {
    TextFields<BXText>("BXText");
    Plain<BXText>("BXText", "Ver", &BXText::Ver);
    Plain<BXText>("BXText", "Localize", &BXText::Localize);
    Plain<BXText>("BXText", "IsArabicMix", &BXText::IsArabicMix);
    Plain<BXText>("BXText", "ArabicAlignRight", &BXText::ArabicAlignRight);
    Plain<BXText>("BXText", "ShowCoord", &BXText::ShowCoord);
    Plain<BXText>("BXText", "ShowUnderline", &BXText::ShowUnderline);
    Colour<BXText>("BXText", "CoordColor", &BXText::CoordColor);

    TextFields<Velm::UI::RichText>("RichText");
    // The rich text's own text is parsed when it is set.
    ComponentRegistry::AddField(
        "RichText", "content",
        [](engine::Component& c, const nlohmann::json& j) {
            static_cast<Velm::UI::RichText&>(c).set_text(j.get<std::string>());
        },
        [](const engine::Component& c) { return nlohmann::json(static_cast<const Velm::UI::RichText&>(c).text()); });

    TextFields<Text4Coord>("Text4Coord");
    Colour<Text4Coord>("Text4Coord", "m_CoordColor", &Text4Coord::m_CoordColor);

    ComponentRegistry::Register<SubTitle>("SubTitle");
    Plain<SubTitle>("SubTitle", "_interval", &SubTitle::_interval);
    Plain<SubTitle>("SubTitle", "_waitTime", &SubTitle::_waitTime);
    ComponentRegistry::Register<InputFieldLimit>("InputFieldLimit");
    Plain<InputFieldLimit>("InputFieldLimit", "_charLimit", &InputFieldLimit::_charLimit);
    Plain<InputFieldLimit>("InputFieldLimit", "_emojiFileter", &InputFieldLimit::_emojiFileter);
    ComponentRegistry::Register<TouchKeyboardInputField>("TouchKeyboardInputField");
    ComponentRegistry::Register<ContinuousSlider>("ContinuousSlider");
    Plain<ContinuousSlider>("ContinuousSlider", "m_MaxTime", &ContinuousSlider::m_MaxTime);
    Plain<ContinuousSlider>("ContinuousSlider", "m_Easing", &ContinuousSlider::m_Easing);
    Plain<ContinuousSlider>("ContinuousSlider", "m_JumpOnEnable", &ContinuousSlider::m_JumpOnEnable);
    Plain<ContinuousSlider>("ContinuousSlider", "m_MinDelta", &ContinuousSlider::m_MinDelta);

    ComponentRegistry::Register<EffectTextGradient>("EffectTextGradient");
    Colour<EffectTextGradient>("EffectTextGradient", "colorTop", &EffectTextGradient::colorTop);
    Colour<EffectTextGradient>("EffectTextGradient", "colorBottom", &EffectTextGradient::colorBottom);
    ComponentRegistry::Register<UIMirror>("UIMirror");
    ComponentRegistry::AddField(
        "UIMirror", "_mirrorType",
        [](engine::Component& c, const nlohmann::json& j) {
            static_cast<UIMirror&>(c)._mirrorType = static_cast<UIMirror::MirrorType>(j.get<int>());
        },
        [](const engine::Component& c) { return nlohmann::json(static_cast<int>(static_cast<const UIMirror&>(c)._mirrorType)); });
    ComponentRegistry::Register<TextSpace>("TextSpace");
    ComponentRegistry::AddField(
        "TextSpace", "_textSpacing",
        [](engine::Component& c, const nlohmann::json& j) { static_cast<TextSpace&>(c).set_textSpacing(j.get<float>()); },
        [](const engine::Component& c) { return nlohmann::json(static_cast<const TextSpace&>(c).textSpacing()); });
    ComponentRegistry::Register<ShaderOutLine>("ShaderOutLine");
    Colour<engine::ui::Shadow>("ShaderOutLine", "effectColor", &engine::ui::Shadow::effectColor);
    ComponentRegistry::Register<UIPolygon>("UIPolygon");
    ComponentRegistry::Register<EmptyImage>("EmptyImage");
    ComponentRegistry::Register<UIDepth>("UIDepth");
    Plain<UIDepth>("UIDepth", "order", &UIDepth::order);
    Plain<UIDepth>("UIDepth", "isUI", &UIDepth::isUI);
    return true;
}();

}  // namespace

}  // namespace bx
