/*
 * Translates a label's text at wake and builds its mesh by language. Translation overwrites text
 * with the result; later, dirty marks and mesh building derive m_OutputText and m_CoordInfos from
 * it when coordinates or underlines are shown. OnPopulateMesh picks a plain, German or
 * right-to-left layout; the last two let the engine generate the glyphs first, then move the
 * vertices and write them back as quads. The span boxes come last, since they need the finished
 * vertices and the generator's line starts.
 */
#include "ui/BXText.h"

// Index:
//   [SECTION] translation     Translate, GetTerm
//   [SECTION] spans           output texts, boxes, colour helpers
//   [SECTION] life            enable, disable, dirty marks, preferred sizes
//   [SECTION] layouts         by language: engine, German, right to left

#include "engine/ListPool.h"
#include "engine/Regex.h"
#include "engine/Strings.h"
#include "engine/Utf16.h"
#include "ui/Lang.h"
#include "ui/RightToLeftLayout.h"
#include "util/StringBuilderPool.h"

namespace bx {

using engine::ListPool;
using engine::ui::UIVertex;
using engine::ui::VertexHelper;

namespace {

bool HasArabicLetter(const std::string& text) {
    static const engine::Regex arabic(BXText::arabicRegexStr);
    return arabic.IsMatch(engine::ToUtf16(text));
}

}  // namespace

// ---- [SECTION] translation -----------------------------------------------------------------

std::string BXText::GetTerm() const {
    if (text.empty()) return text;
    // Backslash-n and backslash-t written in the text stand for a line break and a tab.
    std::string term = engine::strings::ReplaceAll(text, "\\n", "\n");
    term = engine::strings::ReplaceAll(std::move(term), "\\t", "\t");
    // The version becomes part of the lookup key: "Start" with Ver "2" is looked up as
    // "Start_[2]_", while "1" or an empty Ver leaves the term bare.
    if (!Ver.empty() && Ver != "1") {
        term.append("_[");
        term.append(Ver);
        term.append("]_");
    }
    return term;
}

void BXText::Translate() {
    if (!Localize) return;
    std::string term = GetTerm();
    // A text this label lays out right to left itself is taken as written,
    // so it is shaped and reordered once, here.
    bool ownLayout = Lang::CurrentLangCode() == "ar" || IsArabicMix;
    if (ownLayout) {
        std::string asWritten = Lang::Get(term, false);
        // For "ar" the written form is kept whatever it contains; a mixed label in another
        // language falls through to the normal lookup when the result holds no Arabic.
        if (Lang::CurrentLangCode() == "ar" || HasArabicLetter(asWritten)) {
            text = asWritten;
            return;
        }
    }
    text = Lang::Get(term);
}

void BXText::Awake() {
    Text::Awake();
    Translate();
}

// ---- [SECTION] spans -------------------------------------------------------------------------

const std::vector<BXText::CoordInfo>* BXText::GetCoordInfos() const {
    return ShowCoord || ShowUnderline ? &m_CoordInfos : nullptr;
}

std::string BXText::GetCoordOutputText(const std::string& input) {
    auto builder = StringBuilderPool::Get();
    textspans::CoordOutputText(input, CoordColor, textspans::CoordPattern::Label, m_CoordInfos, *builder);
    std::string output = *builder;
    StringBuilderPool::Release(builder);
    return output;
}

std::string BXText::GetUnderlineOutputText(const std::string& input) {
    textspans::RecordColourSpans(input, m_CoordInfos);
    return input;
}

engine::Vector2 BXText::GetCoord(const std::string& content) { return textspans::GetCoord(content); }

std::string BXText::ColorToHex(engine::Color c) { return textspans::ColorToHex(c); }

void BXText::AddUnderlineQuad(VertexHelper& toFill, const UIVertex verts[4], engine::Vector3 startPos,
                              engine::Vector3 endPos, const std::string& color) const {
    engine::Color c{0, 0, 0, 0};
    if (!engine::ColorUtility::TryParseHtmlString(color, c)) c = {0, 0, 0, 0};
    // The quad rises a fifth of the font size above the line from startPos to endPos: font size 30
    // gives a height of 6.
    float raise = static_cast<float>(fontSize) * 0.2f;
    const engine::Vector3 positions[4] = {startPos, endPos, endPos + engine::Vector3{0, raise, 0},
                                          startPos + engine::Vector3{0, raise, 0}};
    UIVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = verts[i];
        quad[i].color = engine::Color32(c);
        quad[i].position = positions[i];
    }
    toFill.AddUIVertexQuad(quad);
}

