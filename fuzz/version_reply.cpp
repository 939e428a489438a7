// The version check's reply as the check reads it: bounded, shown in part,
// read as P_UpdateData and dispatched on its type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Exceptions.h"
#include "engine/JsonRecord.h"
#include "net/BXHttp.h"
#include "res/P_UpdateData.h"
#include "res/VersionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > bx::VersionManager::MaxReplyBytes) return 0;  // refused before it is read
    std::string reply(reinterpret_cast<const char*>(data), size);
    std::string shown = bx::BXHttp::Excerpt(reply);
    if (shown.size() > bx::BXHttp::ExcerptBytes + 32) std::abort();
    try {
        auto record = engine::Json::FromJson<bx::P_UpdateData>(reply);
        (void)bx::UpdateTypeName(record.type);
        (void)record.IsForce();
    } catch (const engine::Exception&) {
        // not such a JSON object
    }
    return 0;
}
