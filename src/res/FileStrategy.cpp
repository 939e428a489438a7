#include "res/FileStrategy.h"

#include <curl/curl.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "res/BxResUnit.h"

namespace bx {

std::string FileStrategy::WritableDir() { return engine::Application::persistentDataPath(); }
std::string FileStrategy::ReadOnlyDir() { return engine::Application::streamingAssetsPath(); }
std::string FileStrategy::WritableAssetBundleDir() { return WritableDir() + "/AssetBundle"; }
std::string FileStrategy::StreamAssetBundleZipPath() { return ReadOnlyDir() + "/AssetBundle.zip"; }
std::string FileStrategy::PersistentAssetBundleZipPath() { return WritableDir() + "/AssetBundle.zip"; }

namespace {
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A blocking fetch of the shipped file when the read-only folder is a URL.
std::string Fetch(const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl) throw engine::IOException("cannot fetch " + url);
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) throw engine::IOException("cannot fetch " + url + ": " + curl_easy_strerror(rc));
    return body;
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
    engine::FileSystem::WriteFileAtomic(target, bytes);
    return target;
}

std::optional<std::string> FileStrategy::LoadDll() {
    auto asset = BxResUnit::Load<engine::TextAsset>("dll/GamePlay");
    auto* text = asset.Get();
    if (!text) return std::nullopt;
    return text->bytes;
}

}  // namespace bx
