/*
 * Forwards text calls to one registered native function, kept in a function-local static so that
 * it exists before whichever call comes first.
 */
#include "engine/IosNative.h"

namespace engine::IosNative {

namespace {
Entry& Slot() {
    static Entry entry;
    return entry;
}
}  // namespace

void RegisterEntry(Entry entry) { Slot() = std::move(entry); }
bool HasEntry() { return static_cast<bool>(Slot()); }

std::string Call(const std::string& funcName, const std::string& param) {
    auto& entry = Slot();
    return entry ? entry(funcName, param) : std::string();
}

}  // namespace engine::IosNative
