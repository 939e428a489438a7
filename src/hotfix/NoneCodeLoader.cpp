/*
 * Binds to a "GamePlay" assembly that the root domain must already hold, and runs its public
 * methods by name without arguments.
 */
#include "hotfix/NoneCodeLoader.h"

#include "engine/Log.h"
#include "hotfix/FrameworkBindings.h"
#include "script/ScriptException.h"

namespace bx {

NoneCodeLoader::NoneCodeLoader() {
    engine::Debug::Log("NoneCodeLoader init");
    if (!script::Domain::Root()->HasAssembly("GamePlay")) throw script::ScriptLookupError("Can't find assembly: GamePlay");
    _asm = "GamePlay";
    RegisterFrameworkBindings();
}

void NoneCodeLoader::InvokeStaticMethod(const std::string& className, const std::string& funcName) {
    script::Type t = GetType(className);
    if (!t) throw script::ScriptLookupError("Can't find Class: " + className);
    // The count -1 leaves the parameter count open, yet the call below passes no arguments.
    script::Method m = t.FindMethod(funcName, -1);
    if (!m || !m.IsPublic()) throw script::ScriptLookupError("Can't find func: " + funcName);
    m.Invoke({}, {});
}

}  // namespace bx
