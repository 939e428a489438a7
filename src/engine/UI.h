#pragma once
// The UI model: canvases, graphics and widgets as headless records that
// tests observe. Show and hide are the object's active flag; children keep
// their order (Transform::GetChild, the last child is on top).
//
// Text layout uses a synthetic font: a character takes half the font size in
// width when it is ASCII and the whole font size otherwise, a line is 1.2 x
// the font size high, lines wrap at the rectangle's width, rich-text tags
// take no room when rich text is on.
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine::ui {

// A canvas: everything under it is drawn in its sorting order (higher on top).
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    // The camera that draws a screen-space canvas; none: the overlay.
    Ref<Camera> worldCamera;
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // The rectangle's size in local units.
    Vector2 sizeDelta{160, 30};
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool supportRichText = true;
    // The laid-out height of `text` at the rectangle's width (see above).
    float preferredHeight() const;
    // The rectangle's height after layout: the laid-out height, at least one line.
    float rectHeight() const;
};

class Image : public Graphic {
public:
    std::string spriteName;
};

// A progress bar: `value` between minValue and maxValue.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
};

// A click target; Click() stands for the player's press and runs the
// listeners in the order added while the button is active and interactable.
class Button : public Component {
public:
    bool interactable = true;
    void AddListener(Action listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }
    void Click();

private:
    std::vector<Action> _listeners;
};

// A text input field. EndEdit(text) stands for the player typing `text` and
// leaving the field: the text is taken and the end-edit listeners run.
class InputField : public Component {
public:
    std::string text;
    bool isPassword = false;
    void AddEndEditListener(Delegate<void(const std::string&)> listener) { _endEdit.push_back(std::move(listener)); }
    void EndEdit(const std::string& typed);

private:
    std::vector<Delegate<void(const std::string&)>> _endEdit;
};

// A scroll view round a content rectangle; 1 is the top, 0 the bottom.
class ScrollRect : public Component {
public:
    float verticalNormalizedPosition = 1;
};

}  // namespace engine::ui
