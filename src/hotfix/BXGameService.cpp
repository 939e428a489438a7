#include "hotfix/BXGameService.h"

#include "app/BXApplication.h"
#include "engine/Log.h"
#include "hotfix/CodeLoader.h"
#include "res/VersionManager.h"

namespace bx {

namespace {

// Set at a wake that follows an applied update; cleared by the entry that
// reloads. The version check clears its own update flag when it starts, so
// the entry cannot rely on that flag alone.
bool g_reloadPending = false;
bool g_entryEnabled = true;

const BXApplication::EventCallback& EnterGameHandler() {
    static const BXApplication::EventCallback handler(&BXGameService::HandleEnterGame);
    return handler;
}

}  // namespace

void BXGameService::OnApplicationAwake(BXApplication& context) {
    CodeLoader::Type = CodeLoader::TypeOf(context.appMode());
    if (!BXApplication::IsFirstEntryGame() && VersionManager::IsUpdateVersion()) g_reloadPending = true;
    if (g_entryEnabled) context.RegisterEvent(BXApplication::EventOnEnterGame, EnterGameHandler());
}

void BXGameService::HandleEnterGame(const std::string&) {
    // A loader made for this entry has just loaded the current assembly: it
    // is entered as it is. Only one kept from an earlier entry is reloaded.
    const bool keptFromEarlierEntry = CodeLoader::HasLoader();
    ICodeLoader* loader = &CodeLoader::Instance();
    if (!BXApplication::IsFirstEntryGame() && (VersionManager::IsUpdateVersion() || g_reloadPending)) {
        if (keptFromEarlierEntry) {
            CodeLoader::Dispose();
            loader = &CodeLoader::Instance();
        }
        g_reloadPending = false;
    }
    script::ObjectHandle game = loader->CreateInstance("Game");
    if (game.IsNull()) throw engine::NullReferenceException("hotfix dll game is null!");
    loader->Invoke(game, "Awake", {script::Value(int32_t{2147483647})});
}

bool BXGameService::ReloadPending() { return g_reloadPending; }
void BXGameService::ResetProcessState() { g_reloadPending = false; }
void BXGameService::SetEntryEnabled(bool enabled) { g_entryEnabled = enabled; }

}  // namespace bx
