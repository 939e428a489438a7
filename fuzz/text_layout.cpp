// Feeds texts (as translations, chat and server texts reach the labels) to
// the text layout: the rich-text tag parser, the engine's tag reading and
// word wrap, the right-to-left shaping, runs and mirroring, and the
// coordinate and colour spans.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/TextGenerator.h"
#include "engine/Utf16.h"
#include "ui/RichTextTagParser.h"
#include "ui/RightToLeftLayout.h"
#include "ui/TextSpans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto font = std::make_shared<engine::Font>();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::u16string units = engine::ToUtf16(text);

    std::u16string parsed;
    std::vector<bx::Velm::UI::TagParser::Effect> effects;
    bx::Velm::UI::TagParser::ParseText(units, parsed, effects);
    for (auto& e : effects)
        if (e.begin < 0 || e.end < e.begin || static_cast<size_t>(e.end) >= parsed.size()) __builtin_trap();

    bx::rtl::Prepared prepared;
    bx::rtl::Prepare(units, prepared);
    engine::TextGenerationSettings settings;
    settings.font = font.get();
    settings.generationExtents = {120, 60};
    engine::TextGenerator gen;
    gen.Populate(prepared.text, settings);
    std::vector<engine::ui::UIVertex> stream;
    const auto& v = gen.verts();
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        for (int corner : {0, 1, 2, 2, 3, 0}) stream.push_back(v[q + static_cast<size_t>(corner)]);
    std::vector<int> starts;
    for (auto& line : gen.lines()) starts.push_back(line.startCharIdx);
    bx::rtl::Mirror(stream, starts, static_cast<int>(prepared.text.size()), prepared.runStarts, prepared.runLengths);

    std::vector<bx::TextCoordSpan> spans;
    std::string output;
    bx::textspans::CoordOutputText(text, engine::Color::white(), bx::textspans::CoordPattern::Label, spans, output);
    bx::textspans::RecordColourSpans(text, spans);
    return 0;
}
