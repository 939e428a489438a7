/*
 * Implements the steps shared by the loaders on top of four hooks that a derived loader supplies.
 * A caller can look a method up once with GetMethod and pass the result to InvokeCached for
 * repeated calls.
 */
#include "hotfix/CodeLoaderBase.h"

#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "script/ScriptException.h"

namespace bx {

script::Type CodeLoaderBase::GetType(const std::string& name) { return GameplayDomain().FindType(name, _asm); }

script::ObjectHandle CodeLoaderBase::CreateInstance(const std::string& type) {
    script::Type t = GetType(type);
    if (!t) throw script::ScriptLookupError("Can't find the type: " + type);
    // Runs after the lookup, so a missing type is reported as missing and the check gets a type
    // that exists.
    CheckCreatable(t);
    return t.CreateInstance(true);
}

script::Method CodeLoaderBase::GetMethod(const script::ObjectHandle& instance, const std::string& method, int paramCount) {
    // Called only for its check: an unloaded domain throws here, before the handle is used.
    GameplayDomain();
    if (instance.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    script::Type t = script::TypeOf(instance);
    script::Method m = FindCallable(t, method, paramCount);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find method: {0}.{1}", {t.FullName(), method}));
    return m;
}

void CodeLoaderBase::InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                                  const std::vector<script::Value>& args) {
    GameplayDomain();
    if (!method) throw engine::NullReferenceException(NullCachedMethodText());
    method.Invoke(instance, args);
}

}  // namespace bx
