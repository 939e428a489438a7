/*
 * Awake adds a click trigger whose handler passes the image and the current arguments to the
 * application's hook; set_Disable removes that trigger.
 */
#include "ui/ImageTips.h"

#include "app/BXApplication.h"
#include "engine/ComponentRegistry.h"
#include "ui/UIEventTrigger.h"

namespace bx {

void ImageTips::Awake() {
    // A component disabled at this point gets neither an image reference nor a trigger.
    if (_disable) return;
    _image = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    auto* trigger = gameObject()->AddComponent<UIEventTrigger>();
    engine::Ref<ImageTips> self(this);
    trigger->SetOnPointerClick([self](engine::PointerEventData& e) {
        auto* tips = self.Get();
        if (!tips || e.dragging || tips->_disable) return;
        // The hook is looked up at each click, so it may be installed or replaced after Awake.
        auto* hook = BXApplication::TipsClickCallbackHook();
        if (hook && *hook) (*hook)(tips->_image.Get(), tips->_args);
    });
}

void ImageTips::set_Disable(bool disable) {
    _disable = disable;
    if (!disable) return;
    if (auto* trigger = GetComponent<UIEventTrigger>()) engine::Object::Destroy(trigger);
}

}  // namespace bx

namespace {
// Registration is a side effect of initialising this constant.
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ImageTips>("ImageTips");
    engine::ComponentRegistry::Field(&bx::ImageTips::_args, "ImageTips", "_args");
    engine::ComponentRegistry::Field(&bx::ImageTips::_disable, "ImageTips", "_disable");
    return true;
}();
}  // namespace
