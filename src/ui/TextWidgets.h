#pragma once
// Text widgets: subtitles that type themselves out, a text that turns map
// coordinates into tappable spans, an input budget with an emoji filter, an
// input field that watches the on-screen keyboard, and a slider that glides.
//
//   SubTitle                 types lines out character by character, fitting
//                            them into a total time
//   Text4Coord               "UI/Text4Coord": coordinates 12,34 become coloured
//                            [12,34] spans; a tap on one reports its coordinate
//   InputFieldLimit          beside an input field: a budget in which CJK
//                            ideographs count twice, emoji refused
//   TouchKeyboardInputField  an input field reporting the visible height of
//                            the window while the keyboard is up
//   ContinuousSlider         a slider whose value glides to its destination
// Main thread only.
#include <string>
#include <vector>

#include "engine/Regex.h"
#include "engine/UI.h"
#include "ui/TextSpans.h"

namespace bx {

// ---- [SECTION] SubTitle ----------------------------------------------------------------

class SubTitle : public engine::Component {
public:
    engine::Ref<engine::ui::Text> _text;
    float _interval = 0.15f;
    float _waitTime = 0.5f;

    // Shows `lines` from the first, typing them out within `maxTime` seconds
    // (the interval shrinks when they would take longer; it never grows again).
    void SetLines(std::vector<std::string> lines, float maxTime, float waitTime);
    void OnStart();
    void SwitchLine(int index);
    void BeginFromFirstChar();

    int lineIndex() const { return _index; }
    int shownCount() const { return count; }

protected:
    void Update() override;

private:
    void Show(size_t shown);

    std::vector<std::string> _lines;
    bool _hasLines = false;
    float start_ts = 0;
    int count = 0;
    float cur_ts = 0;
    int _index = 0;
    float _haswaitting = 0;
    std::string _hexRGB;
    std::u16string _charArr;
};

// ---- [SECTION] Text4Coord ----------------------------------------------------------------

class Text4Coord : public engine::ui::Text, public engine::IPointerClickHandler {
public:
    using CoordInfo = TextCoordSpan;

    engine::Color m_CoordColor = engine::Color::white();
    engine::Delegate<void(engine::Vector2)> _CoordCallback;

    virtual std::string GetOutputText(const std::string& text);
    static std::string ColorToHex(engine::Color c) { return textspans::ColorToHex(c); }
    const std::vector<CoordInfo>& coordInfos() const { return m_CoordInfos; }
    const std::string& outputText() const { return m_OutputText; }

    void SetVerticesDirty() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    std::string m_OutputText;
    std::vector<CoordInfo> m_CoordInfos;
};

// ---- [SECTION] InputFieldLimit ----------------------------------------------------------------

class InputFieldLimit : public engine::Component {
public:
    int _charLimit = 40;
    bool _emojiFileter = true;

    // The added unit, or '\0' to refuse it.
    char16_t OnValidateInput(const std::string& text, int charIndex, char16_t addedChar) const;
    // 2 for U+4E00..U+9FBA, 1 for every other UTF-16 unit.
    static int GetCount(char16_t c) { return c >= 0x4E00 && c <= 0x9FBA ? 2 : 1; }
    const std::vector<std::string>& patterns() const { return _patternTexts; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::ui::InputField> _inputField;
    std::vector<std::string> _patternTexts;
    std::vector<engine::Regex> _patterns;
};

// ---- [SECTION] TouchKeyboardInputField -------------------------------------------------------

class TouchKeyboardInputField : public engine::ui::InputField {
public:
    engine::Delegate<void(int)> onKeyboardHeightChange;
    engine::Action onKeyboardClose;

    // The height in pixels of the window's visible display frame.
    static int GetTouchKeyBoardHeight();
    bool isPutDown() const { return _isPutDown; }

    void OnPointerDown(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool _isPutDown = false;
    int _lastHeight = 0;
    int _countFrame = 0;
};

// ---- [SECTION] ContinuousSlider ------------------------------------------------------------

class ContinuousSlider : public engine::ui::Slider {
public:
    float m_MaxTime = 2;
    bool m_Easing = false;
    bool m_JumpOnEnable = false;
    float m_MinDelta = 1;

    float DestValue() const { return m_DestValue; }
    // Starts a glide from the current value.
    void set_DestValue(float v);
    // The current value (rounded, halves to even, with whole numbers).
    float value() const;
    // Sets the destination; the shown value follows frame by frame.
    void set_value(float v) { set_DestValue(v); }
    void Set(float input) { set_DestValue(input); }
    // To `jumpValue` at once (to the destination for -1).
    void JumpToValue(float jumpValue);
    float glideDuration() const { return _duration; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float m_DestValue = 0;
    float _deltaValue = 0;
    float _easedTime = 0;
    float _duration = 1;
};

}  // namespace bx
