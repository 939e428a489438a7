/*
 * Loads the bar template at start, attaches it to the application object and shifts one pair of
 * bars by the size of the unused strip, hiding the other pair. Offsets are worked out in screen
 * pixels and divided by the canvas scale, because anchored positions are in canvas units.
 */
#include "ui/BXScreenAdapterService.h"

#include "app/BXApplication.h"
#include "engine/Application.h"
#include "engine/UI.h"
#include "res/BXResources.h"
#include "ui/ScreenAdapt.h"

namespace bx {

namespace {
constexpr const char* kNullReference = "Object reference not set to an instance of an object";

engine::RectTransform& Bar(engine::GameObject& root, const char* name) {
    auto* child = root.transform().Find(name);
    if (!child) throw engine::NullReferenceException(kNullReference);
    return *engine::RectTransform::Of(child->gameObject());
}
}  // namespace

void BXScreenAdapterService::OnApplicationStart(BXApplication& context) {
    AdaptResolution resolution = ScreenAdapt::Resolution();
    if (resolution != AdaptResolution::Vertical && resolution != AdaptResolution::Horizontal) return;
    auto* adapter = BXResources::LoadInstance(ScreenAdapterFile);
    if (!adapter) throw engine::NullReferenceException(kNullReference);
    adapter->set_name("ScreenAdapter");
    adapter->transform().SetParent(&context.transform(), false);
    auto* canvas = adapter->GetComponent<engine::ui::Canvas>();
    if (!canvas) throw engine::NullReferenceException(kNullReference);
    // A scale factor of zero would break the divisions below, so 1 stands in.
    float scale = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1.0f;
    if (resolution == AdaptResolution::Vertical) {
        float h = static_cast<float>(engine::Screen::height());
        // d is the share of the height left over at one end: a screen aspect of 0.45 against a
        // design of 0.5625 gives 0.1, so with h = 2000 and scale 2 the bars move 100 units inward.
        float d = (1 - ScreenAdapt::ScreenAspect() / ScreenAdapt::DesignAspect()) * 0.5f;
        Bar(*adapter, "Top").set_anchoredPosition({0, -(d * h) / scale});
        Bar(*adapter, "Bottom").set_anchoredPosition({0, d * h / scale});
        Bar(*adapter, "left").gameObject()->SetActive(false);
        Bar(*adapter, "right").gameObject()->SetActive(false);
    } else {
        float x = ScreenAdapt::RealOrigin().x;
        Bar(*adapter, "left").set_anchoredPosition({x / scale, 0});
        Bar(*adapter, "right").set_anchoredPosition({-x / scale, 0});
        Bar(*adapter, "Top").gameObject()->SetActive(false);
        Bar(*adapter, "Bottom").gameObject()->SetActive(false);
    }
}

}  // namespace bx
