#include <gtest/gtest.h>

#include "engine/Time.h"
#include "text/TextScene.h"
#include "ui/RichText.h"
#include "ui/TextEffects.h"

using namespace bx::Velm::UI;
using bxtest::Quad;
using engine::Color32;

namespace {

class RichTextTest : public bxtest::TextScene {
protected:
    RichText* Make(const std::string& text, engine::Vector2 size = {200, 100}) {
        auto* r = Label<RichText>(size);
        r->set_text(text);
        engine::ui::Canvas::ForceUpdateCanvases();
        return r;
    }
    template <class E>
    static std::vector<E*> Effects(RichText& r) {
        return r.gameObject()->GetComponents<E>();
    }
    // The quads the effects added after the text's own.
    static std::vector<Quad> Extra(const RichText& r) {
        auto q = Quads(r);
        size_t own = r.cachedTextGenerator().vertexCount() / 4;
        return {q.begin() + static_cast<long>(own), q.end()};
    }
    static const Color32 kWhite, kRed;
};
const Color32 RichTextTest::kWhite{255, 255, 255, 255};
const Color32 RichTextTest::kRed{255, 0, 0, 255};

}  // namespace

TEST_F(RichTextTest, SettingTheTextParsesIt) {
    auto* r = Make("ab<u>cde</u>f");
    EXPECT_EQ(r->text(), "ab<u>cde</u>f");
    EXPECT_EQ(r->parsedText(), "abcdef");
    EXPECT_TRUE(r->parsed());
    auto used = r->usedEffects();
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]->kind(), TextEffectKind::Underline);
    EXPECT_EQ(used[0]->beginIndex(), 2);
    EXPECT_EQ(used[0]->endIndex(), 4);
    // An image tag becomes a quad tag under an emoji.
    r->set_text("<img=smile>!");
    EXPECT_EQ(r->parsedText(), "<quad />!");
    ASSERT_EQ(r->usedEffects().size(), 1u);
    EXPECT_EQ(r->usedEffects()[0]->kind(), TextEffectKind::Emoji);
    EXPECT_EQ(r->usedEffects()[0]->endIndex(), 7);
    // A failed parse shows the tags, with the engine's rich text off.
    r->set_text("<u>ab<s>c</u></s>");
    EXPECT_EQ(r->parsedText(), "<u>ab<s>c</u></s>");
    EXPECT_FALSE(r->parsed());
    EXPECT_TRUE(r->usedEffects().empty());
}

TEST_F(RichTextTest, EffectComponentsAreReused) {
    auto* r = Make("<u>x</u> <u>y</u>");
    ASSERT_EQ(Effects<Underline>(*r).size(), 2u);
    r->set_text("plain");
    EXPECT_TRUE(r->usedEffects().empty());
    for (auto* u : Effects<Underline>(*r)) EXPECT_FALSE(u->enabled());
    r->set_text("<u>z</u>");
    EXPECT_EQ(Effects<Underline>(*r).size(), 2u);
    ASSERT_EQ(r->usedEffects().size(), 1u);
    EXPECT_TRUE(r->usedEffects()[0]->enabled());
    // The same text again changes nothing; an empty one clears everything.
    auto* kept = r->usedEffects()[0];
    r->set_text("<u>z</u>");
    EXPECT_EQ(r->usedEffects()[0], kept);
    r->set_text("");
    EXPECT_EQ(r->parsedText(), "");
    EXPECT_FALSE(kept->enabled());
}

TEST_F(RichTextTest, ColourAndGradientCorners) {
    // Two colours over five characters: the blend ends exactly on the second.
    auto q = Quads(*Make("<c=#ff0000,#0000ff>abcde</c>"));
    EXPECT_EQ(q[0].color[0], kRed);
    EXPECT_EQ(q[0].color[3], kRed);
    EXPECT_EQ(q[0].color[1], (Color32{204, 0, 51, 255}));
    EXPECT_EQ(q[4].color[0], (Color32{51, 0, 204, 255}));
    EXPECT_EQ(q[4].color[1], (Color32{0, 0, 255, 255}));
    EXPECT_EQ(q[4].color[2], (Color32{0, 0, 255, 255}));
    // A malformed second colour keeps the first alone: one flat colour.
    q = Quads(*Make("<c=#ff0000,nonsense>ab</c>"));
    for (auto& quad : q)
        for (auto& c : quad.color) EXPECT_EQ(c, kRed);
    // Three colours: the lower left corner takes the first.
    q = Quads(*Make("<g=#ff0000,#00ff00,#0000ff>a</g>"));
    EXPECT_EQ(q[0].color[0], kRed);
    EXPECT_EQ(q[0].color[1], (Color32{0, 255, 0, 255}));
    EXPECT_EQ(q[0].color[2], (Color32{0, 0, 255, 255}));
    EXPECT_EQ(q[0].color[3], kRed);
    // Colours take the text's alpha.
    auto* faded = Label<RichText>({200, 100}, [](RichText& t) { t.color.a = 0.5f; });
    faded->set_text("<c=#ff0000>a</c>");
    engine::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Quads(*faded)[0].color[0], (Color32{255, 0, 0, 128}));
}

