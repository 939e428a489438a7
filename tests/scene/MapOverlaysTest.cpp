#include <gtest/gtest.h>

#include <cmath>

#include "world/IndexColor.h"
#include "world/MapRoate.h"

using namespace bx;

TEST(IndexColorTable, CellIndicesRunRowByRowAndIndicesOffTheTableAreRefused) {
    struct Case {
        int32_t index;
        IndexColor::Texel texel;
    } cases[] = {{0, {0, 0}}, {31, {31, 0}}, {32, {0, 1}}, {33, {1, 1}}, {1023, {31, 31}}};
    for (auto& c : cases) EXPECT_EQ(IndexColor::TexelOf(c.index), c.texel) << c.index;
    for (int32_t bad : {-1, 1024, INT32_MIN, INT32_MAX}) {
        try {
            IndexColor::TexelOf(bad);
            ADD_FAILURE() << bad << " accepted";
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find("colour index " + std::to_string(bad)), std::string::npos) << e.what();
        }
    }
}

TEST(MapRoateStretch, StretchFollowsTheTiltAndKeepsTheLastUsableOne) {
    EXPECT_FLOAT_EQ(MapRoate::Stretch(0, 7), 1.0f);
    EXPECT_NEAR(MapRoate::Stretch(-30, 7), 0.57735f, 1e-5f);
    EXPECT_NEAR(MapRoate::Stretch(-60, 7), 0.5f, 1e-5f);
    EXPECT_NEAR(MapRoate::Stretch(20, 7), 0.5f / std::sin(10 * 3.1415927f / 180), 1e-5f);
    for (int32_t flat : {30, 210, -150, 390}) {
        SCOPED_TRACE(flat);
        EXPECT_EQ(MapRoate::Stretch(flat, 0.8f), 0.8f);
    }
    EXPECT_TRUE(std::isfinite(MapRoate::Stretch(INT32_MIN, 1)));
}
