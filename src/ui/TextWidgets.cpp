/*
 * Drives five widgets from engine callbacks. SubTitle::SetLines restarts its lines through
 * OnStart, SwitchLine and BeginFromFirstChar; Update then types them and moves on. Text4Coord
 * rebuilds its spans and their boxes while the mesh is filled, and a tap is tested against those
 * boxes. The two input classes install their hooks in Awake. ContinuousSlider keeps a destination
 * beside the base slider's value, and Update moves the value towards it.
 */
#include "ui/TextWidgets.h"

// Index:
//   [SECTION] SubTitle
//   [SECTION] Text4Coord
//   [SECTION] InputFieldLimit
//   [SECTION] TouchKeyboardInputField
//   [SECTION] ContinuousSlider

#include <cmath>

#include "engine/Format.h"
#include "engine/ListPool.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TouchScreenKeyboard.h"
#include "engine/Utf16.h"

namespace bx {

// ---- [SECTION] SubTitle -----------------------------------------------------------------------

void SubTitle::SetLines(std::vector<std::string> lines, float maxTime, float waitTime) {
    _lines = std::move(lines);
    _hasLines = true;
    if (auto* label = _text.Get()) label->gameObject()->SetActive(true);
    _waitTime = waitTime;
    // Counts UTF-16 units, as Update does. What the waits leave of maxTime is shared by all units:
    // 20 units in two lines with maxTime 3 and waitTime 0.5 leave 3 - 1 = 2 seconds, so an
    // interval of 0.15 becomes 0.1.
    size_t total = 0;
    for (auto& line : _lines) total += engine::ToUtf16(line).size();
    float waiting = static_cast<float>(_lines.size()) * waitTime;
    // Lines without characters take no typing time, so no interval fits them
    // in; an interval below 0 (the waits alone take longer) types at once.
    if (total > 0 && maxTime < _interval * static_cast<float>(total) + waiting) {
        _interval = std::max(0.0f, (maxTime - waiting) / static_cast<float>(total));
        engine::Debug::Log(engine::FormatText("force setting interval = {0} waitTime = {1}", _interval, waitTime));
    }
    OnStart();
}

void SubTitle::OnStart() {
    if (!_hasLines) _lines.clear();
    if (auto* label = _text.Get()) _hexRGB = textspans::ColorToHexRgbTruncated(label->color);
    _index = 0;
    SwitchLine(0);
}

void SubTitle::SwitchLine(int index) {
    // Without lines, size - 1 would be -1, and std::clamp needs an upper bound that is not below
    // the lower one.
    int last = std::max(0, static_cast<int>(_lines.size()) - 1);
    _index = std::clamp(index, 0, last);
    _haswaitting = 0;
    _charArr = _lines.empty() ? std::u16string() : engine::ToUtf16(_lines[static_cast<size_t>(_index)]);
    BeginFromFirstChar();
}

void SubTitle::BeginFromFirstChar() {
    start_ts = static_cast<float>(engine::Time::time());
    count = 0;
    if (auto* label = _text.Get()) label->text.clear();
}

// Keeps the untyped rest in the text with alpha 00, so the label lays out the whole line from the
// start and words don't jump to another row while typing. `shown` must not exceed the line's
// length, or substr throws.
void SubTitle::Show(size_t shown) {
    auto* label = _text.Get();
    if (!label) return;
    std::u16string_view units(_charArr);
    label->text = engine::ToUtf8(units.substr(0, shown)) +
                  engine::FormatText("<color=#{0}00>{1}</color>", _hexRGB, engine::ToUtf8(units.substr(shown)));
}

void SubTitle::Update() {
    cur_ts = static_cast<float>(engine::Time::time());
    int length = static_cast<int>(_charArr.size());
    // With no time per character the whole line is typed at once.
    int n = _interval > 0 ? static_cast<int>(std::ceil((cur_ts - start_ts) / _interval)) : length + 1;
    // n is the number of units due: at 0.15 per unit, 0.4 seconds give ceil(2.67) = 3. count stops
    // at the line's length while n goes past it, so a finished line gets by this test and its
    // waiting time adds up below.
    if (count >= n) return;
    if (n > length) {
        // A line that completes between two frames is shown whole first.
        if (count < length) {
            count = length;
            Show(static_cast<size_t>(length));
        }
        _haswaitting += engine::Time::deltaTime();
        if (_haswaitting > _waitTime && _index + 1 < static_cast<int>(_lines.size())) SwitchLine(_index + 1);
        return;
    }
    count = n;
    Show(static_cast<size_t>(n));
}

// ---- [SECTION] Text4Coord ------------------------------------------------------------------

std::string Text4Coord::GetOutputText(const std::string& input) {
    static std::string s_TextBuilder;
    textspans::CoordOutputText(input, m_CoordColor, textspans::CoordPattern::CoordText, m_CoordInfos, s_TextBuilder);
    return s_TextBuilder;
}

void Text4Coord::SetVerticesDirty() {
    Text::SetVerticesDirty();
    m_OutputText = GetOutputText(text);
}

void Text4Coord::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    // The spans follow the text, also when it was written directly.
    m_OutputText = GetOutputText(text);
    PopulateWithText(vh, m_OutputText);
    int count = vh.currentVertCount();
    engine::ui::UIVertex v;
    // Needs the filled mesh: the boxes come from its vertex positions, in the local space to which
    // OnPointerClick converts the tap.
    for (auto& info : m_CoordInfos)
        textspans::BoxesByWrap(info, count, [&](int i) {
            vh.PopulateUIVertex(v, i);
            return v.position;
        });
}

