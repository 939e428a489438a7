#include "res/FileStrategy.h"

#include <filesystem>

#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "res/BxResUnit.h"

namespace bx {

std::string FileStrategy::WritableDir() { return engine::Application::persistentDataPath(); }
std::string FileStrategy::ReadOnlyDir() { return engine::Application::streamingAssetsPath(); }
std::string FileStrategy::WritableAssetBundleDir() { return WritableDir() + "/AssetBundle"; }
std::string FileStrategy::StreamAssetBundleZipPath() { return ReadOnlyDir() + "/AssetBundle.zip"; }
std::string FileStrategy::PersistentAssetBundleZipPath() { return WritableDir() + "/AssetBundle.zip"; }

namespace {
// A blocking fetch of the shipped file when the read-only folder is a URL
// (web requests speak HTTP only; a file:// folder is read directly).
std::string Fetch(const std::string& url) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with(kFileScheme)) return engine::FileSystem::ReadFile(url.substr(kFileScheme.size()));
    auto result = engine::WebRequest::Fetch(url, 60);
    if (!result.error.empty()) throw engine::IOException("cannot fetch " + url + ": " + result.error);
    if (result.responseCode != 200)
        throw engine::IOException("cannot fetch " + url + ": HTTP " + std::to_string(result.responseCode));
    return std::move(result.body);
}
}  // namespace

std::string FileStrategy::FindOrCopyDB(const std::string& dbName) {
    std::string source = engine::FileSystem::ConfinedPath(ReadOnlyDir(), dbName);
    std::string target = engine::FileSystem::ConfinedPath(WritableDir(), dbName);
    std::error_code ec;
    std::filesystem::create_directories(WritableDir(), ec);
    if (std::filesystem::exists(target, ec)) return target;
    engine::Debug::Log("Database not in Persistent path");
    std::string bytes = source.find("://") != std::string::npos ? Fetch(source) : engine::FileSystem::ReadFile(source);
    engine::FileSystem::WriteFileAtomic(WritableDir(), dbName, bytes);
    return target;
}

std::optional<std::string> FileStrategy::LoadDll() {
    auto asset = BxResUnit::Load<engine::TextAsset>("dll/GamePlay");
    auto* text = asset.Get();
    if (!text) return std::nullopt;
    return text->bytes;
}

}  // namespace bx
