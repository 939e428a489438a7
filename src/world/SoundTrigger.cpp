/*
 * Ties a button's click event to one sound request. Awake builds a single delegate, OnEnable adds
 * it to the button and OnDisable takes the same one off, so Awake has to run first.
 */
#include "world/SoundTrigger.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "world/AudioManager.h"

namespace bx {

namespace {
engine::ui::Button& ButtonOf(engine::Component& c) {
    auto* button = c.GetComponent<engine::ui::Button>();
    if (!button) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return *button;
}
}  // namespace

// The delegate holds a reference that is checked at each click, so a click arriving after this
// component is gone does nothing.
void SoundTrigger::Awake() {
    engine::Ref<SoundTrigger> self(this);
    _play = [self] {
        if (auto* s = self.Get()) s->Play();
    };
}

void SoundTrigger::OnEnable() { ButtonOf(*this).onClick.AddListener(_play); }

// Unlike enabling, a missing button is accepted here: there is then no listener to take off.
void SoundTrigger::OnDisable() {
    if (auto* button = GetComponent<engine::ui::Button>()) button->onClick.RemoveListener(_play);
}

// The manager is looked up at each click and not kept, so one that appears later is picked up.
void SoundTrigger::Play() {
    auto manager = AudioManager::Instace();
    if (!manager) {
        engine::Debug::LogWarning("GameInstance is null ,can't use  Game.Instance.AudioManager.PlaySound()");
        return;
    }
    manager->PlaySound(BXAudioType::AS_Operation, _soundType, m_volume, 0, 0, m_pitch, true);
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::SoundTrigger>("SoundTrigger");
    engine::ComponentRegistry::Field(&bx::SoundTrigger::_soundType, "SoundTrigger", "_soundType");
    engine::ComponentRegistry::Field(&bx::SoundTrigger::m_volume, "SoundTrigger", "m_volume");
    engine::ComponentRegistry::Field(&bx::SoundTrigger::m_pitch, "SoundTrigger", "m_pitch");
    return true;
}();
}  // namespace