float BXText::GetCeilingValue(const std::vector<int>& keys, const std::vector<float>& values, int index) {
    return rtl::GetCeilingValue(keys, values, index);
}

std::vector<int> BXText::GetTotalKeysBetweenStartAndEnd(const std::vector<int>& keys, int start, int end) {
    std::vector<int> out = ListPool<int>::Get();
    rtl::GetTotalKeysBetweenStartAndEnd(keys, start, end, out);
    return out;
}

// ---- [SECTION] life --------------------------------------------------------------------------

void BXText::OnEnable() {
    // A different text for the base's enable, so it takes the kept one as new.
    std::string kept = text;
    text.assign(1, ' ');
    Text::OnEnable();
    text = kept;
    SetVerticesDirty();
}

void BXText::OnDisable() {
    Text::OnDisable();
    // Hidden labels hold no vertex memory.
    if (!_cachedVerts) _cachedVerts = &cachedTextGenerator().verts();
    // clear alone keeps the capacity; shrink_to_fit asks for the memory to be given back. The
    // generator is then invalidated because its vertices are gone and must not be reused for the
    // same text.
    _cachedVerts->clear();
    _cachedVerts->shrink_to_fit();
    cachedTextGenerator().Invalidate();
}

void BXText::SetVerticesDirty() {
    Text::SetVerticesDirty();
    if (ShowCoord) m_OutputText = GetCoordOutputText(text);
    else if (ShowUnderline) m_OutputText = GetUnderlineOutputText(text);
}

float BXText::preferredWidth() const {
    return cachedTextGeneratorForLayout().GetPreferredWidth(MeasuredText(), GetGenerationSettings({0, 0})) /
           pixelsPerUnit();
}

float BXText::preferredHeight() const {
    // The height depends on where lines wrap, so the label's current width goes in as the limit.
    auto settings = GetGenerationSettings({GetPixelAdjustedRect().width, 0});
    return cachedTextGeneratorForLayout().GetPreferredHeight(MeasuredText(), settings) / pixelsPerUnit();
}

// ---- [SECTION] layouts --------------------------------------------------------------------------

void BXText::OnPopulateMesh(VertexHelper& vh) {
    if (!ShowCoord && !ShowUnderline) {
        PopulateByLanguage(vh);
        return;
    }
    // Output texts follow the text: a text changed since the last dirty mark
    // (a field write) gets its spans here.
    if (ShowCoord) m_OutputText = GetCoordOutputText(text);
    else m_OutputText = GetUnderlineOutputText(text);
    // The layouts read the text member, so the output text is swapped in for the call and the
    // original put back afterwards; otherwise the next build would start from text already
    // processed.
    std::string kept = text;
    text = m_OutputText;
    PopulateByLanguage(vh);
    text = kept;

    ListPool<int>::Scoped lineStarts;
    for (auto& line : cachedTextGenerator().lines()) lineStarts->push_back(line.startCharIdx);
    // Box positions are read back from the finished mesh, so this has to follow the layout, which
    // may have moved the glyphs.
    int count = vh.currentVertCount();
    UIVertex v;
    for (auto& info : m_CoordInfos)
        textspans::BoxesPerLine(info, count, *lineStarts, [&](int i) {
            vh.PopulateUIVertex(v, i);
            return v.position;
        });
}

void BXText::PopulateByLanguage(VertexHelper& vh) {
    // A mixed label with Arabic letters goes right to left whatever the language, so even under
    // "de" it skips the hyphen layout.
    if (IsArabicMix && HasArabicLetter(text)) {
        PopulateRightToLeft(vh);
        return;
    }
    std::string code = Lang::CurrentLangCode();
    if (code == "de") PopulateGerman(vh);
    else if (code == "ar") PopulateRightToLeft(vh);
    else PopulateWithText(vh, text);
}

