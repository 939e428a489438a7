/*
 * Replaces up to three sprites of a button by their localized variants. The inherited Awake calls
 * SetPicture, which has SetPictureName record the current sprite names, then looks up a variant by
 * each name and assigns those it finds.
 */
#include "ui/ButtonLocalize.h"

#include "engine/ComponentRegistry.h"
#include "ui/LocalizationImageLoader.h"

namespace bx {

namespace {
std::string NameOf(const engine::Ref<engine::Sprite>& sprite) { return sprite ? sprite->name() : std::string(); }
}  // namespace

void ButtonLocalize::SetPictureName(const std::string& name) {
    _pictureName = name;
    _button = engine::Ref<BXButton>(GetComponent<BXButton>());
    // Only names are recorded here; no sprite changes. The button must be found first, as
    // SetPicture relies on _button afterwards.
    auto& state = _button->spriteState;
    _highLightSpriteName = NameOf(state.highlightedSprite);
    _pressedSpriteName = NameOf(state.pressedSprite);
}

void ButtonLocalize::SetPicture() {
    _image = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    SetPictureName(_image->shownSpriteName());
    // This is a copy: the changes reach the button when the whole state is written back at the
    // end.
    auto state = _button->spriteState;
    // A state without a sprite has nothing to localize.
    if (!_highLightSpriteName.empty())
        if (auto s = LocalizationImageLoader::LoadLocalizationSprite(_highLightSpriteName)) state.highlightedSprite = s;
    if (!_pressedSpriteName.empty())
        if (auto s = LocalizationImageLoader::LoadLocalizationSprite(_pressedSpriteName)) state.pressedSprite = s;
    if (auto s = LocalizationImageLoader::LoadLocalizationSprite(_pictureName)) _image->set_sprite(s);
    _button->spriteState = state;
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ButtonLocalize>("ButtonLocalize");
    return true;
}();
}  // namespace
