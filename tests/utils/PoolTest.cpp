/*
 * Checks three small containers: an object pool with growth rules, a shared pool of string
 * builders, and a heap-based priority queue. The object pool tests build their pool through
 * MakePool, whose callbacks count on each Thing how often it was taken and returned, so a test can
 * tell from the counters which callbacks ran. The string builder pool is reached through static
 * calls, so its test compares counts relative to a starting value. The queue tests need no engine
 * and partly run against std::priority_queue as a reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <queue>
#include <random>

#include "util/PoolFactory.h"
#include "util/PriorityQueue.h"
#include "util/StringBuilderPool.h"
#include "support/TestEngine.h"

namespace {

// gets and puts are raised by the pool callbacks, not by the object itself. Equality looks at id
// alone, so two objects can compare equal while the pool must still tell them apart.
struct Thing {
    int id;
    int gets = 0, puts = 0;
    bool operator==(const Thing& o) const { return id == o.id; }  // equal values, distinct objects
};
using ThingPtr = std::shared_ptr<Thing>;

class PoolTest : public bxtest::EngineFixture {
protected:
    // Serves as the next id and as the number of objects the factory has built, which lets a test
    // see when the pool spawned more.
    int made = 0;
    // The factory lambda holds the fixture's this pointer and raises made, so a pool from here
    // must not outlive its test.
    bx::Pool<ThingPtr> MakePool(int initSize = 4) {
        return bx::PoolFactory::Create<ThingPtr>(
            [this] { return std::make_shared<Thing>(Thing{made++}); }, [](const ThingPtr& t) { ++t->gets; },
            [](const ThingPtr& t) { ++t->puts; }, initSize);
    }
};

TEST_F(PoolTest, InitSizeRuleGrowsByTheInitialSize) {
    auto pool = MakePool();
    EXPECT_EQ(pool.FreeCount(), 4);
    EXPECT_EQ(pool.UsingCount(), 0);
    std::vector<ThingPtr> out;
    // Four Gets empty the pool. The fifth finds it dry, so it grows by the initial 4 to 8, and
    // with 5 handed out 3 stay free.
    for (int i = 0; i < 5; ++i) out.push_back(pool.Get());
    EXPECT_EQ(pool.FreeCount(), 3);
    EXPECT_EQ(pool.UsingCount(), 5);
    EXPECT_EQ(pool.MaxSize(), 8);
    EXPECT_EQ(out[0]->puts, 1);  // onPut ran on the new object
    EXPECT_EQ(out[0]->gets, 1);
    pool.Put(out[4]);
    EXPECT_EQ(pool.Get(), out[4]);  // the last returned is handed out first
}

TEST_F(PoolTest, DoubleAndOneRules) {
    struct Case {
        bx::PoolExpandRule rule;
        std::vector<int> madeAfterEachDry;
    };
    for (const Case& c : {Case{bx::PoolExpandRule::Double, {8, 16}}, Case{bx::PoolExpandRule::One, {5, 6}}}) {
        auto pool = MakePool();
        pool.set_ExpandRule(c.rule);
        std::vector<ThingPtr> out;
        // Each pass empties the free objects and then takes one more, which forces exactly one
        // growth. From 4, Double gives 8 and then 16, while One gives 5 and then 6.
        for (int expected : c.madeAfterEachDry) {
            while (pool.FreeCount() > 0) out.push_back(pool.Get());
            out.push_back(pool.Get());
            EXPECT_EQ(pool.MaxSize(), expected);
        }
    }
}

TEST_F(PoolTest, MembershipIsByIdentity) {
    auto pool = MakePool(0);
    auto a = std::make_shared<Thing>(Thing{7});
    auto b = std::make_shared<Thing>(Thing{7});  // same value, another object
    pool.Put(a);
    pool.Put(b);
    EXPECT_EQ(pool.FreeCount(), 2);
    pool.Put(a);
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "池中已存在此对象，无需重复添加"));
    // A refused Put returns before onPut runs, so the count stays at 1 and the object's state is
    // not reset twice.
    EXPECT_EQ(a->puts, 1);
    EXPECT_THROW(pool.Put(nullptr), engine::NullReferenceException);
}

TEST_F(PoolTest, ClearThenGetSpawnsTheInitialSizeAgain) {
    auto pool = MakePool();
    auto held = pool.Get();
    pool.Clear();
    EXPECT_EQ(pool.FreeCount(), 0);
    // One object is held and three were dropped by Clear, hence 4. The next Get spawns another
    // four, which brings made to 8.
    EXPECT_EQ(pool.UsingCount(), 4);  // still counts what Clear dropped
    pool.Get();
    EXPECT_EQ(made, 8);
    EXPECT_EQ(pool.FreeCount(), 3);
}

TEST_F(PoolTest, RefusedConstructions) {
    EXPECT_THROW(bx::PoolFactory::Create<ThingPtr>(nullptr), engine::ArgumentNullException);
    auto empty = MakePool(0);
    // With an initial size of 0, growing by that size adds nothing, and doubling 0 is still 0. Get
    // must throw in both cases because there is no object to hand out.
    EXPECT_THROW(empty.Get(), engine::InvalidOperationException);
    empty.set_ExpandRule(bx::PoolExpandRule::Double);
    EXPECT_THROW(empty.Get(), engine::InvalidOperationException);
    auto nulls = bx::PoolFactory::Create<ThingPtr>([] { return ThingPtr(); }, nullptr, nullptr, 0);
    // The One rule adds an object even to a pool of size 0, so Get does reach the factory and its
    // null result.
    nulls.set_ExpandRule(bx::PoolExpandRule::One);
    EXPECT_THROW(nulls.Get(), engine::NullReferenceException);
}

TEST_F(PoolTest, StringBuilderPoolReusesAndRefusesDoubleRelease) {
    auto b = bx::StringBuilderPool::Get();
    *b = "text";
    bx::StringBuilderPool::Release(b);
    auto again = bx::StringBuilderPool::Get();
    EXPECT_EQ(again, b);
    EXPECT_TRUE(again->empty());

    auto other = bx::StringBuilderPool::Get();
    // The pool is static and may already hold builders, so the check below is relative to this
    // count.
    int before = bx::StringBuilderPool::FreeCount();
    bx::StringBuilderPool::Release(again);
    bx::StringBuilderPool::Release(other);
    bx::StringBuilderPool::Release(again);  // not on top any more, still refused
    EXPECT_EQ(bx::StringBuilderPool::FreeCount(), before + 2);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "Trying to destroy object that is already released to pool."));
    EXPECT_NE(bx::StringBuilderPool::Get(), bx::StringBuilderPool::Get());  // two users, two builders
}

// ---- priority queue ----

TEST(PriorityQueueTest, HeapOrderAndPops) {
    bx::PriorityQueue<int> q;
    for (int v : {5, 1, 4, 3}) q.Push(v);
    // The text is in heap order, not sorted order: 1 stands before 3 although it is smaller.
    // Changing how Push sifts can break this line while the pops stay right.
    EXPECT_EQ(q.ToString(), "5|4|1|3|");
    std::vector<int> pops;
    while (q.Count() > 0) pops.push_back(q.Pop());
    EXPECT_EQ(pops, (std::vector<int>{5, 4, 3, 1}));
    try {
        q.Pop();
        FAIL();
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "the queue is empty");
    }
    EXPECT_THROW(q.Top(), engine::InvalidOperationException);
}

TEST(PriorityQueueTest, GrowsFromSmallCapacitiesIncludingZero) {
    bx::PriorityQueue<int> one(1);
    std::vector<int> capacities;
    for (int v : {1, 2, 3}) {
        one.Push(v);
        capacities.push_back(one.Capacity());
    }
    // Growth happens when a push finds the storage full: the second push takes 1 to 2, the third
    // takes 2 to 4.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4}));
    bx::PriorityQueue<int> zero(0);
    // Doubling a capacity of 0 would stay at 0, so growth from an empty store needs a minimum
    // step.
    zero.Push(9);
    zero.Push(10);
    EXPECT_EQ(zero.Pop(), 10);
    EXPECT_THROW(bx::PriorityQueue<int>(-1), engine::ArgumentOutOfRangeException);
}

TEST(PriorityQueueTest, MatchesStdPriorityQueueOnRandomInput) {
    // A fixed seed makes a failing sequence repeat exactly on the next run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 50; ++round) {
        bx::PriorityQueue<int> q(round % 3);
        std::priority_queue<int> peer;
        for (int op = 0; op < 400; ++op) {
            // An empty peer forces a push, so Top and Pop are not called on an empty queue here.
            // Otherwise about two in three steps push, and values below 50 bring many duplicates.
            if (peer.empty() || rng() % 3 != 0) {
                int v = static_cast<int>(rng() % 50);
                q.Push(v);
                peer.push(v);
            } else {
                ASSERT_EQ(q.Top(), peer.top());
                ASSERT_EQ(q.Pop(), peer.top());
                peer.pop();
            }
            ASSERT_EQ(q.Count(), static_cast<int>(peer.size()));
        }
    }
}

TEST(PriorityQueueTest, CustomComparerAndTexts) {
    // A positive result ranks the first argument nearer the top: "a" against "ccc" gives 1, so "a"
    // leaves first.
    bx::PriorityQueue<std::string> q(4, [](const std::string& a, const std::string& b) {
        return a.size() < b.size() ? 1 : (a.size() > b.size() ? -1 : 0);  // shortest first
    });
    for (const char* s : {"ccc", "a", "bb"}) q.Push(s);
    EXPECT_EQ(q.Pop(), "a");
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    bx::PriorityQueue<float> f;
    f.Push(0.5f);
    f.Push(1.25f);
    EXPECT_EQ(f.ToString(), "1.25|0.5|");
}

}  // namespace
