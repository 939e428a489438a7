#include "ui/Alert.h"

#include <algorithm>

#include "engine/Log.h"

namespace bx {

namespace {
std::vector<engine::Ref<AlertBase>>& Opened() {
    static std::vector<engine::Ref<AlertBase>> alerts;
    return alerts;
}

template <class T>
T* Make(const char* name, const std::string& text) {
    auto* object = engine::GameObject::Create(name);
    auto* alert = object->AddComponent<T>();
    static_cast<AlertBase*>(alert)->_text = text;
    Opened().emplace_back(alert);
    engine::Debug::Log(std::string(name) + ": " + text);
    return alert;
}
}  // namespace

AlertOkN* AlertOkN::SetButtonText(const std::string& text) {
    _buttonText = text;
    return this;
}

AlertOkN* AlertOkN::SetCallback(engine::Action callback) {
    _callback = std::move(callback);
    return this;
}

void AlertOkN::Press() {
    auto callback = _callback;
    engine::Object::Destroy(gameObject());
    if (callback) callback();
}

AlertLoading* AlertLoading::SetBackgroundEnable(bool enable) {
    _background = enable;
    return this;
}

void AlertLoading::Close() {
    if (!IsDestroyed()) engine::Object::DestroyImmediate(gameObject());
}

AlertOkN* Alert::OkN(const std::string& text) { return Make<AlertOkN>("AlertOkN", text); }
AlertLoading* Alert::Loading(const std::string& text) { return Make<AlertLoading>("AlertLoading", text); }

void Alert::Destroy() {
    auto alerts = std::move(Opened());
    Opened().clear();
    for (auto& a : alerts)
        if (auto* alert = a.Get()) engine::Object::DestroyImmediate(alert->gameObject());
}

std::vector<AlertBase*> Alert::Open() {
    auto& alerts = Opened();
    alerts.erase(std::remove_if(alerts.begin(), alerts.end(), [](auto& a) { return !a; }), alerts.end());
    std::vector<AlertBase*> out;
    for (auto& a : alerts) out.push_back(a.Get());
    return out;
}

}  // namespace bx
