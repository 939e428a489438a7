/*
 * Pairs buttons and objects by list position: Wire labels each pair and installs a click handler
 * that calls Toggle, which flips the object and has ShowLabel rewrite the text.
 */
#include "world/ItemVisibleSetting.h"

namespace bx {

void _ItemVisibleSetting::Wire() {
    for (size_t i = 0; i < _buttonList.size(); ++i) {
        auto* button = _buttonList[i].Get();
        if (!button || i >= _itemList.size()) continue;
        ShowLabel(i);
        // The button may outlive the panel: a click after that does nothing.
        button->AddListener([self = engine::Ref<_ItemVisibleSetting>(this), i] {
            if (auto* panel = self.Get()) panel->Toggle(i);
        });
    }
}

void _ItemVisibleSetting::Toggle(size_t index) {
    auto* item = _itemList[index].Get();
    if (!item) return;
    // Under an inactive parent activeInHierarchy is false whatever the item's own flag, so a click
    // sets that flag and the label keeps its "! ".
    item->SetActive(!item->activeInHierarchy());
    ShowLabel(index);
}

void _ItemVisibleSetting::ShowLabel(size_t index) {
    auto* button = _buttonList[index].Get();
    auto* item = _itemList[index].Get();
    if (!button || !item) return;
    auto* label = button->gameObject()->GetComponentInChildren<engine::ui::Text>(true);
    if (!label) return;
    label->text = item->activeInHierarchy() ? item->name() : "! " + item->name();
}

}  // namespace bx
