/*
 * Checks the listener list of MapEvent: the order of calls, duplicates, removal and clearing. Two
 * tests change the list from inside a listener, which must leave the running broadcast as it began
 * and show from the next one on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/MapEvent.h"

namespace {

TEST(MapEventTest, ListenersRunInOrderAndTheLastOccurrenceIsRemoved) {
    bx::MapEvent<int> e;
    std::vector<std::string> calls;
    engine::Delegate<void(int)> a = [&](int v) { calls.push_back("a" + std::to_string(v)); };
    engine::Delegate<void(int)> b = [&](int v) {
        calls.push_back("b" + std::to_string(v));
        e.AddListener(a);  // takes effect from the next broadcast
    };
    e.RemoveListener(a);  // nothing to remove
    e.Broadcast(0);       // nothing to call
    e.AddListener(a);
    e.AddListener(b);
    e.AddListener(a);
    e.Broadcast(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));
    calls.clear();
    e.RemoveListener(b);
    // b appended a third a during Broadcast(1), so the list was a, b, a, a before these removals.
    e.RemoveListener(a);  // the last one: a, a, a -> a, a
    e.Broadcast(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "a2"}));
    e.Clear();
    EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(MapEventTest, AListenerRemovedDuringABroadcastStillRunsInIt) {
    bx::MapEvent<> e;
    std::vector<std::string> calls;
    engine::Delegate<void()> second = [&] { calls.push_back("second"); };
    engine::Delegate<void()> first = [&] {
        calls.push_back("first");
        // Both changes come while second is still waiting its turn; it runs once more, and the
        // later broadcast finds the list empty.
        e.RemoveListener(second);
        e.Clear();
    };
    e.AddListener(first);
    e.AddListener(second);
    e.Broadcast();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    e.Broadcast();
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
