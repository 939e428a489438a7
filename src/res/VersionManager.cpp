#include "res/VersionManager.h"

namespace bx {

namespace {
bool g_isUpdateVersion = false;
}

bool VersionManager::IsUpdateVersion() { return g_isUpdateVersion; }
void VersionManager::SetUpdateVersion(bool updated) { g_isUpdateVersion = updated; }

}  // namespace bx