TEST_F(RichTextTest, UnderlineAndStrikeDrawABarOnEachLine) {
    // Two lines: "aaaa " and "bbbb"; the rectangle's top is at 50.
    auto* r = Make("<u=#00ff00>aaaa bbbb</u>", {30, 100});
    auto bars = Extra(*r);
    ASSERT_EQ(bars.size(), 2u);
    // The walk goes from the last line to the first.
    EXPECT_FLOAT_EQ(bars[1].left(), -15);
    EXPECT_FLOAT_EQ(bars[1].right(), 5);
    EXPECT_FLOAT_EQ(bars[1].ul.y, 39);  // (top - height) + 1
    EXPECT_FLOAT_EQ(bars[1].ll.y, 41);
    EXPECT_FLOAT_EQ(bars[0].ul.y, 27);
    EXPECT_EQ(bars[0].color[0], (Color32{0, 255, 0, 255}));
    bars = Extra(*Make("<s>ab</s>"));
    ASSERT_EQ(bars.size(), 2u);  // without colours a piece per character
    EXPECT_FLOAT_EQ(bars[0].ul.y, 42.8f);
    EXPECT_FLOAT_EQ(bars[0].ll.y, 46.8f);
    // A blank between coloured words is bridged in the colour before it.
    bars = Extra(*Make("<u><color=red>ab</color> <color=#00ff00>cd</color></u>"));
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_EQ(bars[2].color[0], kRed);
    EXPECT_EQ(bars[2].color[1], kRed);
    EXPECT_FLOAT_EQ(bars[2].right(), bars[3].left());
    EXPECT_EQ(bars[3].color[0], (Color32{0, 255, 0, 255}));
}

TEST_F(RichTextTest, UnderlinesDrawAfterColours) {
    // The underline closes first, yet draws after the colour around it.
    auto bars = Extra(*Make("<c=#ff0000><u>ab</u></c>"));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].color[0], kRed);
}

TEST_F(RichTextTest, LinkClicksRaiseOnLinkOnce) {
    auto* r = Make("<a=city:1>here</a> and more");
    std::vector<std::string> links;
    int clicks = 0;
    r->onLink().AddListener([&](const std::string& p) { links.push_back(p); });
    r->SetEmptyClick([&] { ++clicks; });
    auto* link = Effects<Link>(*r)[0];
    ASSERT_EQ(link->areas().size(), 1u);
    EXPECT_EQ(link->areas()[0], (engine::Rect{-100, 38, 20, 12}));
    // The label's rectangle spans the screen from (300, 250) to (500, 350).
    Tap({310, 345});
    EXPECT_EQ(links, std::vector<std::string>{"city:1"});
    Tap({480, 260});
    EXPECT_EQ(links.size(), 1u);
    EXPECT_EQ(clicks, 2);
}

TEST_F(RichTextTest, EmojiShowsItsSpritesInPlaceOfTheQuad) {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    RichText::SpriteGroup faces{"faces", {}};
    for (int i = 0; i < 4; ++i) {
        sprites.push_back(std::make_shared<engine::Sprite>());
        sprites.back()->set_name("face" + std::to_string(i));
        faces.sprites.emplace_back(sprites.back());
    }
    auto* r = Label<RichText>({200, 100});
    r->SetSpriteGroup(faces);
    r->set_text("a<img=faces,0,3,0.25>b");
    Frames(1, 0.01f);
    auto q = Quads(*r);
    for (auto& uv : q[1].uv) EXPECT_EQ(uv, (engine::Vector4{0, 0, 0, 0}));  // the placeholder shows nothing
    auto* emoji = Effects<Emoji>(*r)[0];
    auto* icon = emoji->icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject()->name(), "emoticon");
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_EQ(icon->rectTransform()->sizeDelta(), (engine::Vector2{10, 10}));
    EXPECT_EQ(icon->transform().localPosition(), (engine::Vector3{q[1].ll.x, q[1].ll.y - 2, 0}));
    EXPECT_EQ(icon->shownSpriteName(), "face0");
    // Four sprites a second, round again.
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        Frames(1, 0.25f);
        shown.push_back(icon->shownSpriteName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"face1", "face2", "face3", "face0"}));
    // A group that does not exist leaves the sprite as it is.
    r->set_text("<img=none>");
    Frames(1, 0.01f);
    EXPECT_EQ(icon->shownSpriteName(), "face0");
    // Without an emoji the icon hides.
    r->set_text("plain");
    EXPECT_FALSE(icon->gameObject()->activeSelf());
}

TEST_F(RichTextTest, WobblyLettersBobOnTheClock) {
    auto* plain = Make("ab");
    auto* r = Make("<w>ab</w>");
    Frames(3, 0.1f);
    double t = engine::Time::timeSinceLevelLoad();
    auto base = Quads(*plain), moved = Quads(*r);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(moved[static_cast<size_t>(i)].ul.y - base[static_cast<size_t>(i)].ul.y,
                    2 * std::sin(t * 3 + i), 1e-4);
    // A malformed number fails the effect alone, with the conversion's error.
    r->set_text("<w=x>ab</w><u>c</u>");
    Frames(1);
    EXPECT_TRUE(log->Contains("Input string was not in a correct format."));
    EXPECT_FALSE(Extra(*r).empty());
}
