#include "platform/PlatformLocal.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace bx {

void PlatformLocal::GameInitSuccess() { engine::Debug::Log("PlatformLocal: GameInitSuccess"); }
void PlatformLocal::OnGameLogout() { engine::Debug::Log("PlatformLocal: OnGameLogout"); }
void PlatformLocal::DoAppExit() {
    if (engine::Engine::TryCurrent()) engine::Application::Quit();
}

}  // namespace bx
