#pragma once
// The in-game log console: keeps the recent log lines while it exists and
// is shown or hidden with its object.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

class LogConsole : public Component {
public:
    static constexpr size_t MaxLines = 500;
    std::vector<std::string> Lines() const;
    bool IsShown() const { return gameObject()->activeInHierarchy(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    class Sink;
    std::shared_ptr<Sink> _sink;
};

}  // namespace engine
