#pragma once
// Velm::UI::RichText ("UI/Velm/RichText"): a text label whose text carries
// effect tags (RichTextTagParser.h). Setting the text parses it: the engine
// lays out the parsed text, and one effect component (TextEffect.h) per
// effect tag rewrites the laid-out quads of its characters at every mesh
// population, in ascending priority.
//
// Effect components stay on the object: a new text reuses disabled ones of
// the same kind before it adds more, and effects are never destroyed by the
// text. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/UI.h"
#include "ui/RichTextTagParser.h"

namespace bx::Velm::UI {

class TextEffect;

class RichText : public engine::ui::Text, public engine::IPointerClickHandler {
public:
    struct SpriteGroup {
        std::string name;
        std::vector<engine::Ref<engine::Sprite>> sprites;
    };
    using TextLinkEvent = engine::UIEvent<const std::string&>;

    // The groups set in the editor (read by OnAfterDeserialize) and added at
    // run time.
    std::vector<SpriteGroup> m_SpriteGroups;

    // The text with its tags; while the engine lays the label out, the
    // parsed text.
    const std::string& text() const { return m_GeometryUpdating ? Text::text : m_Content; }
    // A new text is parsed at once; the same text again does nothing; an
    // empty one clears the parsed text and disables every effect.
    void set_text(const std::string& value);
    // The parsed text the engine lays out.
    const std::string& parsedText() const { return Text::text; }
    // Whether the last parse succeeded (the engine's rich text is on).
    bool parsed() const { return supportRichText; }

    TextLinkEvent& onLink() { return m_OnLink; }
    void set_onLink(TextLinkEvent e) { m_OnLink = std::move(e); }
    // Run on every click on the text, link or not.
    void SetEmptyClick(engine::Action click) { onEmptyClickAction = std::move(click); }

    // The group of that name, or null (a later group of one name wins).
    const SpriteGroup* GetSpriteGroup(const std::string& name) const;
    void SetSpriteGroup(SpriteGroup group);

    // An effect over the parsed characters [begin, end]: a disabled one of
    // that kind, taken from the last kept, or a new component.
    TextEffect* AddEffect(TextEffectKind type, int begin, int end, const std::string& param, int priority);
    // Parses the text again.
    void UpdateText();
    // The effects of the current text.
    std::vector<TextEffect*> usedEffects() const;

    void OnPointerClick(engine::PointerEventData& eventData) override;
    // Serialization callbacks: after reading, the groups are mapped by name.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    // The parsed text in UTF-16 units, as the effects index it.
    const std::u16string& parsedUnits() const { return _parsedUnits; }

protected:
    void Awake() override;
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    std::string m_Content;
    std::vector<engine::Ref<TextEffect>> m_UsedEffects;
    std::vector<engine::Ref<TextEffect>> m_UnusedEffects;
    std::map<std::string, size_t> m_SpriteGroupDict;
    engine::Action onEmptyClickAction;
    TextLinkEvent m_OnLink;
    bool m_GeometryUpdating = false;
    std::u16string _parsedUnits;
};

}  // namespace bx::Velm::UI
