#pragma once
// The tag parser of RichText. A rich text carries two kinds of tags: the
// engine's own rich-text tags (b, color, i, material, quad, size), which
// stay in the text for the engine to lay out, and effect tags (a, c, g, img,
// s, u, w), which are cut out and become effect components over the
// characters between their opening and closing tag in the parsed text.
//
// Rules (indices are UTF-16 units):
// - a tag is "<" + a name of the table + ">" or "=" + parameter + ">"; a
//   non-strict tag (b, i) ends right after its "=". A closing tag is "</" +
//   name + ">".
// - every enclosed tag, built-in or effect, must be closed in order: a
//   closing tag that does not close the innermost open tag, or a tag left
//   open at the end, fails the parse. A failed parse leaves the whole text as
//   it is, with no effects (and the engine's rich text off).
// - an image tag "<img=...>" becomes "<quad />" and its effect covers those
//   eight characters; an effect with nothing between its tags is dropped.
// - a "<" that starts no tag stays, and the scan goes on right after it.
// Main thread only: the working lists are shared.
#include <string>
#include <string_view>
#include <vector>

namespace bx::Velm::UI {

enum class TextEffectKind { None, Link, Colour, Gradient, Emoji, Strike, Underline, Wobbly };

struct Tag {
    std::u16string name;
    // The effect the tag makes; None for a built-in tag of the engine.
    TextEffectKind type = TextEffectKind::None;
    bool strict = false;
    bool enclosed = false;
    std::u16string replacement;
    bool inbuilt() const { return type == TextEffectKind::None; }
};

struct Element {
    const Tag* tag = nullptr;
    int begin = 0;
    int end = 0;
    std::u16string param;
};

class TagParser {
public:
    // One effect of a parsed text, in the order they are added (the tag
    // list from its last entry to its first); `priority` is the entry's
    // index in the tag list.
    struct Effect {
        TextEffectKind type;
        int begin, end;
        std::u16string param;
        int priority;
    };

    // The tags tried for a key character, in order; null for any other.
    static const std::vector<Tag>* TagDefines(char16_t key);

    // True when the parse succeeds: `output` the parsed text and `effects`
    // its effects. False when it fails: `output` is `text`, `effects` empty.
    static bool ParseText(std::u16string_view text, std::u16string& output, std::vector<Effect>& effects);
};

}  // namespace bx::Velm::UI
