#pragma once
// Holds an editor-filled list of UI components for the gameplay code.
#include <vector>

#include "engine/Canvas.h"

namespace bx {

class BXStandardUiHolder : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::UIBehaviour>> uiBehaviours;
    const std::vector<engine::Ref<engine::ui::UIBehaviour>>& List() const { return uiBehaviours; }
};

}  // namespace bx
