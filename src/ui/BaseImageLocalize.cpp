/*
 * Lets the subclass's SetPicture swap the sprites on creation, if translation is enabled.
 */
#include "ui/BaseImageLocalize.h"

#include "ui/Lang.h"

namespace bx {

void BaseImageLocalize::Awake() {
    if (Lang::Enabled()) SetPicture();
}

}  // namespace bx
