// Script delegates held by native code: the shape check at conversion, the
// delegate prepared once (pinned, its Invoke and signature looked up), and
// its calls from the main thread and from attached threads.
#include "script/NativeDelegate.h"

#include <cstring>

#include "script/Registries.h"
#include "script/Runtime.h"
#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

namespace detail {

namespace {
[[noreturn]] void ThrowStaleDelegate(const DomainState& domain) {
    throw StaleHandleError("The script delegate belongs to the unloaded domain \"" + domain.name + "\"");
}
}  // namespace

void CheckDelegateShape(const ObjectHandle& del) {
    if (del.IsNull()) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: callback");
    MonoObject* o = Target(del);
    MonoClass* k = mono_object_get_class(o);
    if (!mono_class_is_delegate(k)) throw InvalidCastException(ClassFullName(k) + " is not a delegate");
    MonoMethod* invoke = mono_get_delegate_invoke(k);
    MonoMethodSignature* sig = mono_method_signature(invoke);
    DelegateSignature s;
    void* iter = nullptr;
    while (MonoType* t = mono_signature_get_params(sig, &iter)) s.params.push_back(TypeName(t));
    s.result = TypeName(mono_signature_get_return_type(sig));
    if (s.result == "System.Void" || s.result == "void") s.result = "System.Void";
    auto st = del.state()->domain;
    std::shared_ptr<Registries> reg;
    {
        std::lock_guard<std::mutex> g(st->lock);
        reg = st->registries;
    }
    if (!reg) throw InvalidCastException("No delegate adapter registered for " + ClassFullName(k) + " " + s.ToString());
    reg->delegates.Check(ClassFullName(k), s);
}

struct PreparedDelegate {
    ObjectHandle del;    // pinned: `address` stays valid while its GC handle lives
    MonoObject* address = nullptr;
    MonoMethod* invoke = nullptr;
    Signature sig;
    void* thunk = nullptr;  // Invoke's unmanaged thunk, for a shape of words
};

namespace {
bool IsWord(int kind) {
    return kind == MONO_TYPE_I4 || kind == MONO_TYPE_I8 || kind == MONO_TYPE_R4 || kind == MONO_TYPE_R8 ||
           kind == MONO_TYPE_BOOLEAN;
}
}  // namespace

std::shared_ptr<const void> PrepareDelegate(const ObjectHandle& del) {
    CheckDelegateShape(del);
    auto p = std::make_shared<PreparedDelegate>();
    p->del = MakeHandle(Target(del), true);
    p->address = Target(p->del);
    p->invoke = mono_get_delegate_invoke(mono_object_get_class(p->address));
    p->sig = SignatureOf(p->invoke);
    bool words = p->sig.isVoid || IsWord(p->sig.resultKind);
    for (int k : p->sig.kinds) words = words && IsWord(k);
    // The interpreter has no native entry to hand out: it keeps the runtime's invoke.
    if (words && std::string(Runtime::ExecutionMode()) == "jit") {
        DomainScope scope(del.state()->domain);
        p->thunk = mono_method_get_unmanaged_thunk(p->invoke);
    }
    return p;
}

const void* KeyTarget(const ObjectHandle& del) { return del.state()->domain.get(); }

bool HasThunk(const void* prepared) { return static_cast<const PreparedDelegate*>(prepared)->thunk != nullptr; }

namespace {
// Runs `call` for a prepared delegate once its domain is known alive, in the
// way its thread needs.
template <class Call>
auto CallPrepared(const PreparedDelegate& p, Call&& call) {
    auto& st = p.del.state();
    if (!st) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    ThreadSlot& slot = Slot();
    if (!slot.attached) Runtime::AttachCurrentThread();
    if (!slot.ours) {
        // The main thread: the only one that unloads domains and frees their
        // handles, so it reads the handle's state without the domain's lock.
        if (!st->domain->alive || !st->gchandle)
            ThrowStaleDelegate(*st->domain);
        auto* target = static_cast<MonoDomain*>(st->domain->domain);
        if (mono_domain_get() != target) mono_domain_set(target, false);
        return call();
    }
    // Another thread: the full scope (safe state and the way back to the root).
    if (!p.del.IsValid())
        ThrowStaleDelegate(*st->domain);
    DomainScope scope(st->domain);
    {
        std::lock_guard<std::mutex> g(st->domain->lock);
        if (!st->domain->alive || !st->gchandle)
            ThrowStaleDelegate(*st->domain);
    }
    return call();
}

int MonoKind(WordKind k) {
    switch (k) {
        case WordKind::Int32: return MONO_TYPE_I4;
        case WordKind::Int64: return MONO_TYPE_I8;
        case WordKind::Float: return MONO_TYPE_R4;
        case WordKind::Double: return MONO_TYPE_R8;
        case WordKind::Bool: return MONO_TYPE_BOOLEAN;
        case WordKind::Void: return MONO_TYPE_VOID;
    }
    return -1;
}
}  // namespace

Value InvokePrepared(const void* prepared, const Value* args, size_t count) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    return CallPrepared(p, [&] {
        return InvokeTyped(p.invoke, p.address, p.sig.params.data(), p.sig.params.size(), p.sig.resultKind, args,
                           count, "Invoke", p.sig.kinds.data());
    });
}

bool TakesWords(const void* prepared, const WordKind* params, size_t count, WordKind result) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    if (p.sig.kinds.size() != count || p.sig.resultKind != MonoKind(result)) return false;
    for (size_t i = 0; i < count; ++i)
        if (p.sig.kinds[i] != MonoKind(params[i])) return false;
    return true;
}

void InvokePreparedWords(const void* prepared, void** params, void* result, size_t resultSize) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    CallPrepared(p, [&] {
        MonoObject* exc = nullptr;
        MonoObject* r = mono_runtime_invoke(p.invoke, p.address, params, &exc);
        if (exc) ThrowScript(exc);
        if (resultSize) std::memcpy(result, Unboxed(r), resultSize);
    });
}

void InvokeThunk(const void* prepared, ThunkRunner run, void* frame) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    CallPrepared(p, [&] {
        MonoObject* exc = nullptr;
        run(p.thunk, p.address, frame, reinterpret_cast<void**>(&exc));
        if (exc) ThrowScript(exc);
    });
}

Value InvokeDelegate(const ObjectHandle& del, const std::vector<Value>& args) {
    if (del.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    if (!del.IsValid())
        ThrowStaleDelegate(*del.state()->domain);
    DomainScope scope(del.state()->domain);
    MonoObject* o = Target(del);
    MonoMethod* invoke = mono_get_delegate_invoke(mono_object_get_class(o));
    return InvokeRaw(invoke, o, args, "Invoke");
}

}  // namespace detail

}  // namespace script
