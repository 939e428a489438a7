/*
 * Loads the sprite for the picture name and sets it as the image's override, leaving the image's
 * own sprite as the record of the designed size. Scaling then resizes the rect from both.
 */
#include "ui/ImageLocalize.h"

#include "engine/ComponentRegistry.h"
#include "ui/LocalizationImageLoader.h"

namespace bx {

void ImageLocalize::SetPicture() {
    _image = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    auto& image = *_image;
    image.set_overrideSprite(LocalizationImageLoader::LoadLocalizationSprite(_pictureName));
    auto* shown = image.overrideSprite().Get();
    // Without a loaded sprite the rect keeps its size.
    if (!_isScaling || !shown) return;
    auto* rect = image.rectTransform();
    engine::Vector2 current = rect->rect().size();
    engine::Vector2 designed = current;
    if (auto* own = image.sprite().Get()) designed = {static_cast<float>(own->width), static_cast<float>(own->height)};
    // A side of no designed size keeps its scale.
    auto ratio = [](float now, float was) { return was != 0 ? now / was : 1.0f; };
    // A 200 x 100 rect designed with a 100 x 100 sprite has ratios 2 and 1, so a 120 x 80 variant
    // is shown at 240 x 80.
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, shown->width * ratio(current.x, designed.x));
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, shown->height * ratio(current.y, designed.y));
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ImageLocalize>("ImageLocalize");
    engine::ComponentRegistry::Field(&bx::BaseImageLocalize::_pictureName, "ImageLocalize", "_pictureName");
    engine::ComponentRegistry::Field(&bx::ImageLocalize::_isScaling, "ImageLocalize", "_isScaling");
    return true;
}();
}  // namespace
