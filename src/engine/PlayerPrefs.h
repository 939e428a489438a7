#pragma once
// Stored settings: text, integer and float values under text keys, kept in
// one file of the writable folder ("PlayerPrefs.json"). Save writes a
// temporary file, flushes it and renames it into place, so a crash leaves
// either the old file or the new one. A getter of a key holding another type
// answers the default.
#include <string>

namespace engine::PlayerPrefs {

std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetString(const std::string& key, const std::string& value);
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
float GetFloat(const std::string& key, float defaultValue = 0);
void SetFloat(const std::string& key, float value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Writes the settings to their file; throws IOException when it cannot.
void Save();
// Counters for tests and diagnostics.
int SaveCount();

}  // namespace engine::PlayerPrefs
