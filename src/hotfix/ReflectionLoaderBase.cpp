/*
 * Looks up gameplay members in the root domain by name and lets only public ones through. Invoke
 * and the base class's lookups share FindCallable, so both follow the same rule.
 */
#include "hotfix/ReflectionLoaderBase.h"

#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "script/ScriptException.h"

namespace bx {

script::Domain& ReflectionLoaderBase::GameplayDomain() { return *script::Domain::Root(); }

void ReflectionLoaderBase::CheckCreatable(const script::Type& type) {
    script::Method ctor = type.FindMethod(".ctor", 0);
    // The lookup can also yield a base class's constructor, hence the comparison of the declaring
    // type's name.
    if (!ctor || !ctor.IsPublic() || ctor.DeclaringType().FullName() != type.FullName())
        throw engine::Exception("No parameterless constructor defined for this object.");
}

// The count is ignored, so overloads of one name are not told apart here.
script::Method ReflectionLoaderBase::FindCallable(const script::Type& type, const std::string& method, int) {
    script::Method m = type.FindMethod(method, -1);
    return m && m.IsPublic() ? m : script::Method();
}

void ReflectionLoaderBase::Invoke(const script::ObjectHandle& instance, const std::string& method,
                                  const std::vector<script::Value>& args) {
    if (instance.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    script::Type t = script::TypeOf(instance);
    script::Method m = FindCallable(t, method, -1);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find the method: {0}.{1}", {t.FullName(), method}));
    m.Invoke(instance, args);
}

}  // namespace bx
