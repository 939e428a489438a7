#include <gtest/gtest.h>

#include "text/TextScene.h"

using engine::ui::Text;

namespace {
class TextLabelTest : public bxtest::TextScene {};
}  // namespace

TEST_F(TextLabelTest, TheLabelDrawsTheGeneratorsQuadsInLocalUnits) {
    canvas->scaleFactor = 2;  // two pixels a unit: the generator lays out in pixels
    auto* t = Label<Text>({100, 40}, [](Text& l) { l.text = "ab"; });
    Frames(1);
    auto q = Quads(*t);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].width(), 5);
    EXPECT_FLOAT_EQ(q[0].left(), -50);
    EXPECT_FLOAT_EQ(t->cachedTextGenerator().characters()[1].charWidth, 10);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 10);
    EXPECT_FLOAT_EQ(t->preferredHeight(), 12);
}

TEST_F(TextLabelTest, AChangedTextIsLaidOutAtTheNextStep) {
    auto* t = Label<Text>({100, 40}, [](Text& l) { l.text = "ab"; });
    Frames(1);
    int rebuilds = t->rebuildCount();
    Frames(2);
    EXPECT_EQ(t->rebuildCount(), rebuilds);
    t->text = "abc";
    Frames(1);
    EXPECT_EQ(Quads(*t).size(), 3u);
    t->alignment = engine::TextAnchor::UpperRight;
    Frames(1);
    EXPECT_FLOAT_EQ(Quads(*t)[2].right(), 50);
    // Every label draws with the built-in font unless it names one.
    EXPECT_EQ(t->shownFont(), Text::GetDefaultFont().Get());
}
