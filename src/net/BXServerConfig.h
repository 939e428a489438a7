#pragma once

namespace bx {

// The target server and the address builders.
class BXServerConfig {
public:
    // true stores the server-list switch as 1; false inverts the stored value.
    static void SwitchServerOnOff(bool on);
};

}  // namespace bx
