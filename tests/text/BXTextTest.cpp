#include <gtest/gtest.h>

#include "engine/Utf16.h"
#include "text/TextScene.h"
#include "ui/ArabicFixerTool.h"
#include "ui/BXText.h"
#include "ui/RightToLeftLayout.h"

using bx::BXText;
using bxtest::Quad;
using engine::Vector2;

namespace {

class BXTextTest : public bxtest::TextScene {
protected:
    BXText* Make(const std::string& text, Vector2 size = {200, 100}, const std::function<void(BXText&)>& more = {}) {
        return Label<BXText>(size, [&](BXText& t) {
            t.text = text;
            if (more) more(t);
        });
    }
    // The laid-out text of a right-to-left label.
    static std::u16string Shaped(const std::string& text) {
        bx::rtl::Prepared p;
        bx::rtl::Prepare(engine::ToUtf16(text), p);
        return p.text;
    }
    // Every quad that draws is an upright rectangle (no corner left behind).
    static void ExpectWholeGlyphs(const BXText& t) {
        for (auto& q : Quads(t)) {
            EXPECT_FLOAT_EQ(q.ul.y, q.ur.y);
            EXPECT_FLOAT_EQ(q.ll.y, q.lr.y);
            EXPECT_FLOAT_EQ(q.ul.x, q.ll.x);
            EXPECT_FLOAT_EQ(q.ur.x, q.lr.x);
        }
    }
};

}  // namespace

TEST_F(BXTextTest, TermsAndTranslationAtCreation) {
    struct Case {
        std::string text, ver, term;
    };
    const Case cases[] = {
        {"first\\nsecond", "", "first\nsecond"},
        {"a\\tb", "1", "a\tb"},
        {"hello", "3", "hello_[3]_"},
        {"", "3", ""},
    };
    for (auto& c : cases) {
        auto* t = Make(c.text, {200, 100}, [&](BXText& b) { b.Ver = c.ver; });
        EXPECT_EQ(t->GetTerm(), c.term) << c.text;
    }
    UseLanguage("en", R"({"first\nsecond":{"en":"One\nTwo"}})");
    auto* t = Make("first\\nsecond", {200, 100}, [](BXText& b) { b.Localize = true; });
    EXPECT_EQ(t->text, "One\nTwo");
    // Later changes are not translated unless asked.
    t->text = "first\\nsecond";
    EXPECT_EQ(t->text, "first\\nsecond");
    t->Translate();
    EXPECT_EQ(t->text, "One\nTwo");
}

TEST_F(BXTextTest, ArabicIsShapedAndReorderedOnce) {
    // The base reverses right-to-left translations for plain labels; this
    // label takes the text as written and lays it out right to left itself.
    const std::string arabic = "\u0645\u0646 12";
    UseLanguage("ar", R"({"greeting":{"ar":")" + arabic + R"("}})");
    EXPECT_NE(bx::Lang::Get("greeting"), arabic);
    auto* t = Make("greeting", {200, 100}, [](BXText& b) { b.Localize = true; });
    EXPECT_EQ(t->text, arabic);
    // "12" keeps its order at the left, the word shows right to left.
    EXPECT_EQ(Visual(*t, Shaped(arabic)), u"12\uFEE6\uFEE3");
}

