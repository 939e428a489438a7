#pragma once
// The cross-binding adaptor of script enumerators. Its face is also an
// engine routine body, so a script routine (an IEnumerator method) runs as
// an engine waiting routine: yield null waits a frame, Engine.WaitForSeconds
// scaled seconds, Engine.WaitForSecondsRealtime real seconds,
// Engine.WaitForEndOfFrame the end of the frame, a yielded enumerator
// runs nested, and a yielded Engine.Coroutine (a started routine) is waited
// for until it ends.
#include <memory>

#include "engine/Routine.h"
#include "script/Domain.h"
#include "script/Registries.h"

namespace bx {

class Adapt_IEnumerator final : public script::CrossBindingAdaptor {
public:
    class Adaptor final : public engine::IRoutineBody {
    public:
        Adaptor(std::shared_ptr<script::Domain> appdomain, script::ObjectHandle instance);
        // The script current value (none when the type has no current getter).
        script::Value CurrentValue();
        void Dispose();
        bool MoveNext() override;  // false when the type has no MoveNext
        void Reset();
        // The script text form; the type's full name when it does not override it.
        std::string ToString();
        engine::Wait Current() const override;
        const script::ObjectHandle& ILInstance() const { return instance; }

    private:
        script::ObjectHandle instance;
        std::shared_ptr<script::Domain> appdomain;
        script::Method mCurrentMethod;
        bool mCurrentMethodGot = false;
        script::Method mDisposeMethod;
        bool mDisposeMethodGot = false;
        script::Method mMoveNextMethod;
        bool mMoveNextMethodGot = false;
        script::Method mResetMethod;
        bool mResetMethodGot = false;
        engine::Wait _wait;
    };

    std::vector<std::string> BaseCLRTypes() const override {
        return {"System.Collections.Generic.IEnumerator<System.Object>", "System.Collections.IEnumerator", "System.IDisposable"};
    }
    std::string AdaptorType() const override { return "Adapt_IEnumerator::Adaptor"; }
    std::shared_ptr<void> CreateCLRInstance(script::Domain& domain, const script::ObjectHandle& instance) override;
};

}  // namespace bx
