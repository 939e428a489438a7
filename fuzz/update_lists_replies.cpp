// Feeds outside input of the update road: the first byte picks the reader.
//   even: a file list "_files.txt" (list and map readers, the writer's round
//         trip, the path check of every record)
//   odd:  a reply of the version check read as P_UpdateData
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Exceptions.h"
#include "engine/JsonRecord.h"
#include "res/HotfixMetaInfo.h"
#include "res/P_UpdateData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        try {
            auto list = bx::HotfixMetaInfo::ToList(text);
            for (auto& record : list) (void)bx::HotfixMetaInfo::IsSafePath(record.Path());
            // Whatever the reader took, the writer gives a text it reads back the same.
            auto again = bx::HotfixMetaInfo::ToList(bx::HotfixMetaInfo::ToString(list));
            if (again.size() != list.size()) std::abort();
            for (size_t i = 0; i < list.size(); ++i)
                if (again[i].Path() != list[i].Path() || again[i].Md5() != list[i].Md5() || again[i].Size() != list[i].Size())
                    std::abort();
            auto map = bx::HotfixMetaInfo::ToDictionary(text);
            (void)bx::HotfixMetaInfo::ToString(map);
        } catch (const engine::Exception&) {
            // unreadable sizes, blank lines and repeated paths are refused
        }
    } else {
        try {
            auto reply = engine::Json::FromJson<bx::P_UpdateData>(text);
            (void)bx::UpdateTypeName(reply.type);
            (void)reply.IsForce();
        } catch (const engine::Exception&) {
            // not such a JSON object
        }
    }
    return 0;
}
