/*
 * Looks a setting up in three layers: overrides made with Set, then the text values of the JSON
 * file, then the caller's default. One function-local Store holds the first two. The file is read
 * at the first lookup that no override answers, and Reset swaps in an empty Store, so that the
 * next such lookup reads it again.
 */
#include "util/DeploymentSettings.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace bx::DeploymentSettings {

namespace {
struct Store {
    bool loaded = false;
    std::map<std::string, std::string> file;
    std::set<std::string> present;  // every key of the file
    std::map<std::string, std::string> overrides;
};
Store& S() {
    static Store store;
    return store;
}

void Load(Store& s) {
    if (s.loaded) return;
    // Marked before the attempt: a missing engine, folder or file, or a parse error, is not tried
    // again until Reset.
    s.loaded = true;
    auto* engine = engine::Engine::TryCurrent();
    if (!engine || engine->options().readOnlyFolder.empty()) return;
    std::filesystem::path path = std::filesystem::path(engine->options().readOnlyFolder) / "bx-settings.json";
    std::ifstream in(path);
    if (!in) return;
    try {
        auto doc = nlohmann::json::parse(in);
        for (auto& [key, value] : doc.items()) {
            s.present.insert(key);
            // Only texts get a value here; for a number or null, Has is true while GetString still
            // gives the default.
            if (value.is_string()) s.file[key] = value.get<std::string>();
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError("bx-settings.json unreadable, using built-in settings: " + std::string(e.what()));
    }
}
}  // namespace

std::string GetString(const std::string& key, const std::string& defaultValue) {
    auto& s = S();
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    Load(s);
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    return defaultValue;
}

void Set(const std::string& key, const std::string& value) { S().overrides[key] = value; }

bool Has(const std::string& key) {
    auto& s = S();
    if (s.overrides.count(key)) return true;
    Load(s);
    return s.present.count(key) > 0;
}

void Reset() { S() = Store{}; }

bool CheckAccessCode(const std::string& key, const std::string& defaultValue, const std::string& typed) {
    std::string expected = GetString(key, defaultValue);
    // An empty setting matches nothing, not even empty input. The sizes must agree because
    // CRYPTO_memcmp reads expected.size() bytes from both texts.
    if (expected.empty() || typed.size() != expected.size()) return false;
    return CRYPTO_memcmp(expected.data(), typed.data(), expected.size()) == 0;
}

}  // namespace bx::DeploymentSettings
