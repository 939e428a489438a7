#pragma once
// The stored versions and the version check.
namespace bx {

class VersionManager {
public:
    // True when a hot update or a package update was applied in this run.
    static bool IsUpdateVersion();
    static void SetUpdateVersion(bool updated);
};

}  // namespace bx
