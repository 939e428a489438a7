// (Part of bench_text, with text_layout.cpp.)
// Rich-text parsing of a 10 KB text with 500 tags (effect and engine tags,
// nested, with parameters), beside ICU's regex finding the same tags in it:
// the tag parser alone, and setting the text of a RichText label, which
// parses it and sets up its effect components (kept and reused from one
// text to the next, as on a screen that updates its label).
#include <benchmark/benchmark.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "engine/Utf16.h"
#include "support/TestEngine.h"
#include "ui/RichText.h"
#include "ui/RichTextTagParser.h"

namespace {

std::u16string TaggedText() {
    const std::u16string words[] = {u"lorem", u"ipsum", u"dolor", u"sit", u"amet", u"\u4F60\u597D", u"2024"};
    const std::u16string open[] = {u"<u>", u"<c=#ff0000,#00ff00>", u"<b>", u"<a=city:12,34>", u"<w=3,1,2>",
                                   u"<g=#fff,#000,#f00>", u"<s>", u"<size=20>"};
    const std::u16string close[] = {u"</u>", u"</c>", u"</b>", u"</a>", u"</w>", u"</g>", u"</s>", u"</size>"};
    std::mt19937 random(3);
    std::u16string text;
    int tags = 0;
    while (tags < 500) {
        size_t k = random() % std::size(open);
        text += open[k];
        for (int w = 0; w < 4; ++w) text += words[random() % std::size(words)] + u" ";
        text += close[k];
        text += u" plain words between the spans ";
        tags += 2;
    }
    while (text.size() < 10000) text += u"tail ";
    return text;
}

void BM_RichTextParse(benchmark::State& state) {
    std::u16string text = TaggedText();
    std::u16string parsed;
    std::vector<bx::Velm::UI::TagParser::Effect> effects;
    for (auto _ : state) {
        bool ok = bx::Velm::UI::TagParser::ParseText(text, parsed, effects);
        if (!ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parsed.data());
    }
    state.counters["effects"] = static_cast<double>(effects.size());
}

void BM_RichTextSetText(benchmark::State& state) {
    std::string folder = bxtest::MakeTempFolder("bench-richtext");
    engine::EngineOptions options;
    options.writableFolder = folder + "/w";
    options.readOnlyFolder = folder + "/r";
    {
        engine::Engine eng(options);
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::ui::Canvas>();
        auto* label = engine::GameObject::Create("label", root)->AddComponent<bx::Velm::UI::RichText>();
        std::u16string text = TaggedText();
        std::string a = engine::ToUtf8(text), b = a + " ";
        bool flip = false;
        for (auto _ : state) {
            label->set_text((flip = !flip) ? a : b);
            benchmark::DoNotOptimize(label->parsedText().data());
        }
        state.counters["effects"] = static_cast<double>(label->usedEffects().size());
    }
    std::filesystem::remove_all(folder);
}

void BM_IcuRegexFindTags(benchmark::State& state) {
    std::u16string text = TaggedText();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        u"</?(?:a|b|color|c|g|img|i|material|quad|size|s|u|w)(?:=[^>]*)?>", 0, status));
    icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    int found = 0;
    for (auto _ : state) {
        matcher->reset(input);
        found = 0;
        while (matcher->find(status)) ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["tags"] = found;
}

}  // namespace

BENCHMARK(BM_IcuRegexFindTags);
BENCHMARK(BM_RichTextParse);
BENCHMARK(BM_RichTextSetText);
