/*
 * Turns a label's fields into text geometry and layout sizes. GetGenerationSettings gathers the
 * fields into one settings value, which drawing, measuring and change detection share, so a new
 * field that affects layout belongs there. The generator works in pixels, and its results are
 * divided by pixelsPerUnit to get canvas units. RegisterTextLayoutFields lets component data read
 * and write the layout fields by name.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ComponentRegistry.h"
#include "engine/JsonValue.h"

namespace engine::ui {

// The built-in font, the one every label draws with unless it names another.
Ref<Font> Text::GetDefaultFont() {
    // The static pointer keeps the font alive, so the references handed out stay valid.
    static const std::shared_ptr<Font> builtin = [] {
        auto f = std::make_shared<Font>();
        f->set_name("Arial");
        return f;
    }();
    return Ref<Font>(builtin);
}

const Font* Text::shownFont() const {
    if (const Font* f = font.Get()) return f;
    return GetDefaultFont().Get();
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    // Callers divide by this, so a missing canvas or a scale of zero or less counts as 1.
    return c && c->scaleFactor > 0 ? c->scaleFactor : 1;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = shownFont();
    s.color = color;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle;
    s.textAnchor = alignment;
    s.resizeTextForBestFit = resizeTextForBestFit;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.generationExtents = extents;
    const RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    return s;
}

void Text::PopulateWithText(VertexHelper& vh, const std::string& shown) {
    vh.Clear();
    TextGenerator& gen = cachedTextGenerator();
    // When generation fails the mesh stays empty, as it was cleared first.
    if (!gen.Populate(shown, GetGenerationSettings(GetPixelAdjustedRect().size()))) return;
    const auto& verts = gen.verts();
    float unitsPerPixel = 1 / pixelsPerUnit();
    for (size_t i = 0; i < verts.size(); ++i) {
        // Four vertices make a quad, and the buffer is handed on at each fourth; a remainder of
        // one to three is dropped. Scaling this copy leaves the generator's own vertices as they
        // were.
        UIVertex& v = m_TempVerts[i & 3];
        v = verts[i];
        v.position *= unitsPerPixel;
        if ((i & 3) == 3) vh.AddUIVertexQuad(m_TempVerts);
    }
}

bool Text::ContentChanged() {
    // Each change is seen once: the rebuild that follows lays the new text out.
    auto settings = GetGenerationSettings(GetPixelAdjustedRect().size());
    // Comparing the settings too catches a change of rectangle, font or canvas scale while the
    // text stays the same.
    bool changed = text != _seenText || !(settings == _seenSettings);
    if (changed) {
        _seenText = text;
        _seenSettings = settings;
    }
    return changed;
}

float Text::preferredWidth() const {
    return cachedTextGeneratorForLayout().GetPreferredWidth(text, GetGenerationSettings({0, 0})) / pixelsPerUnit();
}

float Text::preferredHeight() const {
    // The width is given so that wrapping can count towards the height.
    auto settings = GetGenerationSettings({GetPixelAdjustedRect().width, 0});
    return cachedTextGeneratorForLayout().GetPreferredHeight(text, settings) / pixelsPerUnit();
}

// Keeps room for about one line: at font size 10, at least 12.
float Text::rectHeight() const { return std::max(preferredHeight(), static_cast<float>(std::max(fontSize, 1)) * 1.2f); }

void RegisterTextLayoutFields(const std::string& typeName) {
    auto number = [&](const char* name, auto member) {
        ComponentRegistry::AddField(
            typeName, name,
            [member](Component& c, const FieldValue& v) {
                // A fraction or a string is refused instead of being converted.
                if (!v.json.is_number_integer()) throw FormatException("expected an integer, not " + Json::Dump(v.json));
                auto& field = static_cast<Text&>(c).*member;
                // Casts to the member's own type, so one lambda serves all four fields; the range
                // is not checked.
                field = static_cast<std::decay_t<decltype(field)>>(v.json.get<int>());
            },
            [member](const Component& c, FieldValue& out) {
                out.json = static_cast<int>(static_cast<const Text&>(c).*member);
            });
    };
    number("alignment", &Text::alignment);
    number("fontStyle", &Text::fontStyle);
    number("horizontalOverflow", &Text::horizontalOverflow);
    number("verticalOverflow", &Text::verticalOverflow);
    ComponentRegistry::Field(&Text::resizeTextMinSize, typeName, "resizeTextMinSize");
    ComponentRegistry::Field(&Text::resizeTextMaxSize, typeName, "resizeTextMaxSize");
    ComponentRegistry::Field(&Text::lineSpacing, typeName, "lineSpacing");
    ComponentRegistry::Field(&Text::resizeTextForBestFit, typeName, "resizeTextForBestFit");
}

}  // namespace engine::ui