void Text4Coord::OnPointerClick(engine::PointerEventData& eventData) {
    engine::Vector2 local;
    if (!rectTransform() || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                                *rectTransform(), eventData.position, eventData.pressEventCamera(), local))
        return;
    for (auto& info : m_CoordInfos)
        for (auto& box : info.boxes)
            if (box.Contains(local)) {
                if (_CoordCallback) _CoordCallback(info.coord);
                return;
            }
}

// ---- [SECTION] InputFieldLimit ------------------------------------------------------------------

void InputFieldLimit::Awake() {
    _patternTexts.clear();
    _patterns.clear();
    _inputField = engine::Ref<engine::ui::InputField>(GetComponent<engine::ui::InputField>());
    auto* field = _inputField.Get();
    if (field) field->characterLimit = _charLimit;
    for (const char* p : {"\\p{Cs}", "[\\u2702-\\u27B0]"}) {
        _patternTexts.emplace_back(p);
        _patterns.emplace_back(p);
    }
    if (field && _charLimit > 0) {
        // After the validation the field has: its result is this one's.
        auto before = field->onValidateInput;
        // The field may outlive this component; once the Ref yields null, the handler returns the
        // added unit unchanged.
        engine::Ref<InputFieldLimit> self(this);
        field->onValidateInput = [before, self](const std::string& text, int index, char16_t added) -> char16_t {
            if (before) before(text, index, added);
            auto* limit = self.Get();
            return limit ? limit->OnValidateInput(text, index, added) : added;
        };
    }
}

char16_t InputFieldLimit::OnValidateInput(const std::string& text, int, char16_t addedChar) const {
    if (_emojiFileter) {
        std::u16string one(1, addedChar);
        for (auto& p : _patterns)
            if (p.IsMatch(one)) return u'\0';
    }
    // With a limit of 40, 19 ideographs use 38. A letter then makes 39 and is taken; another
    // ideograph after it would need 41 and is refused. Surrogates are refused even with the emoji
    // filter off.
    int used = 0;
    for (char16_t c : engine::ToUtf16(text)) used += GetCount(c);
    bool surrogate = addedChar >= 0xD800 && addedChar <= 0xDFFF;
    if (surrogate || used + GetCount(addedChar) > _charLimit) return u'\0';
    return addedChar;
}

// ---- [SECTION] TouchKeyboardInputField ---------------------------------------------------------

int TouchKeyboardInputField::GetTouchKeyBoardHeight() {
    return static_cast<int>(engine::AndroidPlayer::GetWindowVisibleDisplayFrame().height);
}

void TouchKeyboardInputField::Awake() {
    InputField::Awake();
    engine::Ref<TouchKeyboardInputField> self(this);
    onEndEdit.AddListener([self](const std::string&) {
        auto* field = self.Get();
        if (!field) return;
        field->_isPutDown = false;
        field->_countFrame = 0;
        if (field->onKeyboardClose) field->onKeyboardClose();
    });
}

void TouchKeyboardInputField::OnPointerDown(engine::PointerEventData& eventData) {
    InputField::OnPointerDown(eventData);
    _isPutDown = true;
}

void TouchKeyboardInputField::Update() {
    if (!_isPutDown) return;
    if (++_countFrame <= 5) return;
    int h = GetTouchKeyBoardHeight();
    // The first reading is only kept.
    if (_lastHeight > 0 && h != _lastHeight && onKeyboardHeightChange) onKeyboardHeightChange(h);
    _lastHeight = h;
    _countFrame = 0;
}

// ---- [SECTION] ContinuousSlider ----------------------------------------------------------------

void ContinuousSlider::set_DestValue(float v) {
    m_DestValue = v;
    // Clock and distance restart together, so a destination set in mid-glide continues from where
    // the slider stands. On a range of 0 to 10 with m_MaxTime 2, going from 2 to 8 takes 0.6 * 2 =
    // 1.2 seconds; 2 to 3 would take 0.2 and is raised to an m_MinDelta of 1.
    _easedTime = 0;
    _deltaValue = v - Slider::value();
    float range = maxValue - minValue;
    // A slider without a range has no crossing time: the shortest glide.
    float crossing = range != 0 ? std::fabs(_deltaValue) / range * m_MaxTime : 0;
    _duration = std::max(m_MinDelta, crossing);
}

float ContinuousSlider::value() const {
    float v = Slider::value();
    return wholeNumbers ? std::nearbyint(v) : v;
}

void ContinuousSlider::JumpToValue(float jumpValue) {
    if (!engine::Mathf::Approximately(jumpValue, -1)) set_DestValue(jumpValue);
    // Writing the base value as well lets Update find both equal, so no glide follows.
    Slider::set_value(m_DestValue);
}

void ContinuousSlider::OnEnable() {
    Slider::OnEnable();
    if (m_JumpOnEnable) JumpToValue(-1);
}

void ContinuousSlider::Update() {
    float current = Slider::value();
    if (engine::Mathf::Approximately(current, m_DestValue)) return;
    _easedTime += engine::Time::deltaTime();
    // The position follows from the elapsed time, not from the last value. Halfway from 2 to 7, t
    // is 0.5: linear gives 7 - 0.5 * 5 = 4.5; with easing e is 1 - 0.125 = 0.875, which gives
    // 6.375. Past the duration e exceeds 1 and the candidate overshoots, which the limit below
    // cuts off.
    float t = _duration > 0 ? _easedTime / _duration : 1;
    float e = m_Easing ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    float candidate = m_DestValue - (1 - e) * _deltaValue;
    // Never past the destination.
    float next = m_DestValue <= current ? std::max(candidate, m_DestValue) : std::min(candidate, m_DestValue);
    Slider::set_value(next);
}

}  // namespace bx
