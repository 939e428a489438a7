/*
 * Turns a tagged text into the text the engine lays out plus effect components that rewrite its
 * mesh. A new text goes through UpdateText, which parses it and has AddEffect take back old
 * components or add new ones. When the mesh is populated, the base class lays out the parsed text
 * first, and only then do the effects change the vertices. Sprite groups live in a list with an
 * index by name beside it.
 */
#include "ui/RichText.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Utf16.h"
#include "ui/TextEffects.h"

namespace bx::Velm::UI {

namespace {

TextEffect* MakeEffect(engine::GameObject* object, TextEffectKind type) {
    switch (type) {
        case TextEffectKind::Link: return object->AddComponent<Link>();
        case TextEffectKind::Colour: return object->AddComponent<Colour>();
        case TextEffectKind::Gradient: return object->AddComponent<Gradient>();
        case TextEffectKind::Emoji: return object->AddComponent<Emoji>();
        case TextEffectKind::Strike: return object->AddComponent<Strike>();
        case TextEffectKind::Underline: return object->AddComponent<Underline>();
        case TextEffectKind::Wobbly: return object->AddComponent<Wobbly>();
        case TextEffectKind::None: break;
    }
    return nullptr;
}

}  // namespace

void RichText::Awake() {
    Text::Awake();
    OnAfterDeserialize();
}

void RichText::set_text(const std::string& value) {
    if (!value.empty() && value != m_Content) {
        m_Content = value;
        SetVerticesDirty();
        SetLayoutDirty();
        UpdateText();
    } else if (value.empty() && !m_Content.empty()) {
        m_Content.clear();
        SetVerticesDirty();
        UpdateText();
    }
}

void RichText::UpdateText() {
    // The old effects go to the unused list first, so that AddEffect can take them back for the
    // new text; those still there at the end are disabled.
    for (auto& e : m_UsedEffects) m_UnusedEffects.push_back(e);
    m_UsedEffects.clear();
    std::u16string parsed;
    if (!m_Content.empty()) {
        std::u16string source = engine::ToUtf16(m_Content);
        std::vector<TagParser::Effect> effects;
        bool ok = TagParser::ParseText(source, parsed, effects);
        // The engine's own tags are read only when the whole text parsed.
        supportRichText = ok;
        for (auto& e : effects) AddEffect(e.type, e.begin, e.end, engine::ToUtf8(e.param), e.priority);
    }
    _parsedUnits = std::move(parsed);
    Text::text = engine::ToUtf8(_parsedUnits);
    for (auto& e : m_UnusedEffects)
        if (e && e->enabled()) e->set_enabled(false);
}

TextEffect* RichText::AddEffect(TextEffectKind type, int begin, int end, const std::string& param, int priority) {
    TextEffect* effect = nullptr;
    // Null entries are passed over. A match leaves the unused list, so the last loop of UpdateText
    // does not disable it again.
    for (size_t i = m_UnusedEffects.size(); i-- > 0;) {
        TextEffect* candidate = m_UnusedEffects[i].Get();
        if (candidate && candidate->kind() == type) {
            effect = candidate;
            m_UnusedEffects.erase(m_UnusedEffects.begin() + static_cast<long>(i));
            effect->set_enabled(true);
            break;
        }
    }
    if (!effect) effect = MakeEffect(gameObject(), type);
    if (!effect) return nullptr;
    effect->Set(begin, end, param, priority);
    m_UsedEffects.emplace_back(effect);
    return effect;
}

std::vector<TextEffect*> RichText::usedEffects() const {
    std::vector<TextEffect*> out;
    for (auto& e : m_UsedEffects)
        if (e) out.push_back(e.Get());
    return out;
}

// The pointer reaches into m_SpriteGroups, so it holds only until that list changes.
const RichText::SpriteGroup* RichText::GetSpriteGroup(const std::string& name) const {
    auto it = m_SpriteGroupDict.find(name);
    return it == m_SpriteGroupDict.end() ? nullptr : &m_SpriteGroups[it->second];
}

void RichText::SetSpriteGroup(SpriteGroup group) {
    m_SpriteGroups.push_back(std::move(group));
    // The dictionary stores an index, not a pointer, because push_back may move the groups.
    m_SpriteGroupDict[m_SpriteGroups.back().name] = m_SpriteGroups.size() - 1;
}

void RichText::OnAfterDeserialize() {
    m_SpriteGroupDict.clear();
    for (size_t i = 0; i < m_SpriteGroups.size(); ++i) m_SpriteGroupDict[m_SpriteGroups[i].name] = i;
}

void RichText::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    // While this is set, text() gives the parsed text instead of the tagged one. It must be
    // cleared on an exception too, or text() would go on hiding the tags from later callers.
    m_GeometryUpdating = true;
    try {
        Text::OnPopulateMesh(vh);
    } catch (...) {
        m_GeometryUpdating = false;
        throw;
    }
    m_GeometryUpdating = false;
    if (!shownFont()) return;
    auto effects = usedEffects();
    // Inner tags close first and so get the lower priority numbers: in "<c=1><u>x</u></c>" the
    // underline has 0 and the colour 1, so the underline is applied before the colour.
    std::stable_sort(effects.begin(), effects.end(),
                     [](const TextEffect* a, const TextEffect* b) { return a->CompareTo(*b) < 0; });
    // An effect whose parameter does not read (a malformed number) fails
    // alone: its exception is logged and the other effects still draw.
    for (auto* e : effects) {
        try {
            e->ModifyMesh(vh);
        } catch (const std::exception& failure) {
            engine::Debug::LogException(failure, e);
        }
    }
}

void RichText::OnPointerClick(engine::PointerEventData&) {
    if (onEmptyClickAction) onEmptyClickAction();
}

}  // namespace bx::Velm::UI