void BXText::PopulateGerman(VertexHelper& vh) {
    std::u16string units = engine::ToUtf16(text);
    if (units.find(u'-') == std::u16string::npos) {
        PopulateWithText(vh, text);
        return;
    }
    // The variant: every hyphen a blank, so lines may break there.
    ListPool<int>::Scoped hyphens;
    std::string variant = text;
    // In UTF-8 the hyphen is one byte and never part of a longer sequence, so it can be swapped
    // byte by byte, and the unit indexes of variant and text stay equal.
    for (auto& c : variant)
        if (c == '-') c = ' ';
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] == u'-') hyphens->push_back(static_cast<int>(i));
    ListPool<UIVertex>::Scoped a, b;
    PopulateWithText(vh, variant);
    vh.GetUIVertexStream(*b);
    m_OutputText = variant;
    PopulateWithText(vh, text);
    vh.GetUIVertexStream(*a);

    // Every glyph where the variant put it; each hyphen at its own size
    // where its blank fell, a little above the baseline.
    size_t next = 0;
    for (size_t v = 0; v < a->size(); ++v) {
        while (next < hyphens->size() && static_cast<size_t>(6 * (*hyphens)[next] + 5) < v) ++next;
        // A character owns six stream vertices: a hyphen at index 3 owns 18 to 23, which this loop
        // leaves for the next one to place.
        bool hyphen = next < hyphens->size() && v >= static_cast<size_t>(6 * (*hyphens)[next]);
        if (hyphen) continue;
        (*a)[v].position = v < b->size() ? (*b)[v].position : engine::Vector3{};
    }
    for (int h : *hyphens) {
        size_t h0 = static_cast<size_t>(6 * h);
        // A stream cut short holds no glyph for this hyphen or the later ones, as the indexes
        // ascend.
        if (a->size() < h0 + 6 || b->size() <= h0 + 2) break;
        UIVertex* g = &(*a)[h0];
        // Half the hyphen's own width and height, so it keeps its size instead of taking the
        // blank's.
        float w = std::fabs(g[1].position.x - g[0].position.x) / 2, hh = std::fabs(g[1].position.y - g[2].position.y) / 2;
        engine::Vector3 p0 = (*b)[h0].position, p2 = (*b)[h0 + 2].position;
        engine::Vector3 centre{(p0.x + p2.x) / 2, (p0.y + p2.y) / 2 + static_cast<float>(fontSize) * 0.4f, 0};
        // The offsets run top left, top right, bottom right, bottom right, bottom left, top left:
        // the glyph's two triangles, in the order SetStreamAsQuads picks its corners from.
        const float dx[6] = {-w, w, w, w, -w, -w}, dy[6] = {hh, hh, -hh, -hh, -hh, hh};
        for (int i = 0; i < 6; ++i) g[i].position = centre + engine::Vector3{dx[i], dy[i], 0};
    }
    SetStreamAsQuads(vh, *a);
}

void BXText::PopulateRightToLeft(VertexHelper& vh) {
    std::u16string units = engine::ToUtf16(text);
    if (!rtl::HasArabic(units)) {
        PopulateWithText(vh, text);
        return;
    }
    thread_local rtl::Prepared prepared;
    rtl::Prepare(units, prepared);
    // The engine lays out the prepared text first; Mirror then rearranges the generated glyphs
    // with the line starts of that layout and the run lists from Prepare.
    PopulateWithText(vh, engine::ToUtf8(prepared.text));
    ListPool<UIVertex>::Scoped stream;
    vh.GetUIVertexStream(*stream);
    if (stream->empty()) return;
    ListPool<int>::Scoped lineStarts;
    for (auto& line : cachedTextGenerator().lines()) lineStarts->push_back(line.startCharIdx);
    float axis = GetPixelAdjustedRect().center().x;
    rtl::Mirror(*stream, *lineStarts, static_cast<int>(prepared.text.size()), prepared.runStarts, prepared.runLengths,
                ArabicAlignRight ? &axis : nullptr);
    SetStreamAsQuads(vh, *stream);
}

// The stream has to be a copy held outside vh, because vh is cleared before the quads are added.
void BXText::SetStreamAsQuads(VertexHelper& vh, const std::vector<UIVertex>& stream) {
    // Stream vertices 0, 1, 2 and 4 of each six are the corners of a quad.
    vh.Clear();
    // Twelve vertices give two quads; a tail of fewer than six is dropped.
    for (size_t q = 0; q + 5 < stream.size(); q += 6) {
        _tempVerts[0] = stream[q];
        _tempVerts[1] = stream[q + 1];
        _tempVerts[2] = stream[q + 2];
        _tempVerts[3] = stream[q + 4];
        vh.AddUIVertexQuad(_tempVerts);
    }
}

}  // namespace bx
