#pragma once
// Messages to named scene objects: SendMessage queues a text for the
// handler `method` of the active object called `objectName`; the engine
// delivers it on the main thread at the start of the next frame. Native SDK
// answers travel this way. Main thread only.
#include <string>

namespace engine {

void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);

}  // namespace engine
