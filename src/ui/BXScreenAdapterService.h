#pragma once
// The service that places the letterbox bars when the application starts:
// for the Vertical and Horizontal classes it clones the bar template under
// the application object as "ScreenAdapter" and moves its bars "Top" and
// "Bottom" (Vertical) or "left" and "right" (Horizontal) to the edges of the
// game area, switching the other pair off. Everything else it does nothing.
#include "app/IBXService.h"

namespace bx {

class BXScreenAdapterService final : public IBXService {
public:
    static constexpr const char* ScreenAdapterFile = "BXScreenAdapter";

    // A missing template, a root without a canvas or a missing bar is a
    // fault of the template and throws a null-reference exception.
    void OnApplicationStart(BXApplication& context) override;
};

}  // namespace bx
