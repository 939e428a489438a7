#pragma once
// The asset bundle runtime's static tables and path helpers, and the records
// of the resource manifest. Main thread only; the tables live as long as the
// process (they survive application restarts).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/GameObject.h"

namespace bx {

// Asset types as the manifest numbers them.
enum class ResTypeEnum : int32_t {
    Default = 1,
    Shader = 2,
    Texture2D = 3,
    Rt = 4,
    Audio = 5,
    Mesh = 6,
    TextAsset = 7,
    SceneObject = 8,
    AnimationClip = 9,
    AnimatorController = 10,
    Sprite = 11,
    Material = 12,
    Font = 13,
    DataObject = 14,
    Flare = 15,
};

// One dependency record: the bundles an asset, template or scene needs, in build order.
struct ResDepInfo {
    std::string AssetName;
    std::vector<std::string> DepBundleNames;
};

// One entry of the asset cache. `Asset` is empty for a scene marker.
struct AssetResInfo {
    engine::Ref<engine::Object> Asset;
    std::string BundleName;
    bool IsCheckBundle = false;
};

class BxResData {
public:
    static int32_t BundleLoadCount;
    // Per scene name as the caller passed it: dependency bundles not yet opened.
    static std::unordered_map<std::string, std::vector<std::string>> BundleRequestDict;
    static std::unordered_map<std::string, AssetResInfo> CachedAsset;
    static std::unordered_map<std::string, engine::Ref<engine::GameObject>> CachedTemplate;
    static std::unordered_map<std::string, engine::Ref<engine::AssetBundle>> CachedBundle;
    static std::unordered_map<std::string, std::string> AssetBundleNameDict;
    static std::unordered_map<std::string, std::string> SpriteBundleNameDict;
    static std::unordered_map<std::string, std::vector<std::string>> AssetDepsDict;
    static std::unordered_map<std::string, std::vector<std::string>> TemplateDepsDict;
    static std::unordered_map<const engine::AssetType*, int32_t> TypePackNumDict;

    // W + "/AssetBundle/" and R + "/AssetBundle/", built on first use.
    static const std::string& GetWritePath();
    static const std::string& GetReadPath();
    // The bundle files: folder + name + ".abundle".
    static std::string GetWritePath(const std::string& bundleName);
    static std::string GetReadPath(const std::string& bundleName);
    // Length of the name in characters (UTF-16 units); the file header of a
    // bundle is as long as its file name.
    static uint64_t GetHeadOffset(const std::string& bundleName);
    // h = h * 31 + c over the UTF-16 units, wrapping in 32 bits.
    static int32_t GetHashCode(const std::string& assetName);
    // The asset type of a manifest type number; null for an unknown number.
    static const engine::AssetType* Enum2Type(ResTypeEnum type);
    // Forgets the folders (tests that change them).
    static void ResetPaths();

private:
    static std::string _writePath, _readPath;
};


}  // namespace bx
