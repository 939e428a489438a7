/*
 * Keeps the latest log lines for a component through a private sink, installed in Awake and taken
 * out in OnDestroy.
 */
#include "engine/LogConsole.h"

#include <mutex>

namespace engine {

class LogConsole::Sink final : public ILogSink {
public:
    void Write(const LogEntry& entry) override {
        std::lock_guard guard(lock);
        lines.push_back("[" + std::string(LogTypeName(entry.type)) + "] " + entry.message);
        // The oldest line goes first: the 501st entry pushes out the first.
        if (lines.size() > MaxLines) lines.pop_front();
    }
    mutable std::mutex lock;
    std::deque<std::string> lines;
};

void LogConsole::Awake() {
    _sink = std::make_shared<Sink>();
    Debug::AddSink(_sink);
}

void LogConsole::OnDestroy() {
    if (_sink) Debug::RemoveSink(_sink);
}

std::vector<std::string> LogConsole::Lines() const {
    // Without Awake there is no sink, hence no lock to take.
    if (!_sink) return {};
    std::lock_guard guard(_sink->lock);
    return {_sink->lines.begin(), _sink->lines.end()};
}

}  // namespace engine
