/*
 * Loads the gameplay image into the root domain and then runs its static methods by name without
 * arguments. The framework bindings are registered before the assembly is loaded.
 */
#include "hotfix/ReflectionCodeLoader.h"

#include "engine/Log.h"
#include "hotfix/CodeLoader.h"
#include "hotfix/FrameworkBindings.h"
#include "script/ScriptException.h"

namespace bx {

ReflectionCodeLoader::ReflectionCodeLoader() {
    engine::Debug::Log("ReflectionCodeLoader init");
    auto root = script::Domain::Root();
    if (root->HasAssembly("GamePlay")) throw engine::Exception("There already has assembly: GamePlay loaded!");
    RegisterFrameworkBindings();
    std::string name = root->LoadAssembly("GamePlay", CodeLoader::LoadDll());
    // The image's own name counts too: one that loads under another name is refused.
    if (name != "GamePlay" || !root->HasAssembly("GamePlay")) throw script::ScriptLookupError("Can't find assembly: GamePlay");
    _asm = name;
}

void ReflectionCodeLoader::InvokeStaticMethod(const std::string& className, const std::string& funcName) {
    script::Type t = GetType(className);
    // An unknown class yields an empty method, so it ends in the same exception as a missing or
    // non-static one.
    script::Method m = t ? t.FindMethod(funcName, -1) : script::Method();
    if (!m || !m.IsStatic()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    m.Invoke({}, {});
}

}  // namespace bx
