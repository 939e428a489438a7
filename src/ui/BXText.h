#pragma once
// BXText: the framework's text label ("UI/BX Text"). It translates its own
// text when it is created, lets German lines break at hyphens as well as
// blanks, lays Arabic text out right to left (RightToLeftLayout.h), and can
// turn map coordinates and colour tags of its text into spans whose boxes it
// measures after each layout.
//
// Mesh population, by the text and the language:
//   spans on (ShowCoord / ShowUnderline): the output text is laid out in
//     place of the text, then every span gets one box per laid-out line;
//   IsArabicMix and an Arabic letter in the text, or the language "ar":
//     the right-to-left layout;
//   the language "de" and a "-" in the text: the German layout;
//   otherwise the engine's layout.
// Main thread only.
#include <string>
#include <vector>

#include "engine/UI.h"
#include "ui/TextSpans.h"

namespace bx {

class BXText : public engine::ui::Text {
public:
    using CoordInfo = TextCoordSpan;

    std::string Ver;
    bool Localize = false;
    bool IsArabicMix = false;
    bool ArabicAlignRight = false;
    bool ShowCoord = false;
    engine::Color CoordColor = engine::Color::white();
    bool ShowUnderline = false;

    // When Localize is set: the text becomes the translation of its term.
    void Translate();
    // The translation term of the current text.
    std::string GetTerm() const;
    // The spans of the last output text while a span mode is on, else null.
    const std::vector<CoordInfo>* GetCoordInfos() const;
    virtual std::string GetCoordOutputText(const std::string& text);
    virtual std::string GetUnderlineOutputText(const std::string& text);
    // The text actually laid out when it differs from the text ("" otherwise).
    const std::string& outputText() const { return m_OutputText; }

    static engine::Vector2 GetCoord(const std::string& content);
    static std::string ColorToHex(engine::Color c);
    // Adds a bar quad from startPos to endPos, raised by a fifth of the font
    // size, in the HTML colour `color` (a colour that does not read leaves
    // every channel 0), over copies of `verts`.
    void AddUnderlineQuad(engine::ui::VertexHelper& toFill, const engine::ui::UIVertex verts[4],
                          engine::Vector3 startPos, engine::Vector3 endPos, const std::string& color) const;
    static float GetCeilingValue(const std::vector<int>& keys, const std::vector<float>& values, int index);
    // A list from the engine's list pool: give it back with
    // engine::ListPool<int>::Release.
    static std::vector<int> GetTotalKeysBetweenStartAndEnd(const std::vector<int>& keys, int start, int end);

    void SetVerticesDirty() override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    // The pattern of Arabic letters that selects the right-to-left layout.
    static constexpr const char* arabicRegexStr =
        "[\u0600-\u06FF\u0750-\u077F\uFB50-\uFDFF\uFE70-\uFEFF]";

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    void PopulateByLanguage(engine::ui::VertexHelper& vh);
    void PopulateRightToLeft(engine::ui::VertexHelper& vh);
    void PopulateGerman(engine::ui::VertexHelper& vh);
    // Replaces the mesh with one quad per six vertices of a triangle stream.
    void SetStreamAsQuads(engine::ui::VertexHelper& vh, const std::vector<engine::ui::UIVertex>& stream);
    // The text the preferred sizes measure.
    const std::string& MeasuredText() const { return m_OutputText.empty() ? text : m_OutputText; }

    std::vector<CoordInfo> m_CoordInfos;
    std::string m_OutputText;
    engine::ui::UIVertex _tempVerts[4];
    std::vector<engine::ui::UIVertex>* _cachedVerts = nullptr;
};

}  // namespace bx
