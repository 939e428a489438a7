#pragma once
// A debug panel that toggles objects: button i shows or hides item i, and its
// label (the text below the button) reads the item's name while the item is
// active in the hierarchy, else "! " and the name. Buttons without an item
// (fewer items than buttons) do nothing and keep their labels.
#include <vector>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class _ItemVisibleSetting : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Button>> _buttonList;
    std::vector<engine::Ref<engine::GameObject>> _itemList;

    // Wires the buttons; the component does it when created, so the lists
    // must be set before it wakes (as a template does).
    void Wire();

protected:
    void Awake() override { Wire(); }

private:
    void Toggle(size_t index);
    void ShowLabel(size_t index);
};

}  // namespace bx
