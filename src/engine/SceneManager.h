#pragma once
// Scenes registered by name and build index. Loading a scene destroys every
// root object not marked to survive scene loads, then builds the new scene.
// LoadScene takes effect at the end of the current frame.
#include <functional>
#include <string>

namespace engine::SceneManager {

using SceneBuilder = std::function<void()>;

void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
// The name registered under a build index; throws when there is none.
std::string GetSceneNameByBuildIndex(int buildIndex);
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
// Loads now, outside the frame loop (the player's first scene).
void LoadSceneImmediate(const std::string& name);
const std::string& activeSceneName();
int sceneLoadCount();

}  // namespace engine::SceneManager
