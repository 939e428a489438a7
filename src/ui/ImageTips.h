#pragma once
// Makes its image clickable for a tooltip: a click that is not a drag calls
// BXApplication's tips-click hook with the image and `Args`.
#include <string>

#include "engine/Graphic.h"

namespace bx {

class ImageTips : public engine::Component {
public:
    engine::Ref<engine::ui::Image> _image;
    std::string _args;
    bool _disable = false;

    const std::string& Args() const { return _args; }
    void set_Args(std::string args) { _args = std::move(args); }
    bool Disable() const { return _disable; }
    // Disabling also removes the click trigger from its object; enabling
    // again does not bring it back.
    void set_Disable(bool disable);

protected:
    void Awake() override;
};

}  // namespace bx
