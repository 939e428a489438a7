#pragma once
// Plays a click sound on the audio manager's operation channel whenever the
// button on its object is clicked (while it is enabled).
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"

namespace bx {

class SoundTrigger : public engine::Component {
public:
    std::string _soundType = "UI_btn_tongyongdianji_01";
    float m_volume = 1;
    float m_pitch = 1;

    // Without an audio manager: a warning and no sound.
    void Play();

protected:
    void Awake() override;
    // Needs a button on its object (a null-reference exception otherwise).
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Action _play;
};

}  // namespace bx
