#include "hotfix/ReflectionLoaderBase.h"

#include "engine/Format.h"
#include "script/ScriptException.h"

namespace bx {

namespace {
script::Method PublicByName(const script::Type& t, const std::string& name) {
    script::Method m = t.FindMethod(name, -1);
    return m && m.IsPublic() ? m : script::Method();
}
}  // namespace

script::Type ReflectionLoaderBase::GetType(const std::string& name) { return script::Domain::Root()->FindType(name, _asm); }

script::ObjectHandle ReflectionLoaderBase::CreateInstance(const std::string& type) {
    script::Type t = GetType(type);
    if (!t) throw script::ScriptLookupError("Can't find the type: " + type);
    script::Method ctor = t.FindMethod(".ctor", 0);
    if (!ctor || !ctor.IsPublic() || ctor.DeclaringType().FullName() != t.FullName())
        throw engine::Exception("No parameterless constructor defined for this object.");
    return t.CreateInstance(true);
}

void ReflectionLoaderBase::Invoke(const script::ObjectHandle& instance, const std::string& method,
                                  const std::vector<script::Value>& args) {
    if (instance.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    script::Type t = script::TypeOf(instance);
    script::Method m = PublicByName(t, method);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find the method: {0}.{1}", {t.FullName(), method}));
    m.Invoke(instance, args);
}

script::Method ReflectionLoaderBase::GetMethod(const script::ObjectHandle& instance, const std::string& method, int) {
    if (instance.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    script::Type t = script::TypeOf(instance);
    script::Method m = PublicByName(t, method);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find method: {0}.{1}", {t.FullName(), method}));
    return m;
}

void ReflectionLoaderBase::InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                                        const std::vector<script::Value>& args) {
    if (!method) throw engine::NullReferenceException("the cached method is null!");
    method.Invoke(instance, args);
}

}  // namespace bx
