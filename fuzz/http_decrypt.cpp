// Feeds encrypted HTTP bodies to the body decoder: any input either gives a
// text or throws the system's exception, never anything else.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "net/BXHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Debug::RemoveAllSinks();
        return true;
    }();
    (void)quiet;
    bx::Bytes body(data, data + size);
    try {
        std::string text = bx::BXHttp::Decrypt(body);
        if (text.size() > 3 * size + 3) __builtin_trap();  // U+FFFD is 3 bytes per input byte at most
    } catch (const engine::Exception&) {
    }
    return 0;
}
