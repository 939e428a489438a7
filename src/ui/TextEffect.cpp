/*
 * Base for effects that alter the mesh of a span of rich text. Set stores the span and its
 * parameter string and marks the parameter dirty; ModifyMesh later has the subclass rebuild its
 * parsed values if needed, then hands it the span line by line. The remaining helpers parse
 * parameters and rewrite single vertices through a per-thread scratch vertex.
 */
#include "ui/TextEffect.h"

#include <unicode/uchar.h>

#include "engine/NumberParse.h"
#include "ui/RichText.h"

namespace bx::Velm::UI {

using engine::ui::UIVertex;
using engine::ui::VertexHelper;

namespace {

thread_local std::vector<engine::Color> s_TempColors;
thread_local UIVertex s_TempUIVertex;

}  // namespace

// Empty parts are kept: "a,,b" gives three parts, and an empty string gives one empty part, so
// positions stay fixed when a value is left out.
std::vector<std::string> TextEffect::SplitParameter(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(',', from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return parts;
}

int TextEffect::CompareTo(const TextEffect& other) const {
    return priority() < other.priority() ? -1 : priority() > other.priority() ? 1 : 0;
}

RichText* TextEffect::richText() {
    // A failed lookup isn't remembered; the next call searches again.
    if (!m_RichText) m_RichText = engine::Ref<RichText>(GetComponent<RichText>());
    return m_RichText.Get();
}

void TextEffect::Set(int beginIndex, int endIndex, const std::string& parameter, int priority) {
    if (RichText* owner = richText()) {
        m_Alpha = owner->color.a;
        owner->SetVerticesDirty();
    }
    m_BeginIndex = beginIndex;
    m_EndIndex = endIndex;
    m_Parameter = parameter;
    set_priority(priority);
    m_ParameterDirty = true;
}

void TextEffect::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    RichText* owner = richText();
    if (!owner) return;
    const engine::TextGenerator& gen = owner->cachedTextGenerator();
    int n = gen.characterCount();
    // The generator counts one closing position after the text, so the last real character is n -
    // 2.
    if (n < 2 || m_BeginIndex >= n - 1) return;
    if (m_ParameterDirty || owner->color.a != m_Alpha) {
        m_ParameterDirty = false;
        // ParseColors multiplies by m_Alpha, so the new alpha has to be stored before the rebuild.
        // A change of the owner's alpha alone also triggers one.
        m_Alpha = owner->color.a;
        OnParameterRebuild();
    }
    const auto& lines = gen.lines();
    const auto& chars = gen.characters();
    const std::u16string& units = owner->parsedUnits();
    // Zero width, or white space, at the ends of a line's part of the span.
    auto skip = [&](int i) {
        bool blank = static_cast<size_t>(i) < units.size() && u_isUWhiteSpace(units[static_cast<size_t>(i)]);
        return chars[static_cast<size_t>(i)].charWidth <= 0 || blank;
    };
    int last = n - 2;
    // Lines go from last to first, because each line ends just before the start of the one below.
    // With lines starting at 0 and 6, ten characters and the span 4 to 8, the calls cover 6 to 8,
    // then 4 to 5. Both span ends are inclusive.
    for (int li = static_cast<int>(lines.size()) - 1; li >= 0; --li) {
        if (last < m_BeginIndex) break;
        int first = lines[static_cast<size_t>(li)].startCharIdx;
        if (first <= m_EndIndex) {
            int s = std::max(first, m_BeginIndex), e = std::min(last, m_EndIndex);
            while (s <= e && skip(s)) ++s;
            while (e >= s && skip(e)) --e;
            if (s <= e) ProcessCharactersAtLine(vh, li, s, e, lines, chars);
        }
        last = first - 1;
    }
}

std::vector<engine::Color> TextEffect::ParseColors(const std::string& param, int maxCount) {
    s_TempColors.clear();
    if (m_Alpha > 0) {
        for (auto& part : SplitParameter(param)) {
            engine::Color c;
            // Parsing stops at the first empty or unreadable colour and keeps those before it. A
            // fully transparent owner yields no colours, so callers must handle an empty list.
            if (part.empty() || !engine::ColorUtility::TryParseHtmlString(part, c)) break;
            c.a *= m_Alpha;
            s_TempColors.push_back(c);
            if (static_cast<int>(s_TempColors.size()) >= maxCount) break;
        }
    }
    return s_TempColors;
}

int TextEffect::ParseInt(const std::string& v, int defaultValue) {
    // The default covers only an empty string; other text goes to the engine's parser.
    return v.empty() ? defaultValue : engine::ParseInt32(v);
}

float TextEffect::ParseFloat(const std::string& v, float defaultValue) {
    return v.empty() ? defaultValue : engine::ParseSingle(v);
}

void TextEffect::SetUIVertexColor(VertexHelper& vh, int index, engine::Color32 color) {
    // The vertex is read back first so that its other attributes survive the write.
    vh.PopulateUIVertex(s_TempUIVertex, index);
    s_TempUIVertex.color = color;
    vh.SetUIVertex(s_TempUIVertex, index);
}

void TextEffect::SetUIVertexColorAlpha(VertexHelper& vh, int index, uint8_t alpha) {
    vh.PopulateUIVertex(s_TempUIVertex, index);
    s_TempUIVertex.color.a = alpha;
    vh.SetUIVertex(s_TempUIVertex, index);
}

void TextEffect::SetUIVertexPosition(VertexHelper& vh, int index, engine::Vector3 position) {
    vh.PopulateUIVertex(s_TempUIVertex, index);
    s_TempUIVertex.position = position;
    vh.SetUIVertex(s_TempUIVertex, index);
}

}  // namespace bx::Velm::UI
