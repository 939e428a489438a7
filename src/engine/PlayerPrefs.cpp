/*
 * Keeps the settings as a map of typed values in the engine state and moves them to and from a
 * JSON file. LoadPrefs replaces the map with the file's content; getters and setters touch only
 * the map, so a change reaches the disk only through Save. An empty path keeps everything in
 * memory.
 */
#include "engine/PlayerPrefs.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/EnginePrivate.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace engine {

// The file holds {"key": {"t": "int"|"float"|"string", "v": value}, ...}.
namespace detail {
void LoadPrefs(Engine::State& s) {
    s.prefs.clear();
    if (s.prefsPath.empty()) return;
    std::ifstream in(s.prefsPath, std::ios::binary);
    if (!in) return;
    try {
        auto doc = nlohmann::json::parse(in);
        for (auto& [key, entry] : doc.items()) {
            const std::string type = entry.at("t").get<std::string>();
            if (type == "int") s.prefs[key] = entry.at("v").get<int>();
            else if (type == "float") s.prefs[key] = entry.at("v").get<float>();
            else if (type == "string") s.prefs[key] = entry.at("v").get<std::string>();
        }
    } catch (const std::exception& e) {
        // Drops the entries read before the failure, so a damaged file never leaves half of its
        // settings in use.
        s.prefs.clear();
        Debug::LogError(std::string("stored settings unreadable, starting empty: ") + e.what());
    }
}
}  // namespace detail

namespace PlayerPrefs {

namespace {
// The stored type must match exactly, with no conversion: after SetInt of 3, GetFloat answers its
// default, while HasKey still answers true.
template <class T>
T Get(const std::string& key, T fallback) {
    auto& prefs = detail::S().prefs;
    auto it = prefs.find(key);
    if (it == prefs.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}
}  // namespace

std::string GetString(const std::string& key, const std::string& defaultValue) { return Get<std::string>(key, defaultValue); }
void SetString(const std::string& key, const std::string& value) { detail::S().prefs[key] = value; }
int GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void SetInt(const std::string& key, int value) { detail::S().prefs[key] = value; }
float GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
void SetFloat(const std::string& key, float value) { detail::S().prefs[key] = value; }
bool HasKey(const std::string& key) { return detail::S().prefs.count(key) > 0; }
void DeleteKey(const std::string& key) { detail::S().prefs.erase(key); }
void DeleteAll() { detail::S().prefs.clear(); }
int SaveCount() { return detail::S().prefsSaves; }

void Save() {
    auto& s = detail::S();
    // Counts calls, including those that write nothing because the path is empty or the text is
    // unchanged.
    ++s.prefsSaves;
    if (s.prefsPath.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : s.prefs) {
        if (auto* i = std::get_if<int>(&value)) doc[key] = {{"t", "int"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&value)) doc[key] = {{"t", "float"}, {"v", *f}};
        else doc[key] = {{"t", "string"}, {"v", std::get<std::string>(value)}};
    }
    std::string text = doc.dump(1);
    // Nothing changed since the last write (a quit saves more than once).
    std::error_code ec;
    // The existence test makes a deleted file come back even when the settings are unchanged. With
    // the error code, a failed test does not throw but counts as absent and leads to a write.
    if (text == s.prefsWritten && std::filesystem::exists(s.prefsPath, ec)) return;
    try {
        FileSystem::WriteFileAtomic(s.prefsPath, text);
    } catch (const std::exception&) {
        throw IOException("cannot write stored settings: " + s.prefsPath);
    }
    // Remembered only after a successful write, so a Save that failed is tried again by the next
    // one.
    s.prefsWritten = std::move(text);
}

}  // namespace PlayerPrefs
}  // namespace engine
