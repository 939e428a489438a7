/*
 * Drives the text widgets through frames of fixed length, taps and typed input, then reads back
 * their state. Timing matters in most cases: the subtitle types by elapsed time, the keyboard
 * field polls by frame count and the slider glides over seconds, so the frames run before each
 * check are part of the expected result. Taps are given in screen points around a label centred on
 * (400, 300).
 */
#include <gtest/gtest.h>

#include "engine/TouchScreenKeyboard.h"
#include "text/TextScene.h"
#include "ui/TextWidgets.h"

using namespace bx;

namespace {

class TextWidgetsTest : public bxtest::TextScene {
protected:
    SubTitle* Subtitle(engine::Color colour = engine::Color::white()) {
        auto* label = Label<engine::ui::Text>({400, 100}, [&](engine::ui::Text& t) { t.color = colour; });
        auto* s = engine::GameObject::Create("subtitle")->AddComponent<SubTitle>();
        // The subtitle sits on an object of its own and is already awake here, so the label has to
        // be assigned before SetLines is called.
        s->_text = engine::Ref<engine::ui::Text>(label);
        return s;
    }
    engine::ui::Text* LabelOf(SubTitle* s) { return s->_text.Get(); }
};

}  // namespace

TEST_F(TextWidgetsTest, SubTitleFitsItsLinesIntoTheTime) {
    auto* s = Subtitle();
    // 0.15 x 20 + 2 x 0.5 = 4 > 3: the interval becomes (3 - 1) / 20.
    s->SetLines({"0123456789", "abcdefghij"}, 3, 0.5f);
    EXPECT_FLOAT_EQ(s->_interval, 0.1f);
    EXPECT_TRUE(log->Contains("force setting interval = 0.1 waitTime = 0.5"));
    // It never grows again.
    s->SetLines({"ab"}, 100, 0.5f);
    EXPECT_FLOAT_EQ(s->_interval, 0.1f);
    auto* other = Subtitle();
    // A fresh subtitle needs exactly 0.15 x 20 + 2 x 0.5 = 4, which fits a time of 4, so the
    // interval stays as it was.
    other->SetLines({"0123456789", "abcdefghij"}, 4, 0.5f);
    EXPECT_FLOAT_EQ(other->_interval, 0.15f);
}

TEST_F(TextWidgetsTest, SubTitleTypesEachLineThenWaits) {
    auto* s = Subtitle(engine::Color{0, 1, 0, 1});
    s->_interval = 0.25f;
    // Typing and waiting take 6 x 0.25 + 2 x 0.5 = 2.5, far below 100, so the interval set above
    // is not shortened.
    s->SetLines({"abcd", "ef"}, 100, 0.5f);
    EXPECT_EQ(LabelOf(s)->text, "");
    Frames(1, 0.25f);
    // The rest stays laid out, in the label's colour with alpha 00.
    EXPECT_EQ(LabelOf(s)->text, "a<color=#00FF0000>bcd</color>");
    Frames(3, 0.25f);
    EXPECT_EQ(LabelOf(s)->text, "abcd<color=#00FF0000></color>");
    Frames(2, 0.25f);  // complete, waited 0.5: not yet more than the wait
    EXPECT_EQ(s->lineIndex(), 0);
    Frames(1, 0.25f);
    EXPECT_EQ(s->lineIndex(), 1);
    Frames(2, 0.25f);
    EXPECT_EQ(LabelOf(s)->text, "ef<color=#00FF0000></color>");
    Frames(10, 0.25f);  // the last line stays
    EXPECT_EQ(s->lineIndex(), 1);
    EXPECT_EQ(LabelOf(s)->text, "ef<color=#00FF0000></color>");
}

