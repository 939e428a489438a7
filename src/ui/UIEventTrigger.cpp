/*
 * Empties all six callbacks of a trigger at once and registers the type by name while static
 * objects are initialised.
 */
#include "ui/UIEventTrigger.h"

#include "engine/ComponentRegistry.h"

namespace bx {

void UIEventTrigger::ClearEvents() {
    _onBeginDrag = _onDrag = _onEndDrag = nullptr;
    _onPointerDown = _onPointerClick = _onPointerUp = nullptr;
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::UIEventTrigger>("UIEventTrigger");
    return true;
}();
}  // namespace
