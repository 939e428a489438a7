#pragma once
// The UI model: rect transforms, canvases, graphics with their vertex
// streams, the event system, widgets, as headless records that tests
// observe. Show and hide are the object's active flag; children keep their
// order (Transform::GetChild, the last child is drawn on top).
//
// This header gathers the UI facilities (RectTransform.h, Canvas.h,
// Graphic.h, EventSystem.h, Widgets.h) and holds the text label.
//
// Text layout uses a synthetic font: a character takes half the font size in
// width when it is ASCII and the whole font size otherwise, a line is 1.2 x
// the font size high, lines wrap at the rectangle's width, rich-text tags
// take no room when rich text is on.
#include <string>

#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Widgets.h"

namespace engine::ui {

// A text label. Its mesh comes from the text generator (not laid out yet:
// it builds no vertices).
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool supportRichText = true;
    // The laid-out height of `text` at the rectangle's width (see above).
    float preferredHeight() const;
    // The rectangle's height after layout: the laid-out height, at least one line.
    float rectHeight() const;
    Vector2 defaultSize() const override { return {160, 30}; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace engine::ui
