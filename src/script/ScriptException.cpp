// Script exceptions carried to native callers with their class name,
// message and script stack trace.
#include "script/ScriptException.h"

#include <mono/metadata/exception.h>

#include "script/ScriptPrivate.h"

namespace script::impl {

namespace {
std::string CallStringGetter(MonoObject* obj, const char* getter) {
    MonoMethod* m = mono_class_get_method_from_name(mono_get_exception_class(), getter, 0);
    if (!m) return {};
    MonoMethod* v = mono_object_get_virtual_method(obj, m);
    MonoObject* inner = nullptr;
    MonoObject* r = mono_runtime_invoke(v ? v : m, obj, nullptr, &inner);
    if (inner || !r) return {};
    return TakeUtf8(reinterpret_cast<MonoString*>(r));
}
}  // namespace

void ThrowScript(MonoObject* exc) {
    MonoClass* k = mono_object_get_class(exc);
    std::string cls = mono_class_get_name(k);
    throw ScriptException(cls, CallStringGetter(exc, "get_Message"), CallStringGetter(exc, "get_StackTrace"));
}

}  // namespace script::impl
