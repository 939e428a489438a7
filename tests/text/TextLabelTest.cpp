/*
 * Lays out labels on a canvas and checks the quads, sizes and rebuild counts that result, then
 * creates components by name and fills them from JSON values. A field changed on a live label is
 * followed by a frame before its mesh is read, because layout happens in that step.
 */
#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/JsonValue.h"
#include "text/TextScene.h"
#include "ui/RichText.h"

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
    // The generator keeps pixels: a glyph is 10 wide here, and 10 / 2 gives the 5 units of the
    // quad. The preferred width is back in units, 2 x 5 = 10.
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
    // Index 2 is the last glyph; the label is 100 wide about its centre, so its right edge lies at
    // 50.
    EXPECT_FLOAT_EQ(Quads(*t)[2].right(), 50);
    // Every label draws with the built-in font unless it names one.
    EXPECT_EQ(t->shownFont(), Text::GetDefaultFont().Get());
}

TEST_F(TextLabelTest, TextComponentsAreMadeByNameWithTheirFields) {
    for (const char* name : {"BXText", "RichText", "Text4Coord", "SubTitle", "InputFieldLimit", "TouchKeyboardInputField",
                             "ContinuousSlider", "EffectTextGradient", "UIMirror", "TextSpace", "ShaderOutLine",
                             "UIPolygon", "EmptyImage", "UIDepth"})
        EXPECT_NE(engine::ComponentRegistry::Create(name), nullptr) << name;
    auto* o = engine::GameObject::Create("made", canvas->gameObject());
    auto* rich = static_cast<bx::Velm::UI::RichText*>(o->AddComponent(engine::ComponentRegistry::Create("RichText")));
    EXPECT_TRUE(engine::ComponentRegistry::SetField(*rich, "RichText", "content", {engine::Json::Value("a<u>b</u>")}));
    EXPECT_TRUE(engine::ComponentRegistry::SetField(*rich, "RichText", "alignment", {engine::Json::Value(4)}));
    // Read with no frame in between, so setting the field by name must be enough to get the text
    // without its tags.
    EXPECT_EQ(rich->parsedText(), "ab");
    EXPECT_EQ(rich->alignment, engine::TextAnchor::MiddleCenter);
    engine::FieldValue fields;
    engine::ComponentRegistry::GetFields(*rich, fields);
    EXPECT_EQ(fields.json["content"], "a<u>b</u>");
}
