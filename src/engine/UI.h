#pragma once
// The UI model: rect transforms, canvases, graphics with their vertex
// streams, the event system, widgets, as headless records that tests
// observe. Show and hide are the object's active flag; children keep their
// order (Transform::GetChild, the last child is drawn on top).
//
// This header gathers the UI facilities (RectTransform.h, Canvas.h,
// Graphic.h, EventSystem.h, Widgets.h) and holds the text label.
//
// Text layout uses the synthetic font of TextGenerator.h: a character takes
// half the font size in width when it is ASCII and the whole font size
// otherwise, a line is 1.2 x the font size high, lines wrap at blanks within
// the rectangle's width, rich-text tags take no room when rich text is on.
#include <string>

#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/TextGenerator.h"
#include "engine/Widgets.h"

namespace engine::ui {

// A text label, laid out by the text generator (TextGenerator.h) with the
// settings below: the rectangle's size is the extents, its pivot the
// pivot, the canvas's scale factor the pixels per unit. The mesh holds one
// quad per UTF-16 unit of the text (upper left, upper right, lower right,
// lower left), in the label's local space. A change of the text or of the
// layout fields is picked up at the next UI step.
class Text : public Graphic {
public:
    std::string text;
    // The font; the built-in font when none is set.
    Ref<Font> font;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The font the label draws with: `font`, or the built-in one.
    const Font* shownFont() const;
    static Ref<Font> GetDefaultFont();

    // The generator of the mesh, and a second one for the preferred sizes.
    TextGenerator& cachedTextGenerator() const { return _generator; }
    TextGenerator& cachedTextGeneratorForLayout() const { return _layoutGenerator; }
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The canvas's scale factor (1 without a canvas).
    float pixelsPerUnit() const;

    // The width of the text without wrapping, and its height wrapped at the
    // rectangle's width, in local units.
    virtual float preferredWidth() const;
    virtual float preferredHeight() const;
    // The rectangle's height after layout: the laid-out height, at least one line.
    float rectHeight() const;
    Vector2 defaultSize() const override { return {160, 30}; }

protected:
    // Lays `shown` out in place of the text and fills the helper with its quads.
    void PopulateWithText(VertexHelper& vh, const std::string& shown);
    void OnPopulateMesh(VertexHelper& vh) override { PopulateWithText(vh, text); }
    bool ContentChanged() override;
    UIVertex m_TempVerts[4];

private:
    mutable TextGenerator _generator, _layoutGenerator;
    std::string _seenText;
    TextGenerationSettings _seenSettings;
};

// Registers the layout fields of a text type for templates (line spacing,
// alignment, style, overflows, best fit; enums as numbers), under `typeName`.
void RegisterTextLayoutFields(const std::string& typeName);

}  // namespace engine::ui
