#pragma once
// Assets by name. Names are matched in lower case.
#include <memory>
#include <string>

namespace engine {
class GameObject;
class ObjectTemplate;
}

namespace bx {

class BXResources {
public:
    // Set once the version check has ended and the game is being entered.
    static bool HOTUPDATE_FINISHED;

    // The object template of that name, or null (logged) when there is none.
    static std::shared_ptr<engine::ObjectTemplate> LoadTemplate(const std::string& name);
    // A new instance of the template of that name at the scene root, or null.
    static engine::GameObject* LoadInstance(const std::string& name);
    // Templates built into the player rather than loaded from bundles.
    static void RegisterBuiltinTemplate(std::shared_ptr<engine::ObjectTemplate> objectTemplate);
    static void ClearBuiltinTemplates();
};

}  // namespace bx
