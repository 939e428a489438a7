/*
 * Checks the parser that cuts effect tags out of rich text and lists the characters each effect
 * covers. ParseText returns the shortened text and the effects through its two output arguments,
 * and its result says whether the tags balanced. Built-in tags such as b, color and size stay in
 * the text, yet they must balance too. ExpectEffects compares the list in order, so the order of
 * the effects is part of what is checked.
 */
#include <gtest/gtest.h>

#include "engine/Utf16.h"
#include "ui/RichTextTagParser.h"

using bx::Velm::UI::TagParser;
using bx::Velm::UI::TextEffectKind;
using K = TextEffectKind;

namespace {

struct Expected {
    K type;
    // Both are indexes into the output text, and end is the last covered character, not one past
    // it: "cde" in "abcdef" is 2 to 4.
    int begin, end;
    std::u16string param;
    int priority;
};

// The ASSERT on the size keeps the loop from indexing past a short list. It leaves only this
// function, so the caller still goes on to its next case.
void ExpectEffects(const std::vector<TagParser::Effect>& got, const std::vector<Expected>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << what << " #" << i;
        EXPECT_EQ(got[i].begin, want[i].begin) << what << " #" << i;
        EXPECT_EQ(got[i].end, want[i].end) << what << " #" << i;
        EXPECT_EQ(got[i].param, want[i].param) << what << " #" << i;
        EXPECT_EQ(got[i].priority, want[i].priority) << what << " #" << i;
    }
}

}  // namespace

TEST(TagParser, EffectTagsAreCutAndCoverTheirCharacters) {
    struct Case {
        const char* what;
        std::u16string in, out;
        std::vector<Expected> effects;
    };
    // Positions count the built-in tags left in the output: in "<b>x</b><color=red>y</color>"
    // eight characters and then eleven come before "y", which puts it at 19. In the nested case
    // the inner tag closes first and gets priority 0, while the outer one gets 1 and is listed
    // first.
    const Case cases[] = {
        {"underline", u"ab<u>cde</u>f", u"abcdef", {{K::Underline, 2, 4, u"", 0}}},
        {"nested, added from the last closed",
         u"<c=#f00,#0f0>x<w=3,1,2>yz</w></c>",
         u"xyz",
         {{K::Colour, 0, 2, u"#f00,#0f0", 1}, {K::Wobbly, 1, 2, u"3,1,2", 0}}},
        {"image becomes a quad",
         u"a<img=smile,0,3,0.25>b",
         u"a<quad />b",
         {{K::Emoji, 1, 8, u"smile,0,3,0.25", 0}}},
        {"built-in tags stay, their positions count",
         u"<b>x</b><color=red><s>y</s></color>",
         u"<b>x</b><color=red>y</color>",
         {{K::Strike, 19, 19, u"", 0}}},
        {"empty effect is dropped", u"a<u></u>b", u"ab", {}},
        {"link", u"<a=go:1>here</a>", u"here", {{K::Link, 0, 3, u"go:1", 0}}},
        {"gradient and size", u"<size=20><g=#fff,#000>ab</g></size>", u"<size=20>ab</size>",
         {{K::Gradient, 9, 10, u"#fff,#000", 0}}},
        {"a < that starts no tag stays, the tag after it still counts", u"1 <<u>2</u> <x>", u"1 <2 <x>",
         {{K::Underline, 3, 3, u"", 0}}},
        {"a strict tag needs its >", u"<c=red", u"<c=red", {}},
        {"non-strict tag ends at =", u"<b=>x</b>", u"<b=>x</b>", {}},
        {"quad is not enclosed", u"<quad size=1 />x", u"<quad size=1 />x", {}},
    };
    for (auto& c : cases) {
        std::u16string out;
        std::vector<TagParser::Effect> effects;
        // Text without a complete effect tag, such as "<c=red", still counts as parsed.
        EXPECT_TRUE(TagParser::ParseText(c.in, out, effects)) << c.what;
        EXPECT_EQ(engine::ToUtf8(out), engine::ToUtf8(c.out)) << c.what;
        ExpectEffects(effects, c.effects, c.what);
    }
}

TEST(TagParser, UnbalancedTagsLeaveTheTextAsItIs) {
    const std::u16string cases[] = {
        u"<u>ab<s>c</u></s>",  // crossing effect tags
        u"<u>abc",             // effect tag left open
        u"ab</u>",             // closing with nothing open
        u"<b>bold",            // a built-in tag left open fails too
        u"<u><b>x</u></b>",    // crossing a built-in tag
    };
    for (auto& text : cases) {
        std::u16string out;
        std::vector<TagParser::Effect> effects;
        EXPECT_FALSE(TagParser::ParseText(text, out, effects)) << engine::ToUtf8(text);
        // Failure is all or nothing: the output is the whole input, tags included, and no effect
        // found before the fault is kept.
        EXPECT_EQ(out, text);
        EXPECT_TRUE(effects.empty());
    }
}