TEST_F(TextWidgetsTest, SubTitleWithNoTimeToTypeOrNothingToType) {
    // The waits alone take longer than the time: no negative interval, the
    // line shows whole at once.
    auto* s = Subtitle();
    // The formula would give (0.5 - 2 x 0.5) / 4 = -0.125, which is held at 0.
    s->SetLines({"ab", "cd"}, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(s->_interval, 0);
    Frames(1);
    EXPECT_EQ(LabelOf(s)->text, "ab<color=#FFFFFF00></color>");
    // Only empty lines: nothing to divide by; the lines still follow each other.
    auto* empty = Subtitle();
    empty->SetLines({"", ""}, 1, 0.1f);
    EXPECT_FLOAT_EQ(empty->_interval, 0.15f);
    // 1.2 seconds is well past the first line's wait of 0.1, and the index must still stop at the
    // last line.
    Frames(12, 0.1f);
    EXPECT_EQ(empty->lineIndex(), 1);
}

TEST_F(TextWidgetsTest, Text4CoordReportsTheTappedCoordinate) {
    std::vector<engine::Vector2> taps;
    // 20 wide: "[12," on the first line, "34]" on the second.
    auto* t = Label<Text4Coord>({20, 100}, [&](Text4Coord& c) {
        c.text = "12,34";
        c._CoordCallback = [&](engine::Vector2 v) { taps.push_back(v); };
    });
    EXPECT_EQ(t->outputText(), "<Color=#FFFFFFFF>[12,34]</Color>");
    ASSERT_EQ(t->coordInfos().size(), 1u);
    ASSERT_EQ(t->coordInfos()[0].boxes.size(), 2u);
    Tap({400, 343});  // on "12,"
    Tap({395, 331});  // on "34"
    Tap({405, 300});  // below both
    EXPECT_EQ(taps, (std::vector<engine::Vector2>{{12, 34}, {12, 34}}));
}

TEST_F(TextWidgetsTest, InputFieldLimitWeighsAndFilters) {
    auto* o = engine::GameObject::Create("field", canvas->gameObject());
    auto* field = o->AddComponent<engine::ui::InputField>();
    // Added after the field on an active object, so the limit finds the field as it wakes and the
    // checks below need no frame.
    auto* limit = o->AddComponent<InputFieldLimit>();
    EXPECT_EQ(field->characterLimit, 40);
    EXPECT_EQ(limit->patterns(), (std::vector<std::string>{"\\p{Cs}", "[\\u2702-\\u27B0]"}));
    struct Case {
        bool filter;
        char16_t added;
        bool kept;
    };
    // Halves of a surrogate pair are refused with the filter on or off; the switch only decides
    // about the range 2702 to 27B0. Both ends of that range are refused, and 2701, just below it,
    // is kept.
    const Case cases[] = {
        {true, u'a', true},     {true, 0xD83D, false}, {true, 0xDE00, false}, {true, 0x2702, false},
        {true, 0x27B0, false},  {true, 0x2701, true},  {false, 0xD83D, false}, {false, 0x2702, true},
    };
    for (auto& c : cases) {
        limit->_emojiFileter = c.filter;
        // A returned u'\0' means the character is refused.
        EXPECT_EQ(limit->OnValidateInput("", 0, c.added) != u'\0', c.kept) << std::hex << int(c.added);
    }
    limit->_emojiFileter = true;
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "\u4E2D";
    // Each of these characters weighs 2, so twenty of them fill the limit of 40.
    EXPECT_EQ(limit->OnValidateInput(twenty, 0, u'a'), u'\0');
    // The cut is in bytes, three to a character. The weight is 19 x 2 + 1 = 39, so a letter still
    // fits at 40 while a wide character would make 41.
    std::string used39 = twenty.substr(0, 19 * 3) + "a";
    EXPECT_EQ(limit->OnValidateInput(used39, 0, 0x4E2D), u'\0');
    EXPECT_EQ(limit->OnValidateInput(used39, 0, u'b'), u'b');
    // Through the field: an emoji and a dingbat never get in.
    field->ActivateInputField();
    field->Type("\u4E2D\U0001F600x\u2705y");
    EXPECT_EQ(field->text(), "\u4E2Dxy");
}

TEST_F(TextWidgetsTest, InputFieldLimitOfZeroInstallsNothing) {
    auto* o = engine::GameObject::Create("field", canvas->gameObject());
    // Kept inactive so that _charLimit is 0 before the component wakes; on an active object it
    // would already have installed its limit.
    o->SetActive(false);
    auto* field = o->AddComponent<engine::ui::InputField>();
    o->AddComponent<InputFieldLimit>()->_charLimit = 0;
    o->SetActive(true);
    EXPECT_EQ(field->characterLimit, 0);
    EXPECT_FALSE(static_cast<bool>(field->onValidateInput));
}

TEST_F(TextWidgetsTest, TouchKeyboardFieldReportsTheVisibleHeight) {
    auto* o = engine::GameObject::Create("field", canvas->gameObject());
    auto* field = o->AddComponent<TouchKeyboardInputField>();
    std::vector<int> heights;
    int closed = 0;
    field->onKeyboardHeightChange = [&](int h) { heights.push_back(h); };
    field->onKeyboardClose = [&] { ++closed; };
    engine::TouchScreenKeyboard::set_playerKeyboardHeight(300);
    engine::PointerEventData press(eventSystem);
    // Pressing the field is what starts the polling.
    field->OnPointerDown(press);
    EXPECT_TRUE(field->isPutDown());
    Frames(6);  // the first reading, 750, is only kept
    engine::TouchScreenKeyboard::Open();
    Frames(5);
    EXPECT_TRUE(heights.empty());  // read every sixth frame
    Frames(1);
    // The value reported is the height left above the keyboard, 750 - 300 = 450, not the height of
    // the keyboard.
    EXPECT_EQ(heights, std::vector<int>{450});
    Frames(6);
    EXPECT_EQ(heights.size(), 1u);  // no change, no call
    field->EndEdit("done");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(field->isPutDown());
    engine::TouchScreenKeyboard::Hide();
    // Hiding the keyboard changes the visible height again, so two more polling periods would have
    // added a call if polling still ran.
    Frames(12);
    EXPECT_EQ(heights.size(), 1u);  // no polling once editing ended
}

TEST_F(TextWidgetsTest, ContinuousSliderGlides) {
    auto* slider = engine::GameObject::Create("slider", canvas->gameObject())->AddComponent<ContinuousSlider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    struct Case {
        float dest, duration;
    };
    // These fit two seconds for the whole range with a floor of one: 100 takes 2, 50 takes 1, and
    // 10 would take 0.2 but gets 1.
    for (auto c : {Case{50, 1}, Case{10, 1}, Case{100, 2}}) {
        slider->JumpToValue(0);
        slider->set_DestValue(c.dest);
        EXPECT_FLOAT_EQ(slider->glideDuration(), c.duration) << c.dest;
    }
    slider->JumpToValue(0);
    // Setting the value starts a glide instead of jumping. It lasts 1 second, so each frame of
    // 0.25 adds 12.5, and the fifth frame shows that it stops at 50.
    slider->set_value(50);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.25f);
        values.push_back(slider->value());
    }
    EXPECT_EQ(values, (std::vector<float>{12.5f, 25, 37.5f, 50, 50}));
    // Out-cubic: at half the time 1 - 0.5^3 of the way.
    slider->m_Easing = true;
    slider->JumpToValue(0);
    slider->set_value(50);
    Frames(2, 0.25f);
    // 50 x (1 - 0.125) = 43.75, against 25 for the even glide at the same moment.
    EXPECT_FLOAT_EQ(slider->value(), 43.75f);
    // JumpToValue(-1) keeps the destination and snaps to it.
    slider->JumpToValue(-1);
    EXPECT_FLOAT_EQ(slider->value(), 50);
    EXPECT_FLOAT_EQ(slider->DestValue(), 50);
    // No range: the shortest glide, never a division by zero.
    slider->maxValue = 0;
    slider->minValue = 0;
    slider->set_DestValue(0);
    EXPECT_FLOAT_EQ(slider->glideDuration(), 1);
}
