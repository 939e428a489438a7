#pragma once
// Components whose callbacks run script code. The engine knows nothing of
// the script runtime: a ScriptComponent forwards each callback, in the
// engine's order and with the engine's error handling (an exception is
// logged and the frame goes on), to the IScriptBehaviour the script layer
// gives it.
#include <memory>
#include <string>

#include "engine/GameObject.h"

namespace engine {

class IScriptBehaviour {
public:
    enum class Callback { Awake, OnEnable, Start, Update, LateUpdate, OnApplicationQuit, OnDisable, OnDestroy };
    virtual ~IScriptBehaviour() = default;
    // The script class's full name.
    virtual std::string TypeName() const = 0;
    virtual void Call(Callback callback) = 0;
    virtual void OnApplicationPause(bool pause) = 0;
};

class ScriptComponent final : public Component {
public:
    // Set before the component is added: its Awake runs during AddComponent.
    void set_script(std::shared_ptr<IScriptBehaviour> script) { _script = std::move(script); }
    IScriptBehaviour* script() const { return _script.get(); }

protected:
    void Awake() override { Forward(IScriptBehaviour::Callback::Awake); }
    void OnEnable() override { Forward(IScriptBehaviour::Callback::OnEnable); }
    void Start() override { Forward(IScriptBehaviour::Callback::Start); }
    void Update() override { Forward(IScriptBehaviour::Callback::Update); }
    void LateUpdate() override { Forward(IScriptBehaviour::Callback::LateUpdate); }
    void OnApplicationPause(bool pause) override {
        if (auto s = _script) s->OnApplicationPause(pause);
    }
    void OnApplicationQuit() override { Forward(IScriptBehaviour::Callback::OnApplicationQuit); }
    void OnDisable() override { Forward(IScriptBehaviour::Callback::OnDisable); }
    void OnDestroy() override { Forward(IScriptBehaviour::Callback::OnDestroy); }

private:
    void Forward(IScriptBehaviour::Callback c) {
        // The callback may destroy this component: keep its script for the call.
        if (auto s = _script) s->Call(c);
    }
    std::shared_ptr<IScriptBehaviour> _script;
};

}  // namespace engine
