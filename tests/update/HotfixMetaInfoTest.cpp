/*
 * Checks the pipe-separated file list in both directions. Text is parsed into records or into an
 * ordered map keyed by path, and the map is written back as text. One parameterized body runs over
 * a table of single-record texts, while the plain tests cover cut-off input, rejected input and
 * writing.
 */
#include <gtest/gtest.h>

#include "engine/Exceptions.h"
#include "res/HotfixMetaInfo.h"

using bx::HotfixMetaInfo;

struct ListCase {
    const char* text;
    const char* path;
    const char* md5;
    int size;
};

class FileListReaderTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FileListReaderTest, ReadsOneRecord) {
    auto c = GetParam();
    auto list = HotfixMetaInfo::ToList(c.text);
    // Stops the test on a wrong count, because list[0] below needs an element.
    ASSERT_EQ(list.size(), 1u) << c.text;
    EXPECT_EQ(list[0].Path(), c.path);
    EXPECT_EQ(list[0].Md5(), c.md5);
    EXPECT_EQ(list[0].Size(), c.size);
}

// In the last row the tab before ABC and the plus sign before 7 are both accepted and dropped.
INSTANTIATE_TEST_SUITE_P(Table, FileListReaderTest,
                         ::testing::Values(ListCase{"a|b|123\n", "a", "b", 123},
                                           ListCase{"a|b|123", "a", "b", 123},          // no final newline
                                           ListCase{"a|b|c|123\n", "a", "c", 123},      // last field before size wins
                                           ListCase{" a |b| 12 \r\n", "a", "b", 12},    // blanks vanish
                                           ListCase{"AssetBundle/p/x.abundle|\tABC|+7\n", "AssetBundle/p/x.abundle", "ABC", 7}));

TEST(FileListReader, UnfinishedLastRecordIsDroppedAndEmptyTextGivesNothing) {
    EXPECT_TRUE(HotfixMetaInfo::ToList("").empty());
    // The second record ends in a blank without a newline, so it is dropped, whereas "a|b|123"
    // ending in its digit is kept.
    EXPECT_EQ(HotfixMetaInfo::ToList("a|b|1\nc|d|2 ").size(), 1u);
    EXPECT_EQ(HotfixMetaInfo::ToList("a|b|1\nc|d|").size(), 1u);
}

TEST(FileListReader, UnreadableSizesAndBlankLinesFail) {
    EXPECT_THROW(HotfixMetaInfo::ToList("a|b|x\n"), engine::FormatException);
    EXPECT_THROW(HotfixMetaInfo::ToList("a|b|1\n\n"), engine::FormatException);
    // 99999999999 exceeds 2147483647, the largest 32-bit int, and is refused instead of wrapping.
    EXPECT_THROW(HotfixMetaInfo::ToList("a|b|99999999999\n"), engine::FormatException);
    EXPECT_THROW(HotfixMetaInfo::ToDictionary("a|b|1\na|c|2\n"), engine::ArgumentException);
}

TEST(FileListWriter, KeepsOrderAndReplacesInPlace) {
    auto map = HotfixMetaInfo::ToDictionary("a|1|1\nb|2|2\n");
    // Set replaces a record with the same path where it stands, while ToDictionary throws on a
    // repeated path.
    map.Set(HotfixMetaInfo("a", "9", 9));
    map.Set(HotfixMetaInfo("c", "3", 3));
    EXPECT_EQ(HotfixMetaInfo::ToString(map), "a|9|9\nb|2|2\nc|3|3\n");
    EXPECT_EQ(HotfixMetaInfo::ToString(std::vector<HotfixMetaInfo>{}), "");
    EXPECT_EQ(HotfixMetaInfo("p", "m", 5).ToString(), "path=p, md5==m, size=5");
}
