// Damaged resource manifests: read the payload and fill the runtime's tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "res/BxResData.h"
#include "res/BxResManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string payload(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto made = bx::BxResManifest::StaticType().Create("resloadmanifest", payload, &error);
    // A refused payload leaves `made` empty; the cast then gives null and the input ends here.
    auto* manifest = dynamic_cast<bx::BxResManifest*>(made.get());
    if (!manifest) return 0;
    try {
        manifest->Init();
    } catch (const std::exception&) {
    }
    for (auto& [key, bundle] : bx::BxResData::AssetBundleNameDict) bx::BxResData::GetHashCode(key + bundle);
    // The tables are static and would carry over into the next input. They are cleared after a
    // throwing Init too, which may have filled some of them, so that each input starts from empty
    // tables.
    bx::BxResData::AssetBundleNameDict.clear();
    bx::BxResData::SpriteBundleNameDict.clear();
    bx::BxResData::AssetDepsDict.clear();
    bx::BxResData::TemplateDepsDict.clear();
    bx::BxResData::TypePackNumDict.clear();
    return 0;
}