TEST_F(BXTextTest, RightToLeftRunsAndTheMendedFaults) {
    UseLanguage("ar");
    struct Case {
        const char* what;
        std::string text;
        std::u16string visual;
    };
    const Case cases[] = {
        {"a bracketed word before a number", "(\u0645\u0646) 2024", u"2024(\uFEE6\uFEE3)"},
        {"Arabic-Indic digits keep their order", "\u0645 \u0661\u0662\u0663", u"\u0661\u0662\u0663\u0645"},
        {"Latin words and a number are one block", "\u0645 hello world 2024", u"helloworld2024\u0645"},
        {"two ignored spans keep the Arabic between them",
         "<ignoreRTL>ab</ignoreRTL>\u0645<ignoreRTL>cd</ignoreRTL>", u"cd\u0645ab"},
        {"a run after an ignored span", "<ignoreRTL>x</ignoreRTL> \u0645 abc", u"abc\u0645x"},
        {"lam-alef before Latin", "\u0644\u0627 abc", u"abc\uFEFB"},
        {"a bracketed Latin word", "\u0645 (ab)", u"(ab)\u0645"},
    };
    for (auto& c : cases) {
        auto* t = Make(c.text, {300, 100});
        EXPECT_EQ(engine::ToUtf8(Visual(*t, Shaped(c.text))), engine::ToUtf8(c.visual)) << c.what;
        ExpectWholeGlyphs(*t);
    }
    // The blank of "لا abc" stays between the ligature and the run.
    auto* t = Make("\u0644\u0627 abc", {300, 100});
    auto q = Quads(*t);
    EXPECT_FLOAT_EQ(q[0].left() - q[5].right(), 5);
}

TEST_F(BXTextTest, RightToLeftLinesMirrorAboutTheirCentres) {
    UseLanguage("ar");
    // A Latin line keeps its place; the Arabic line below mirrors about its own centre.
    auto* t = Make("abc\n\u0645\u0646", {200, 100});
    auto q = Quads(*t);
    EXPECT_FLOAT_EQ(q[0].left(), -100);
    EXPECT_FLOAT_EQ(q[2].right(), -85);
    EXPECT_FLOAT_EQ(q[4].left(), -90);  // the first letter at the right of its line
    EXPECT_FLOAT_EQ(q[5].left(), -100);
    // Wrapped lines each about their own centre.
    auto* wrapped = Make("\u0645\u0646 \u0645", {25, 100});
    auto w = Quads(*wrapped);
    EXPECT_FLOAT_EQ(w[0].left(), -2.5f);
    EXPECT_FLOAT_EQ(w[1].left(), -12.5f);
    EXPECT_FLOAT_EQ(w[3].left(), -12.5f);
    EXPECT_LT(w[3].ul.y, w[0].ll.y);
    // Aligned right: the line ends flush with the rectangle's right edge.
    auto* right = Make("\u0645\u0646", {100, 100}, [](BXText& b) { b.ArabicAlignRight = true; });
    EXPECT_FLOAT_EQ(Quads(*right)[0].right(), 50);
}

TEST_F(BXTextTest, ArabicMixUsesTheRightToLeftLayoutInAnyLanguage) {
    auto* plain = Make("\u0645\u0646");
    EXPECT_FLOAT_EQ(Quads(*plain)[0].left(), -100);  // left to right: the first letter first
    auto* mixed = Make("\u0645\u0646", {200, 100}, [](BXText& b) { b.IsArabicMix = true; });
    EXPECT_FLOAT_EQ(Quads(*mixed)[0].left(), -90);
    auto* latin = Make("ab", {200, 100}, [](BXText& b) { b.IsArabicMix = true; });
    EXPECT_FLOAT_EQ(Quads(*latin)[0].left(), -100);
}

TEST_F(BXTextTest, GermanLinesBreakAfterHyphens) {
    UseLanguage("de");
    // 18 letters of 5: the line of 60 takes "Donau-Dampf-", the hyphen
    // drawn where its blank fell at the end of the line.
    auto* t = Make("Donau-Dampf-Schiff", {60, 100});
    auto q = Quads(*t);
    ASSERT_EQ(q.size(), 18u);
    EXPECT_FLOAT_EQ(q[12].left(), -30);  // "Schiff" starts the second line
    EXPECT_LT(q[12].ul.y, q[0].ll.y);
    EXPECT_FLOAT_EQ(q[11].centreX(), 25);  // at the pen of its blank
    EXPECT_FLOAT_EQ(q[11].width(), 5);     // at its own size
    EXPECT_FLOAT_EQ(q[11].ul.y, 49);       // 0.4 of the size above the first line's baseline (40)
    EXPECT_FLOAT_EQ(q[11].ll.y, 39);
    EXPECT_EQ(t->outputText(), "Donau Dampf Schiff");
    // Without a hyphen: the engine's layout.
    auto* plain = Make("Donau Dampf", {60, 100});
    engine::ui::Text* reference = Label<engine::ui::Text>({60, 100}, [](engine::ui::Text& r) { r.text = "Donau Dampf"; });
    auto a = Quads(*plain), b = Quads(*reference);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].ul, b[i].ul);
}

