#pragma once
// Velm::UI::TextEffect: the base of the effect components of a RichText on
// the same object. An effect covers the parsed characters [beginIndex,
// endIndex] and gets its tag's parameter; at each mesh population it is
// called once per laid-out line of its span with the first and last visible
// character of that line (ProcessCharactersAtLine). Character k owns the
// mesh vertices 4k (upper left), 4k+1 (upper right), 4k+2 (lower right) and
// 4k+3 (lower left).
//
// The parameter is rebuilt (OnParameterRebuild) lazily, at the next mesh
// population after Set or after a change of the text's alpha.
#include <string>
#include <vector>

#include "engine/UI.h"
#include "ui/RichTextTagParser.h"

namespace bx::Velm::UI {

class RichText;

class TextEffect : public engine::ui::UIBehaviour {
public:
    virtual TextEffectKind kind() const = 0;
    // By priority, ascending.
    virtual int CompareTo(const TextEffect& other) const;
    virtual int beginIndex() const { return m_BeginIndex; }
    virtual int endIndex() const { return m_EndIndex; }
    virtual const std::string& parameter() const { return m_Parameter; }
    virtual int priority() const { return m_Priority; }
    virtual void set_priority(int value) { m_Priority = value; }
    virtual void OnParameterRebuild() {}
    // Walks the span's lines from the last to the first (see above).
    virtual void ModifyMesh(engine::ui::VertexHelper& vh);
    virtual void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx,
                                         int endCharIdx, const std::vector<engine::UILineInfo>& lines,
                                         const std::vector<engine::UICharInfo>& chars) {}

    void Set(int beginIndex, int endIndex, const std::string& parameter, int priority);
    // Up to `maxCount` HTML colours of `param` split at ",", each alpha
    // times the text's alpha; the list ends at an empty or unreadable part.
    // Empty while the text's alpha is 0.
    std::vector<engine::Color> ParseColors(const std::string& param, int maxCount);
    // The default for an empty text, else the invariant number (a malformed
    // one throws FormatException).
    static int ParseInt(const std::string& v, int defaultValue);
    static float ParseFloat(const std::string& v, float defaultValue);
    static void SetUIVertexColor(engine::ui::VertexHelper& vh, int index, engine::Color32 color);
    static void SetUIVertexColorAlpha(engine::ui::VertexHelper& vh, int index, uint8_t alpha);
    static void SetUIVertexPosition(engine::ui::VertexHelper& vh, int index, engine::Vector3 position);

    // The text on the same object, found on first use.
    RichText* richText();

protected:
    // The parameter's parts between commas ("" gives one empty part).
    static std::vector<std::string> SplitParameter(const std::string& text);

    int m_BeginIndex = 0;
    int m_EndIndex = 0;
    std::string m_Parameter;
    int m_Priority = 0;
    float m_Alpha = 1;
    bool m_ParameterDirty = false;

private:
    engine::Ref<RichText> m_RichText;
};

}  // namespace bx::Velm::UI
