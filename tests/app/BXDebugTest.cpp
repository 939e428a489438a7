/*
 * Checks which gated log calls get through, how the timing probe table grows and what text the
 * dumper builds. The DebugTest cases read messages back from the fixture's captured log, and those
 * needing an application call Boot first. The DumpTest cases use no fixture, because they compare
 * only returned strings.
 */
#include <gtest/gtest.h>

#include "app/BXDebug.h"
#include "AppFixture.h"

using namespace bx;
using engine::LogType;

namespace {
class DebugTest : public bxtest::AppFixture {};
}  // namespace

TEST_F(DebugTest, WithoutAnApplicationEveryGatedCallWarnsThenLogs) {
    BXDebug::Log("hello");
    EXPECT_TRUE(log->Contains(LogType::Warning,
                              "call BXApplication.Instance() failed, NullReferenceException:application error!"));
    EXPECT_TRUE(log->Contains(LogType::Log, "hello"));
}

TEST_F(DebugTest, ReleaseSilencesTheGatedLogger) {
    FirstSceneOptions options;
    options.debugLevel = DebugLevel::Release;
    Boot(options);
    BXDebug::Log("quiet");
    BXDebug::LogErrorFormat("quiet {0}", 1);
    EXPECT_FALSE(log->Contains("quiet"));
    // The level is changed on the running application, so the next call must read it afresh.
    App().set_debugLevel(DebugLevel::Dev);
    BXDebug::LogWarningFormat("loud {0:f2}", 1.5f);
    EXPECT_TRUE(log->Contains(LogType::Warning, "loud 1.50"));
}

TEST_F(DebugTest, TimingProbesGrowByDoublingAndAreBounded) {
    Boot();
    BXDebug::TimeStart(40);
    // Index 40 needs 41 slots, and doubling lands on 64.
    EXPECT_EQ(BXDebug::ProbeCount(), 64u);
    Frames(1, 0.5f);
    EXPECT_NEAR(BXDebug::TimeEnd(40, "load"), 0.5f, 1e-4);
    EXPECT_TRUE(log->Contains("debugTime[40]: 500ms - load"));
    // 64 is the first index past the table, so ending a probe there throws and does not grow it.
    EXPECT_THROW(BXDebug::TimeEnd(64), engine::IndexOutOfRangeException);
    EXPECT_THROW(BXDebug::TimeStart(-1), engine::IndexOutOfRangeException);
    EXPECT_THROW(BXDebug::TimeStart(1 << 30), engine::IndexOutOfRangeException);
    // The count is still 64, so the rejected starts allocated nothing.
    EXPECT_EQ(BXDebug::ProbeCount(), 64u);
}

TEST(DumpTest, NullAndObjectLayouts) {
    EXPECT_EQ(BXDebug::DumpAsString(DumpNode::Null(), "x"), "Dump: x\n{\n    null\n}");
    auto obj = DumpNode::Object("Foo", {{"a", DumpNode::Plain(1)}, {"b", DumpNode::List({DumpNode::Plain("x")})}});
    EXPECT_EQ(BXDebug::DumpAsString(obj, "h"),
              "Dump: h\n{\n"
              "    <Foo>{\n"
              "        a = 1\n"
              "        b = [\n"
              "            0 = x\n"
              "        ]\n"
              "    }\n"
              "}");
    auto dict = DumpNode::Dictionary("Dictionary`2", {{"k", DumpNode::Plain(2.5)}});
    // With no entries, the third argument is printed between the braces.
    auto empty = DumpNode::Object("Bar", {}, "bar text");
    EXPECT_EQ(BXDebug::DumpAsString(DumpNode::List({dict, empty})),
              "Dump: \n{\n    [\n        0 = <Dictionary`2>{\n            k = 2.5\n        }\n        1 = <Bar>{ bar text }\n    ]\n}");
    EXPECT_EQ(BXDebug::DumpAsString(DumpNode::Script()), "dll code use Dumper.dump instead!");
}

TEST(DumpTest, CyclicGraphStopsAtTheDepthLimit) {
    auto node = DumpNode::Object("Loop", {});
    // The node now holds itself, so only the depth limit ends the recursion.
    node->entries.emplace_back("self", node);
    std::string text = BXDebug::DumpAsString(node);
    EXPECT_NE(text.find("self = ..."), std::string::npos);
    node->entries.clear();  // break the cycle so the node is freed
}
