#include "res/BXResources.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/Log.h"
#include "engine/Template.h"

namespace bx {

bool BXResources::HOTUPDATE_FINISHED = false;

namespace {
std::map<std::string, std::shared_ptr<engine::ObjectTemplate>>& Builtins() {
    static std::map<std::string, std::shared_ptr<engine::ObjectTemplate>> templates;
    return templates;
}
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

std::shared_ptr<engine::ObjectTemplate> BXResources::LoadTemplate(const std::string& name) {
    auto it = Builtins().find(Lower(name));
    if (it != Builtins().end()) return it->second;
    engine::Debug::LogError("BXResources.Load failed: " + name);
    return nullptr;
}

engine::GameObject* BXResources::LoadInstance(const std::string& name) {
    auto objectTemplate = LoadTemplate(name);
    return objectTemplate ? objectTemplate->Instantiate() : nullptr;
}

void BXResources::RegisterBuiltinTemplate(std::shared_ptr<engine::ObjectTemplate> objectTemplate) {
    Builtins()[Lower(objectTemplate->name())] = std::move(objectTemplate);
}

void BXResources::ClearBuiltinTemplates() { Builtins().clear(); }

}  // namespace bx
