/*
 * Runs a script enumerator as an engine routine body by turning what the script yields into an
 * engine wait. MoveNext advances the script, reads its current value and stores the matching wait,
 * which Current then hands out without calling the script. Script methods are looked up on first
 * use, and a flag beside each one remembers a failed lookup as well.
 */
#include "hotfix/Adapt_IEnumerator.h"

#include "hotfix/BindingSupport.h"

namespace bx {

Adapt_IEnumerator::Adaptor::Adaptor(std::shared_ptr<script::Domain> d, script::ObjectHandle i)
    : instance(std::move(i)), appdomain(std::move(d)) {}

namespace {
script::Method Find(const script::ObjectHandle& o, std::initializer_list<const char*> names) {
    script::Type t = script::TypeOf(o);
    // Names are tried in order and the first match wins, so a plain member is preferred to one
    // under its interface-qualified name.
    for (const char* n : names)
        if (script::Method m = t.FindMethod(n, 0)) return m;
    return {};
}
}  // namespace

script::Value Adapt_IEnumerator::Adaptor::CurrentValue() {
    if (!mCurrentMethodGot) {
        mCurrentMethod = Find(instance, {"get_Current", "System.Collections.IEnumerator.get_Current"});
        mCurrentMethodGot = true;
    }
    return mCurrentMethod ? mCurrentMethod.Invoke(instance) : script::Value{};
}

void Adapt_IEnumerator::Adaptor::Dispose() {
    if (!mDisposeMethodGot) {
        mDisposeMethod = Find(instance, {"Dispose", "System.IDisposable.Dispose"});
        mDisposeMethodGot = true;
    }
    if (mDisposeMethod) mDisposeMethod.Invoke(instance);
}

bool Adapt_IEnumerator::Adaptor::MoveNext() {
    if (!mMoveNextMethodGot) {
        mMoveNextMethod = Find(instance, {"MoveNext"});
        mMoveNextMethodGot = true;
    }
    if (!mMoveNextMethod) return false;
    script::Value r = mMoveNextMethod.Invoke(instance);
    // A result that is not a bool counts as the end of the routine.
    bool more = std::holds_alternative<bool>(r) && std::get<bool>(r);
    // Set before the early return so that no wait from an earlier step survives; a yielded null,
    // number or unrecognised object keeps this one-frame wait.
    _wait = engine::NextFrame();
    if (!more) return false;
    script::Value cur = CurrentValue();
    if (auto* h = std::get_if<script::ObjectHandle>(&cur)) {
        script::Type t = script::TypeOf(*h);
        std::string name = t.FullName();
        if (name == "Engine.WaitForSeconds" || name == "Engine.WaitForSecondsRealtime") {
            script::Value v = t.FindMethod("get_seconds", 0).Invoke(*h);
            // A yielded wait whose seconds are the float 2.5 gives a 2.5 second wait; a value of
            // another type gives 0.
            double secs = std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0;
            _wait = name == "Engine.WaitForSeconds" ? engine::WaitForSeconds(secs) : engine::WaitForSecondsRealtime(secs);
        } else if (name == "Engine.WaitForEndOfFrame") {
            _wait = engine::WaitForEndOfFrame();
        } else if (name == "Engine.Coroutine") {
            // A started routine: wait until it has ended.
            int64_t handle = script::NativeHandleOf(script::Peek(*h));
            // A handle that is no longer alive leaves the one-frame wait in place.
            if (script::NativeObjects::IsAlive(handle)) {
                // The routine handle is copied into the condition, so later checks do not go back
                // to the native object.
                engine::RoutineHandle running = *binding::Self<engine::RoutineHandle>(handle);
                _wait = engine::WaitUntil([running] { return !running.IsRunning(); });
            }
        } else if (t.IsAssignableTo(appdomain->FindType("System.Collections.IEnumerator"))) {
            engine::Wait w;
            w.kind = engine::Wait::Kind::Nested;
            // The nested enumerator gets its own adaptor, with its own method cache and wait, and
            // continues from wherever that script object stands.
            w.nested = std::make_shared<Adaptor>(appdomain, *h);
            _wait = w;
        }
    }
    return true;
}

void Adapt_IEnumerator::Adaptor::Reset() {
    if (!mResetMethodGot) {
        mResetMethod = Find(instance, {"Reset"});
        mResetMethodGot = true;
    }
    if (mResetMethod) mResetMethod.Invoke(instance);
}

std::string Adapt_IEnumerator::Adaptor::ToString() {
    script::Type t = script::TypeOf(instance);
    script::Method m = t.FindMethod("ToString", 0);
    // A ToString declared by a non-script type means the script did not override it.
    if (m && !m.DeclaringType().IsScriptType()) return t.FullName();
    return instance.ToString();
}

engine::Wait Adapt_IEnumerator::Adaptor::Current() const { return _wait; }

std::shared_ptr<void> Adapt_IEnumerator::CreateCLRInstance(script::Domain& domain, const script::ObjectHandle& instance) {
    return std::make_shared<Adaptor>(domain.shared_from_this(), instance);
}

}  // namespace bx
