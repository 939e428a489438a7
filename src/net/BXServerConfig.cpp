#include "net/BXServerConfig.h"

#include "app/BXAppConfiguration.h"
#include "engine/PlayerPrefs.h"

namespace bx {

void BXServerConfig::SwitchServerOnOff(bool on) {
    const char* key = BXAppConfiguration::KeySwitchServerOnOff;
    int value = on ? 1 : (engine::PlayerPrefs::GetInt(key, 0) == 1 ? 0 : 1);
    engine::PlayerPrefs::SetInt(key, value);
}

}  // namespace bx
