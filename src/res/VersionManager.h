#pragma once
// The stored versions and the version check.
#include <string>

namespace bx {

class VersionManager {
public:
    // True when a hot update or a package update was applied in this run.
    static bool IsUpdateVersion();
    static void SetUpdateVersion(bool updated);
    // The resource version: the stored "version", else the application object's version.
    static std::string GetVersion();
    // The installed package's version: the stored "originVersion", else the application object's version.
    static std::string GetOriginVersion();
};

}  // namespace bx