TEST_F(BXTextTest, CoordinateSpansHaveOneBoxPerLine) {
    auto* t = Make("go <size=30>12,34</size>", {200, 100}, [](BXText& b) { b.ShowCoord = true; });
    const auto* infos = t->GetCoordInfos();
    ASSERT_NE(infos, nullptr);
    ASSERT_EQ(infos->size(), 1u);
    // A glyph taller than half the size makes no extra box.
    ASSERT_EQ((*infos)[0].boxes.size(), 1u);
    EXPECT_FLOAT_EQ((*infos)[0].boxes[0].height, 30);
    EXPECT_EQ((*infos)[0].coord, (Vector2{12, 34}));
    // Over two lines: two boxes.
    auto* wrapped = Make("12,34", {20, 100}, [](BXText& b) { b.ShowCoord = true; });
    ASSERT_EQ(wrapped->GetCoordInfos()->size(), 1u);
    EXPECT_EQ((*wrapped->GetCoordInfos())[0].boxes.size(), 2u);
    // Colour spans.
    auto* underline = Make("<color=#f00>[1,2]</color> x", {200, 100}, [](BXText& b) { b.ShowUnderline = true; });
    ASSERT_EQ(underline->GetCoordInfos()->size(), 1u);
    EXPECT_EQ((*underline->GetCoordInfos())[0].color, "#f00");
    EXPECT_EQ((*underline->GetCoordInfos())[0].coord, (Vector2{1, 2}));
    EXPECT_EQ((*underline->GetCoordInfos())[0].boxes.size(), 1u);
    // No span mode: no spans.
    EXPECT_EQ(Make("12,34")->GetCoordInfos(), nullptr);
}

TEST_F(BXTextTest, PreferredSizesMeasureTheOutputText) {
    auto* t = Make("1,2", {200, 100}, [](BXText& b) { b.ShowCoord = true; });
    // "[1,2]" with its colour tags: five characters of 5.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 25);
    EXPECT_FLOAT_EQ(t->preferredHeight(), 12);
    t->ShowCoord = false;
    t->text = "abc";
    t->SetVerticesDirty();  // the output text stays as it was
    EXPECT_FLOAT_EQ(t->preferredWidth(), 25);
}

TEST_F(BXTextTest, AHiddenLabelHoldsNoVertices) {
    auto* t = Make("abc");
    EXPECT_GT(t->cachedTextGenerator().verts().capacity(), 0u);
    t->set_enabled(false);
    EXPECT_EQ(t->cachedTextGenerator().verts().capacity(), 0u);
    t->set_enabled(true);
    engine::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Quads(*t).size(), 3u);
}

TEST_F(BXTextTest, UnderlineQuadTakesTheColourAndRisesAFifth) {
    auto* t = Make("a");
    engine::ui::VertexHelper vh;
    engine::ui::UIVertex verts[4];
    t->AddUnderlineQuad(vh, verts, {0, 0, 0}, {10, 0, 0}, "#00ff00");
    t->AddUnderlineQuad(vh, verts, {0, 0, 0}, {10, 0, 0}, "nonsense");
    engine::ui::UIVertex v;
    vh.PopulateUIVertex(v, 2);
    EXPECT_EQ(v.position, (engine::Vector3{10, 2, 0}));
    EXPECT_EQ(v.color, (engine::Color32{0, 255, 0, 255}));
    vh.PopulateUIVertex(v, 4);
    EXPECT_EQ(v.color, (engine::Color32{0, 0, 0, 0}));
}
