/*
 * Keeps released builders on a stack beside a set of their addresses, and Get and Release change
 * both together so that the set mirrors the stack.
 */
#include "util/StringBuilderPool.h"

#include <unordered_set>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/Log.h"

namespace bx {

namespace {
struct FreeList {
    std::vector<StringBuilderPool::Builder> stack;
    std::unordered_set<const std::string*> members;
};

// The list is built on the first call, so it is ready even when used during static initialisation.
FreeList& Free() {
    static FreeList list;
    return list;
}
}  // namespace

StringBuilderPool::Builder StringBuilderPool::Get() {
    FreeList& free = Free();
    if (free.stack.empty()) return std::make_shared<std::string>();
    Builder b = std::move(free.stack.back());
    free.stack.pop_back();
    // Without this erase, the builder's next Release would look like a double release and be
    // refused.
    free.members.erase(b.get());
    return b;
}

void StringBuilderPool::Release(const Builder& toRelease) {
    if (!toRelease) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    FreeList& free = Free();
    // Emptying happens here because Get hands out a stacked builder as it is.
    toRelease->clear();
    if (free.members.count(toRelease.get())) {
        engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
        return;
    }
    free.members.insert(toRelease.get());
    free.stack.push_back(toRelease);
}

int StringBuilderPool::FreeCount() { return static_cast<int>(Free().stack.size()); }

}  // namespace bx
