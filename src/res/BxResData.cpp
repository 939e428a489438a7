/*
 * Holds the shared tables of the asset bundle runtime and computes the paths, header lengths, name
 * hashes and asset types used with them. The tables start empty, and BxResManifest::Init fills the
 * name, dependency and type tables from a manifest. Paths are derived from the engine's two data
 * folders and cached until a folder changes or ResetPaths is called. The remaining helpers keep no
 * state.
 */
#include "res/BxResData.h"

#include <unicode/unistr.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/Mesh.h"

namespace bx {

int32_t BxResData::BundleLoadCount = 0;
std::unordered_map<std::string, std::vector<std::string>> BxResData::BundleRequestDict;
std::unordered_map<std::string, AssetResInfo> BxResData::CachedAsset;
std::unordered_map<std::string, engine::Ref<engine::GameObject>> BxResData::CachedTemplate;
std::unordered_map<std::string, engine::Ref<engine::AssetBundle>> BxResData::CachedBundle;
std::unordered_map<std::string, std::string> BxResData::AssetBundleNameDict;
std::unordered_map<std::string, std::string> BxResData::SpriteBundleNameDict;
std::unordered_map<std::string, std::vector<std::string>> BxResData::AssetDepsDict;
std::unordered_map<std::string, std::vector<std::string>> BxResData::TemplateDepsDict;
std::unordered_map<const engine::AssetType*, int32_t> BxResData::TypePackNumDict;
std::string BxResData::_writePath;
std::string BxResData::_readPath;


// Built once per folder: a new engine over other folders (tests) gets its own.
const std::string& BxResData::GetWritePath() {
    const auto& root = engine::Application::persistentDataPath();
    // 13 is the length of "/AssetBundle/". With the root "/data" the cached path must have 18
    // characters and begin with the root; comparing the length as well tells "/data" from
    // "/data2". A rebuild changes the string behind references handed out earlier.
    if (_writePath.size() != root.size() + 13 || _writePath.compare(0, root.size(), root) != 0)
        _writePath = root + "/AssetBundle/";
    return _writePath;
}

const std::string& BxResData::GetReadPath() {
    const auto& root = engine::Application::streamingAssetsPath();
    if (_readPath.size() != root.size() + 13 || _readPath.compare(0, root.size(), root) != 0)
        _readPath = root + "/AssetBundle/";
    return _readPath;
}

std::string BxResData::GetWritePath(const std::string& bundleName) { return GetWritePath() + bundleName + ".abundle"; }
std::string BxResData::GetReadPath(const std::string& bundleName) { return GetReadPath() + bundleName + ".abundle"; }

void BxResData::ResetPaths() {
    _writePath.clear();
    _readPath.clear();
}

uint64_t BxResData::GetHeadOffset(const std::string& bundleName) {
    // Counts UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but adds 1 here.
    return static_cast<uint64_t>(icu::UnicodeString::fromUTF8(bundleName).length());
}

int32_t BxResData::GetHashCode(const std::string& assetName) {
    auto text = icu::UnicodeString::fromUTF8(assetName);
    uint32_t h = 0;
    // "ab" gives 97 * 31 + 98 = 3105. The sum is unsigned because overflow then wraps, while
    // signed overflow would be undefined; large results turn negative in the final cast.
    for (int32_t i = 0; i < text.length(); ++i) h = h * 31u + static_cast<uint32_t>(text.charAt(i));
    return static_cast<int32_t>(h);
}

// The value may be a plain number cast from a manifest, so it can lie outside the enumerators.
// Such a number falls through to null, which BxResManifest::Init turns into an exception.
const engine::AssetType* BxResData::Enum2Type(ResTypeEnum type) {
    switch (type) {
    case ResTypeEnum::Default: return &engine::ObjectType();
    case ResTypeEnum::Shader: return &engine::Shader::StaticType();
    case ResTypeEnum::Texture2D: return &engine::Texture2D::StaticType();
    case ResTypeEnum::Rt: return &engine::RenderTexture::StaticType();
    case ResTypeEnum::Audio: return &engine::AudioClip::StaticType();
    case ResTypeEnum::Mesh: return &engine::Mesh::StaticType();
    case ResTypeEnum::TextAsset: return &engine::TextAsset::StaticType();
    case ResTypeEnum::SceneObject: return &engine::GameObjectType();
    case ResTypeEnum::AnimationClip: return &engine::AnimationClip::StaticType();
    case ResTypeEnum::AnimatorController: return &engine::RuntimeAnimatorController::StaticType();
    case ResTypeEnum::Sprite: return &engine::Sprite::StaticType();
    case ResTypeEnum::Material: return &engine::Material::StaticType();
    case ResTypeEnum::Font: return &engine::Font::StaticType();
    case ResTypeEnum::DataObject: return &engine::ScriptableObject::StaticType();
    case ResTypeEnum::Flare: return &engine::Flare::StaticType();
    }
    return nullptr;
}

}  // namespace bx
