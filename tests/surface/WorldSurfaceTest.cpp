// The world map's surface from C# (csharp/SurfaceTests/World.cs).
#include "SurfaceFixture.h"
#include "world/GLobalHexGrid.h"

namespace {

// Compares the hex grid and road searches seen from C# with the native ones. Ring and area results
// are computed natively first and then matched as text, while positions, borders and roads are
// checked inside the C# steps.
class WorldSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    WorldSurfaceTest() : SurfaceFixture("SurfaceWorldTests") {}
};

// Joins with single blanks and keeps the order, so the comparison also fails when the cells come
// in another sequence.
std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST_F(WorldSurfaceTest, RingsAndAreasAreTheNativeSearches) {
    std::string ring = Joined(bx::GLobal::SearchAroud("2,3"));
    std::string ring2 = Joined(bx::GLobal::SearchAroud(2, 3, 2));
    std::string area = Joined(bx::GLobal::SearchAroudArea("2,3", 2));
    EXPECT_EQ(Text("Grid", "Rings"), ring + "|" + ring2 + "|" + area);
}

TEST_F(WorldSurfaceTest, CellPositionsTheSmallMapAndBorders) {
    Run("Grid", "Positions");
    Run("Grid", "Borders");
}

TEST_F(WorldSurfaceTest, RoadSearchesAndTheirNullRecords) {
    Run("Roads", "Searches");
    Run("Roads", "Nulls");
}

}  // namespace
