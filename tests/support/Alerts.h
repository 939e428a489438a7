#pragma once
// The alerts that are open, for assertions.
#include <string>
#include <vector>

#include "ui/Alert.h"

namespace bxtest {

// The open alerts (modal ones and loading ones) under the alert root, bottom
// first. An alert whose object is to be destroyed at the end of the frame is closed.
inline std::vector<engine::Component*> OpenAlerts() {
    std::vector<engine::Component*> out;
    auto* root = bx::Alert::Root();
    if (!root) return out;
    for (auto& child : root->children()) {
        if (child->IsDestroyed() || child->IsDestroyPending()) continue;
        if (auto* alert = child->GetComponent<bx::AlertBase>()) out.push_back(alert);
        else if (auto* loading = child->GetComponent<bx::AlertLoading>()) out.push_back(loading);
    }
    return out;
}

inline std::string TextOf(const engine::Component* alert) {
    if (auto* modal = dynamic_cast<const bx::AlertBase*>(alert))
        return modal->AlertText() ? modal->AlertText()->text : std::string();
    if (auto* loading = dynamic_cast<const bx::AlertLoading*>(alert))
        return loading->_alertText ? loading->_alertText->text : std::string();
    return {};
}

}  // namespace bxtest
