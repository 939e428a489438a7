#pragma once
// Script components: a C# class deriving from the binding assembly's
// behaviour base (Engine.MonoBehaviour), hosted on an engine object by an
// engine::ScriptComponent. The engine calls the class's Awake, OnEnable,
// Start, Update, LateUpdate, OnApplicationPause(bool), OnApplicationQuit,
// OnDisable and OnDestroy (any visibility, inherited ones included; a
// missing one is skipped) in its own order.
//
// The host holds its C# object until it is destroyed; once the domain of
// that object has unloaded, the first callback fails with a stale-handle
// error and the later ones do nothing. Main thread.
#include <memory>
#include <string>

#include "engine/ScriptComponent.h"
#include "script/Interop.h"
#include "script/NativeObjects.h"

namespace script {

namespace ScriptComponents {

// Adds a component of the script class `type` (a System.Type) to `object`:
// its C# object is made (parameterless constructor), bound to the host as
// its script face, then the host is added, so Awake and OnEnable run in
// here. Gives the host (its script face is the C# object). A type that is
// no behaviour class throws an invalid-cast exception.
engine::ScriptComponent* Add(engine::GameObject& object, RawObject* type);
// True when `type` (a System.Type) is a script component class.
bool IsBehaviourClass(RawObject* type);
// The C# object of a script component; null for another component.
RawObject* Instance(const engine::Component& component);

}  // namespace ScriptComponents

// The native-object form of an engine object: kept while the slot lives,
// alive until destroyed; `raw` is the engine::Object.
NativeRef EngineRef(engine::Object* object);

// System.Type objects of internal calls.
std::string TypeNameOf(RawObject* type);
// True when `instance` is of `type` (a System.Type) or derives from it.
bool IsInstanceOf(RawObject* instance, RawObject* type);
// True when the class of full name `className` is `type` or derives from it.
bool IsAssignable(RawObject* type, const std::string& className);

}  // namespace script
