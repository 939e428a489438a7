/*
 * Publishes the latest blocker in Awake, keeps it hidden until the first request, and clears the
 * shared reference on destruction only if it still points to the one being destroyed.
 */
#include "ui/TouchBlockLayer.h"

#include <string>

#include "engine/UI.h"
#include "engine/ComponentRegistry.h"

namespace bx {

namespace {
engine::Ref<TouchBlockLayer> g_instance;
}

TouchBlockLayer* TouchBlockLayer::Instance() { return g_instance.Get(); }

void TouchBlockLayer::Awake() {
    g_instance = engine::Ref<TouchBlockLayer>(this);
    _blockObject = engine::Ref<engine::GameObject>(gameObject());
    gameObject()->SetActive(false);
}

void TouchBlockLayer::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

bool TouchBlockLayer::IsBlocking() const { return _blockObject && _blockObject->activeSelf(); }

void TouchBlockLayer::SetBlock(bool block) {
    if (block) {
        if (_blockObject) _blockObject->SetActive(true);
        ++_blockCount;
        return;
    }
    --_blockCount;
    if (_blockCount > 0) return;
    if (_blockObject) _blockObject->SetActive(false);
    // The reset comes before the throw so that the next SetBlock(true) counts from 1. With -1 left
    // behind it would only reach 0, and its own matching release would throw.
    if (_blockCount < 0) {
        _blockCount = 0;
        throw engine::InvalidOperationException("TouchBlockLayer _blockCount should not < 0, _blockCount = " +
                                                std::to_string(_blockCount));
    }
}

}  // namespace bx

// Templates stored as data make the blocker by its type name.
namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::TouchBlockLayer>("TouchBlockLayer");
    return true;
}();
}  // namespace
