#pragma once
// The alerts that are open, for assertions.
#include <string>
#include <vector>

#include "ui/Alert.h"

namespace bxtest {

// The open alerts under the alert root, bottom first.
inline std::vector<bx::AlertBase*> OpenAlerts() {
    std::vector<bx::AlertBase*> out;
    auto* root = bx::Alert::Root();
    if (!root) return out;
    for (auto& child : root->children())
        if (auto* alert = child->GetComponent<bx::AlertBase>(); alert && !child->IsDestroyed()) out.push_back(alert);
    return out;
}

inline std::string TextOf(const bx::AlertBase* alert) {
    return alert && alert->AlertText() ? alert->AlertText()->text : std::string();
}

}  // namespace bxtest
