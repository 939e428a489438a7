#pragma once
// The UI model: graphics and widgets as headless records that tests observe.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool supportRichText = true;
};

class Image : public Graphic {
public:
    std::string spriteName;
};

}  // namespace engine::ui
