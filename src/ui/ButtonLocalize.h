#pragma once
// Shows the language's variants of its button's sprites: the image's own
// sprite and the highlighted and pressed sprites of the button's states.
// A state without a localized variant keeps its sprite.
#include <string>

#include "engine/Graphic.h"
#include "ui/BXButton.h"
#include "ui/BaseImageLocalize.h"

namespace bx {

class ButtonLocalize : public BaseImageLocalize {
public:
    engine::Ref<engine::ui::Image> _image;
    engine::Ref<BXButton> _button;
    std::string _highLightSpriteName;
    std::string _pressedSpriteName;

    // Needs an image and a BXButton on its object (a null-reference
    // exception otherwise).
    void SetPicture() override;
    void SetPictureName(const std::string& name) override;
};

}  // namespace bx
