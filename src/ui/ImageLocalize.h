#pragma once
// Shows the language's variant of `_pictureName` on its object's image (as
// the override sprite). With `_isScaling` the rect keeps the scale at which
// the designed sprite was shown.
#include "engine/Graphic.h"
#include "ui/BaseImageLocalize.h"

namespace bx {

class ImageLocalize : public BaseImageLocalize {
public:
    engine::Ref<engine::ui::Image> _image;
    bool _isScaling = false;  // set in the template

    // Needs an image on its object (a null-reference exception otherwise).
    void SetPicture() override;
};

}  // namespace bx
