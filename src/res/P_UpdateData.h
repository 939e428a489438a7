#pragma once
// The update server's reply to the version check, read as a JSON object
// (key = field name; absent keys keep their defaults).
#include <cstdint>
#include <string>

namespace bx {

enum class UpdateType : int32_t { NONE = 0, HOT_UPDATE = 1, PACKAGE_UPDATE = 2, Both = 3 };
// "NONE", "HOT_UPDATE", "PACKAGE_UPDATE", "Both", or the number.
std::string UpdateTypeName(UpdateType type);

// How the platform SDK performs a package update; passed on unchanged.
enum class PackageUpdateMode : int32_t { DOWNLOAD = 1, OPEN_URL = 2, OPEN_STORE = 3, NOTICE = 4 };

struct P_UpdateData {
    UpdateType type = UpdateType::NONE;
    std::string newver;      // the resource version a hot update brings
    std::string url;         // the package or its store page
    std::string url_hotfix;  // base address of "_files.txt" and the hot-update files
    int32_t force = 1;       // 1: may not be skipped; a reply without it is forced
    PackageUpdateMode mode = static_cast<PackageUpdateMode>(0);  // absent: 0
    std::string data;        // free text, not read

    bool IsForce() const { return force == 1; }

    template <class V>
    void VisitFields(V&& v) {
        v("type", type);
        v("newver", newver);
        v("url", url);
        v("url_hotfix", url_hotfix);
        v("force", force);
        v("mode", mode);
        v("data", data);
    }
};

}  // namespace bx
