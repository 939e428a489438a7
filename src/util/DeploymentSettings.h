#pragma once
// Deployment settings: values that a deployment may change without a new
// build (access codes, keys, addresses). Each has a built-in default; the
// optional file "bx-settings.json" of the read-only folder overrides them,
// and a test may override one with Set. They are never logged.
#include <string>

namespace bx::DeploymentSettings {

std::string GetString(const std::string& key, const std::string& defaultValue);
void Set(const std::string& key, const std::string& value);
// True when the key is set at all: by the file with any value (also null, a
// number, an empty text) or by Set.
bool Has(const std::string& key);
// Forgets overrides and the loaded file (tests, restarts of the engine).
void Reset();

// Compares a typed access code with the setting in constant time.
bool CheckAccessCode(const std::string& key, const std::string& defaultValue, const std::string& typed);

}  // namespace bx::DeploymentSettings
