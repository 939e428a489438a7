#pragma once
// Paths of the persistent layout, the local database and the gameplay assembly.
#include <optional>
#include <string>

namespace bx {

class FileStrategy {
public:
    // W, R, W + "/AssetBundle" (no closing slash).
    static std::string WritableDir();
    static std::string ReadOnlyDir();
    static std::string WritableAssetBundleDir();
    // R + "/AssetBundle.zip" and W + "/AssetBundle.zip".
    static std::string StreamAssetBundleZipPath();
    static std::string PersistentAssetBundleZipPath();

    // The path of the database W + "/" + dbName, copied from R on first use
    // (fetched when R is a URL; written to a temporary file and renamed, so a
    // crash never leaves a half-copied database). Throws ArgumentException
    // for a name that leaves its folder and IOException when it cannot be copied.
    static std::string FindOrCopyDB(const std::string& dbName);

    // The bytes of the text asset "dll/GamePlay"; none when it cannot be loaded (logged).
    static std::optional<std::string> LoadDll();
};

}  // namespace bx
