#include "hotfix/BXGameService.h"

#include "app/BXApplication.h"
#include "engine/Log.h"

namespace bx {

void BXGameService::OnApplicationAwake(BXApplication& context) {
    context.RegisterEvent(BXApplication::EventOnEnterGame, [](const std::string& text) {
        engine::Debug::Log("enter game: " + text);
    });
}

}  // namespace bx
