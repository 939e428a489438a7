// The right-to-left layout of a mixed Arabic, Latin and digit text, beside
// ICU's own shaping and bidirectional reordering of the same text
// (u_shapeArabic, then ubidi_setPara and ubidi_writeReordered with mirroring),
// at 400 and 1,600 characters. "Order" is the layout's own work (shaping,
// runs, mirroring over the laid-out glyphs); "Full" adds the engine's
// left-to-right layout of the shaped text that it mirrors.
#include <benchmark/benchmark.h>

#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/TextGenerator.h"
#include "ui/RightToLeftLayout.h"

namespace {

std::u16string MixedText(size_t length) {
    const std::u16string words[] = {
        u"\u0645\u0631\u062D\u0628\u0627", u"\u0627\u0644\u0639\u0627\u0644\u0645", u"\u0643\u062A\u0627\u0628",
        u"\u0644\u0627", u"\u0633\u0644\u0627\u0645", u"(\u0645\u0646)", u"hello world", u"2024",
        u"\u0661\u0662\u0663", u"[x1]", u"\u0628\u064E\u064A\u062A", u"10%",
    };
    // The fixed seed gives the same text on every run and to all three benchmarks, so their times
    // can be compared.
    std::mt19937 random(42);
    std::u16string text;
    while (text.size() < length) {
        text += words[random() % std::size(words)];
        text += u' ';
    }
    // The loop stops at or past the requested length. The cut makes it exact, and may split the
    // last word.
    text.resize(length);
    return text;
}

struct Vertex {
    engine::Vector3 position;
};

engine::TextGenerationSettings Settings() {
    // The settings hold only a raw pointer to the font, so the font is static to outlive every
    // copy of them.
    static auto font = std::make_shared<engine::Font>();
    engine::TextGenerationSettings s;
    s.font = font.get();
    s.fontSize = 20;
    s.generationExtents = {600, 100000};
    s.textAnchor = engine::TextAnchor::UpperRight;
    return s;
}

// Turns each quad of four vertices into two triangles, corners 0 1 2 and 2 3 0. 400 quads are
// 1,600 vertices in and 2,400 out. An incomplete group at the end is left out.
void ToStream(engine::TextGenerator& gen, std::vector<Vertex>& stream) {
    stream.clear();
    const auto& v = gen.verts();
    stream.reserve(v.size() / 4 * 6);
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        for (int corner : {0, 1, 2, 2, 3, 0}) stream.push_back({v[q + static_cast<size_t>(corner)].position});
}

void LineStarts(const engine::TextGenerator& gen, std::vector<int>& starts) {
    starts.clear();
    for (auto& l : gen.lines()) starts.push_back(l.startCharIdx);
}

// The engine's layout is done once before the loop, which then times only the preparation, the
// copy and the mirroring.
void BM_RtlOrder(benchmark::State& state) {
    std::u16string text = MixedText(static_cast<size_t>(state.range(0)));
    bx::rtl::Prepared prepared;
    bx::rtl::Prepare(text, prepared);
    engine::TextGenerator gen;
    gen.Populate(prepared.text, Settings());
    std::vector<Vertex> laidOut, stream;
    ToStream(gen, laidOut);
    std::vector<int> starts;
    LineStarts(gen, starts);
    for (auto _ : state) {
        bx::rtl::Prepare(text, prepared);
        // Mirroring rewrites the stream in place, so each pass must start from a fresh copy of the
        // unmirrored glyphs. The copy is part of the measured time, but reuses the vector's
        // storage after the first pass.
        stream = laidOut;
        bx::rtl::Mirror(stream, starts, static_cast<int>(prepared.text.size()), prepared.runStarts,
                        prepared.runLengths);
        benchmark::DoNotOptimize(stream.data());
    }
}

void BM_RtlFull(benchmark::State& state) {
    std::u16string text = MixedText(static_cast<size_t>(state.range(0)));
    bx::rtl::Prepared prepared;
    engine::TextGenerator gen;
    std::vector<Vertex> stream;
    std::vector<int> starts;
    auto settings = Settings();
    for (auto _ : state) {
        bx::rtl::Prepare(text, prepared);
        // Text and settings are the same on every pass, so the previous result is dropped first to
        // have the layout really done again.
        gen.Invalidate();
        gen.Populate(prepared.text, settings);
        ToStream(gen, stream);
        LineStarts(gen, starts);
        bx::rtl::Mirror(stream, starts, static_cast<int>(prepared.text.size()), prepared.runStarts,
                        prepared.runLengths);
        benchmark::DoNotOptimize(stream.data());
    }
}

void BM_IcuShapeAndBidi(benchmark::State& state) {
    std::u16string text = MixedText(static_cast<size_t>(state.range(0)));
    int32_t length = static_cast<int32_t>(text.size());
    std::vector<UChar> shaped(text.size()), visual(text.size() * 2);
    UErrorCode status = U_ZERO_ERROR;
    // Sized for the text up front, while a run count of 0 leaves the memory for runs to be
    // allocated when needed. The object is reused by all passes and must be closed at the end.
    UBiDi* bidi = ubidi_openSized(length, 0, &status);
    for (auto _ : state) {
        // ICU functions return at once when the status already holds a failure, so it is reset for
        // each pass.
        status = U_ZERO_ERROR;
        // Lam and alef join into one glyph. The fixed-length option puts a space beside it, so the
        // output keeps the input's length and the next call can use the same count.
        u_shapeArabic(text.data(), length, shaped.data(), length,
                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_FIXED_SPACES_NEAR,
                      &status);
        // The bidi object keeps a pointer to the shaped text instead of a copy, so that buffer
        // must stay unchanged until the reordered text is written.
        ubidi_setPara(bidi, shaped.data(), length, UBIDI_RTL, nullptr, &status);
        int32_t n = ubidi_writeReordered(bidi, visual.data(), static_cast<int32_t>(visual.size()), UBIDI_DO_MIRRORING,
                                         &status);
        benchmark::DoNotOptimize(n);
        if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
    }
    ubidi_close(bidi);
}

}  // namespace

// The argument is the text length in UTF-16 units, read back through state.range(0).
BENCHMARK(BM_IcuShapeAndBidi)->Arg(400)->Arg(1600);
BENCHMARK(BM_RtlOrder)->Arg(400)->Arg(1600);
BENCHMARK(BM_RtlFull)->Arg(400)->Arg(1600);
BENCHMARK_MAIN();
