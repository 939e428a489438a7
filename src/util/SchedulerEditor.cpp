/*
 * Keeps one shared reference to the component that awoke last and runs callbacks as coroutines on
 * it, so Awake must have run before Instance is called.
 */
#include "util/SchedulerEditor.h"

namespace bx {

namespace {
engine::Ref<SchedulerEditor> s_instance;
}  // namespace

SchedulerEditor& SchedulerEditor::Instance() {
    SchedulerEditor* instance = s_instance.Get();
    if (!instance) throw engine::Exception("The _Scheduler hasn't inited");
    return *instance;
}

void SchedulerEditor::Awake() { s_instance = engine::Ref<SchedulerEditor>(this); }

void SchedulerEditor::OnDestroy() { s_instance.Reset(); }

void SchedulerEditor::PerformInNextFrame(engine::Action callback) {
    StartCoroutine(engine::CallNextFrame(std::move(callback)));
}

// The handle comes straight from StartCoroutine, so passing it to Stop on this same component ends
// the wait before the callback runs.
engine::RoutineHandle SchedulerEditor::PerformWithDelay(float delayTime, engine::Action callback) {
    return StartCoroutine(engine::CallAfterSeconds(delayTime, std::move(callback)));
}

void SchedulerEditor::Stop(const engine::RoutineHandle& handle) { StopCoroutine(handle); }

}  // namespace bx
