// Internal calls: native bodies installed for script methods, and the
// conversions their bodies use.
#include "script/Interop.h"

#include <mono/metadata/exception.h>

#include <cstring>
#include <set>

#include "script/Runtime.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

namespace {
std::mutex g_internalCallLock;
std::set<std::string> g_internalCalls;
}  // namespace

void AddInternalCall(const std::string& scriptMethod, const void* function) {
    Runtime::Start();
    std::lock_guard<std::mutex> g(g_internalCallLock);
    if (!g_internalCalls.insert(scriptMethod).second) return;
    mono_add_internal_call(scriptMethod.c_str(), function);
}

std::string ToUtf8(RawString* s) { return TakeUtf8(reinterpret_cast<MonoString*>(s)); }
RawString* NewString(const std::string& utf8) {
    return reinterpret_cast<RawString*>(mono_string_new_len(mono_domain_get(), utf8.data(), utf8.size()));
}
ObjectHandle Hold(RawObject* o) { return MakeHandle(reinterpret_cast<MonoObject*>(o)); }
RawObject* Peek(const ObjectHandle& h) { return reinterpret_cast<RawObject*>(Target(h)); }

std::vector<uint8_t> ToBytes(RawArray* a) {
    auto* arr = reinterpret_cast<MonoArray*>(a);
    if (!arr) return {};
    size_t n = mono_array_length(arr);
    std::vector<uint8_t> out(n);
    if (n) std::memcpy(out.data(), mono_array_addr(arr, uint8_t, 0), n);
    return out;
}

RawArray* NewBytes(const std::vector<uint8_t>& bytes) {
    MonoArray* arr = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    if (!bytes.empty()) std::memcpy(mono_array_addr(arr, uint8_t, 0), bytes.data(), bytes.size());
    return reinterpret_cast<RawArray*>(arr);
}

Value ToValue(RawObject* o) { return FromObject(reinterpret_cast<MonoObject*>(o)); }

void RaiseInScript(const std::exception& e) {
    const char* cls = "Exception";
    if (auto* ee = dynamic_cast<const engine::Exception*>(&e)) {
        std::string n = ee->ClassName();
        for (const char* known : {"NullReferenceException", "InvalidOperationException", "ArgumentException",
                                  "ArgumentNullException", "ArgumentOutOfRangeException", "IndexOutOfRangeException",
                                  "FormatException", "NotSupportedException", "InvalidCastException"})
            if (n == known) cls = known;
    }
    MonoException* ex = mono_exception_from_name_msg(mono_get_corlib(), "System", cls, e.what());
    mono_runtime_set_pending_exception(ex, false);
}

void RaiseInScript(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        RaiseInScript(x);
    } catch (...) {
        RaiseInScript(engine::Exception("native failure"));
    }
}

}  // namespace script
