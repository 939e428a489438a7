/*
 * Splits a tagged text into the text to lay out and the effects with their ranges in it. ParseText
 * scans forward once, keeps open tags on a stack and notes each piece to remove or replace as a
 * cut. The output is put together from the cuts only after the whole scan has succeeded. A running
 * shift turns input positions into output positions on the way, so the ranges need no second pass.
 */
#include "ui/RichTextTagParser.h"

#include <map>

namespace bx::Velm::UI {

namespace {

using K = TextEffectKind;

const std::map<char16_t, std::vector<Tag>>& Table() {
    // Each key must be the first character of the names under it, or the lookup misses them.
    // Elements point at these entries and ParseText compares tags by address, so the table has to
    // stay unchanged once built.
    static const std::map<char16_t, std::vector<Tag>> table = {
        {u'a', {{u"a", K::Link, true, true, u""}}},
        {u'b', {{u"b", K::None, false, true, u""}}},
        {u'c', {{u"color", K::None, true, true, u""}, {u"c", K::Colour, true, true, u""}}},
        {u'g', {{u"g", K::Gradient, true, true, u""}}},
        {u'i', {{u"img", K::Emoji, true, false, u"<quad />"}, {u"i", K::None, false, true, u""}}},
        {u'm', {{u"material", K::None, true, true, u""}}},
        {u'q', {{u"quad", K::None, true, false, u""}}},
        {u's', {{u"size", K::None, true, true, u""}, {u"s", K::Strike, true, true, u""}}},
        {u'u', {{u"u", K::Underline, true, true, u""}}},
        {u'w', {{u"w", K::Wobbly, true, true, u""}}},
    };
    return table;
}

// A cut of the input: [begin, end) replaced by `replacement`.
struct Cut {
    size_t begin, end;
    const std::u16string* replacement;
};

struct Working {
    std::vector<Element> tags;  // the tag list
    std::vector<Element> stack;
    std::vector<Cut> cuts;
};

Working& Lists() {
    // One set per thread, reused from parse to parse. ParseText clears the lists on entry, because
    // a failed parse leaves its entries behind.
    thread_local Working lists;
    return lists;
}

bool Spells(std::u16string_view text, size_t at, const std::u16string& name) {
    // A name that runs past the end of the text compares unequal, but `at` itself must not exceed
    // the text's size, or compare throws.
    return text.compare(at, name.size(), name) == 0;
}

}  // namespace

const std::vector<Tag>* TagParser::TagDefines(char16_t key) {
    auto it = Table().find(key);
    return it == Table().end() ? nullptr : &it->second;
}

bool TagParser::ParseText(std::u16string_view text, std::u16string& output, std::vector<Effect>& effects) {
    Working& w = Lists();
    w.tags.clear();
    w.stack.clear();
    w.cuts.clear();
    effects.clear();
    // The parsed text's index of input index i (past every cut before it) is
    // i + shift.
    long shift = 0;
    // In "a<c=1>b</c>" the opening tag at 1 is five units long, so shift becomes -5; the closing
    // tag at 7 then maps to 2, and the effect covers 1 to 1, the "b" of the output "ab".
    auto outputAt = [&](size_t i) { return static_cast<int>(static_cast<long>(i) + shift); };
    bool failed = false;
    size_t pos = 0;
    while (!failed) {
        size_t lt = text.find(u'<', pos);
        if (lt == std::u16string_view::npos || lt + 1 >= text.size()) break;
        pos = lt + 1;  // where the scan goes on when this "<" starts no tag
        if (text[lt + 1] == u'/') {
            if (lt + 2 >= text.size()) continue;
            const auto* tags = TagDefines(text[lt + 2]);
            if (!tags) continue;
            const Tag* found = nullptr;
            size_t close = 0;
            for (auto& tag : *tags) {
                size_t after = lt + 2 + tag.name.size();
                if (Spells(text, lt + 2, tag.name) && after < text.size() && text[after] == u'>') {
                    found = &tag;
                    close = after;
                    break;
                }
            }
            if (!found) continue;
            if (w.stack.empty() || w.stack.back().tag != found) {
                failed = true;
                break;
            }
            Element open = std::move(w.stack.back());
            w.stack.pop_back();
            int here = outputAt(lt);
            // Built-in tags leave the stack but stay in the output, so effect ranges count their
            // characters: in "<u><b>x</b></u>" the underline covers 0 to 7.
            if (!found->inbuilt()) {
                w.cuts.push_back({lt, close + 1, nullptr});
                shift -= static_cast<long>(close + 1 - lt);
                if (open.begin < here) w.tags.push_back({found, open.begin, here - 1, std::move(open.param)});
            }
            pos = close + 1;
            continue;
        }
        const auto* tags = TagDefines(text[lt + 1]);
        if (!tags) continue;
        const Tag* found = nullptr;
        size_t tagEnd = 0;  // the last character of the tag
        std::u16string_view param;
        for (auto& tag : *tags) {
            size_t after = lt + 1 + tag.name.size();
            if (!Spells(text, lt + 1, tag.name) || after >= text.size()) continue;
            if (text[after] == u'>') {
                found = &tag;
                tagEnd = after;
            } else if (text[after] == u'=') {
                if (!tag.strict) {
                    found = &tag;
                    tagEnd = after;
                } else {
                    // Without a later ">" this is no tag and the "<" stays as text. The parameter
                    // ends at the first ">", so it cannot contain one.
                    size_t gt = text.find(u'>', after + 1);
                    if (gt != std::u16string_view::npos) {
                        found = &tag;
                        tagEnd = gt;
                        param = text.substr(after + 1, gt - after - 1);
                    }
                }
            }
            if (found) break;
        }
        if (!found) continue;
        int here = outputAt(lt);
        if (found->enclosed) w.stack.push_back({found, here, 0, std::u16string(param)});
        if (!found->inbuilt()) {
            w.cuts.push_back({lt, tagEnd + 1, &found->replacement});
            // For "<img=a>" seven units give way to eight, so shift grows by one and the effect
            // covers here to here + 7.
            shift += static_cast<long>(found->replacement.size()) - static_cast<long>(tagEnd + 1 - lt);
            if (!found->replacement.empty() && !found->enclosed)
                w.tags.push_back({found, here, here + static_cast<int>(found->replacement.size()) - 1,
                                  std::u16string(param)});
        }
        pos = tagEnd + 1;
    }
    if (failed || !w.stack.empty()) {
        output.assign(text);
        return false;
    }
    output.clear();
    output.reserve(text.size());
    size_t copied = 0;
    // The cuts are in input order and do not overlap, since the scan goes on past each tag it
    // accepts; the copying between them relies on that.
    for (auto& cut : w.cuts) {
        output.append(text.substr(copied, cut.begin - copied));
        if (cut.replacement) output += *cut.replacement;
        copied = cut.end;
    }
    output.append(text.substr(copied));
    for (size_t i = w.tags.size(); i-- > 0;) {
        auto& e = w.tags[i];
        effects.push_back({e.tag->type, e.begin, e.end, std::move(e.param), static_cast<int>(i)});
    }
    return true;
}

}  // namespace bx::Velm::UI
