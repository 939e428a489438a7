/*
 * Counts down an entry per waiting request and shows the content object while some entry has run
 * out. Show only queues, Update moves entries from waiting to over, and Hide removes them.
 * _refCount equals the number of entries marked over, so both places that change it must stay in
 * step with IsOver.
 */
#include "net/NetworkLoading.h"

#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/ComponentRegistry.h"

namespace bx {

namespace {
engine::Ref<NetworkLoading> g_instance;
}

NetworkLoading::NetworkLoading(engine::GameObject* content) : _content(content) { _list.reserve(32); }

NetworkLoading* NetworkLoading::Instance() { return g_instance.Get(); }

void NetworkLoading::Awake() {
    g_instance = engine::Ref<NetworkLoading>(this);
    if (auto* c = _content.Get()) c->SetActive(false);
}

void NetworkLoading::OnDestroy() {
    // Resets the shared reference only if it is still this object, so a newer indicator stays
    // reachable.
    if (g_instance.Get() == this) g_instance.Reset();
}

bool NetworkLoading::IsShowing() const {
    auto* c = _content.Get();
    return c && c->activeSelf();
}

void NetworkLoading::Show(int index, float time) { _list.push_back({index, time, false}); }

void NetworkLoading::Hide(int index) {
    for (size_t i = _list.size(); i-- > 0;) {
        if (_list[i].Index != index) continue;
        // An entry removed before its time ran out was never counted, so only an expired one
        // lowers the count.
        if (_list[i].IsOver) --_refCount;
        _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    if (_refCount == 0)
        if (auto* c = _content.Get()) c->SetActive(false);
}

void NetworkLoading::Update() {
    float dt = engine::Time::deltaTime();
    for (auto& item : _list) {
        if (item.IsOver) continue;
        // With a time of 3 and frames of 0.5, the entry expires on the sixth Update.
        item.Time -= dt;
        if (item.Time <= 0) {
            item.IsOver = true;
            ++_refCount;
            if (auto* c = _content.Get()) c->SetActive(true);
        }
    }
}

}  // namespace bx

// Templates stored as data make the indicator by its type name.
namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::NetworkLoading>("NetworkLoading");
    engine::ComponentRegistry::Field(&bx::NetworkLoading::_content, "NetworkLoading", "_content");
    return true;
}();
}  // namespace
