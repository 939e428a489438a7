// Feeds text records (as the game server sends them) to the translation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Exceptions.h"
#include "engine/Localization.h"
#include "ui/Lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        auto source = engine::LanguageSource::FromJson(
            R"({"languages":[{"code":"en"},{"code":"ar","rtl":true}],
                "terms":{"欢迎{0}":{"en":"Welcome {0}","ar":"x {0}"},"名字":{"en":"Name"},"{0}":{"en":"{1}{0}"}}})");
        bx::Lang::Init("en", {source});
        bx::Lang::set_Enabled(true);
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        bx::Lang::TranslateJsonString(text);
    } catch (const engine::Exception&) {
        // malformed records are refused with the system's exceptions
    }
    bx::Lang::Translate(text, true);
    bx::Lang::TranslateFromDb(text);
    return 0;
}
