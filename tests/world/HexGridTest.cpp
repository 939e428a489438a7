/*
 * Checks the hex grid helpers: ring and area lists, the reading of cell ids, conversions between
 * cells, world and small map, and the border meshes. Ring results are measured with a separate
 * distance formula, and positions are checked by converting there and back. Some helpers keep
 * state between calls, namely one shared ring list, the small map parameters and a mesh cache.
 * Tests therefore copy a list they need after another query, and the BorderCache fixture empties
 * the cache around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/GameObject.h"
#include "support/TestEngine.h"
#include "world/GLobalHexGrid.h"

namespace {

using bx::GLobal::SearchAroud;
using bx::GLobal::SearchAroudArea;
using bx::GLobal::SearchAroundArea;
namespace smt = bx::GLobal::SmallMapTool;
using engine::Vector2;
using engine::Vector3;

std::pair<int, int> Parse(const std::string& id) {
    auto comma = id.find(',');
    return {std::stoi(id.substr(0, comma)), std::stoi(id.substr(comma + 1))};
}

// Hex distance of offset cells whose odd rows sit half a cell toward -x.
int HexDistance(std::pair<int, int> a, std::pair<int, int> b) {
    // Turns an offset cell into slanted axes in which every direction is a constant step: (2,2)
    // becomes (1,2) and (3,1) becomes (2,1). Adding the parity bit first makes the sum even, so
    // the division is exact on negative rows too.
    auto cube = [](std::pair<int, int> c) {
        int q = c.first - (c.second + (c.second & 1)) / 2;
        return std::pair<int, int>{q, c.second};
    };
    auto [q1, r1] = cube(a);
    auto [q2, r2] = cube(b);
    int dq = q2 - q1, dr = r2 - r1;
    // The largest of the three differences is the step count. From (2,2) to (3,1) they are 1, 1
    // and 0, so the distance is 1.
    return std::max({std::abs(dq), std::abs(dr), std::abs(dq + dr)});
}

TEST(HexGridRing, NeighboursInDirectionOrderForEvenAndOddRows) {
    // The order is NE, E, SE, SW, W, NW. The diagonal steps change x differently on even and odd
    // rows, so both parities are listed.
    EXPECT_EQ(SearchAroud("2,2"), (std::vector<std::string>{"3,1", "3,2", "3,3", "2,3", "1,2", "2,1"}));
    EXPECT_EQ(SearchAroud(2, 3), (std::vector<std::string>{"2,2", "3,3", "2,4", "1,4", "1,3", "1,2"}));
    // Negative rows take their parity from the lowest bit: -3 is odd, -2 even.
    EXPECT_EQ(SearchAroud(0, -3), (std::vector<std::string>{"0,-4", "1,-3", "0,-2", "-1,-2", "-1,-3", "-1,-4"}));
    EXPECT_EQ(SearchAroud(0, -2), (std::vector<std::string>{"1,-3", "1,-2", "1,-1", "0,-1", "-1,-2", "0,-3"}));
}

TEST(HexGridRing, RingsAndAreasHoldEveryCellOnceAtTheirDistance) {
    for (auto centre : {std::pair{2, 2}, std::pair{2, 3}, std::pair{-5, -7}, std::pair{4, -2}}) {
        for (int r = 1; r <= 6; ++r) {
            // auto makes a copy here, which has to outlast the ring and area queries further down.
            auto ring = SearchAroud(centre.first, centre.second, r);
            ASSERT_EQ(ring.size(), size_t(6 * r));
            EXPECT_EQ(std::set<std::string>(ring.begin(), ring.end()).size(), ring.size());
            for (auto& id : ring) EXPECT_EQ(HexDistance(centre, Parse(id)), r) << id;
            // Run d starts at the corner r steps out in direction d.
            std::vector<std::string> corners;
            // Each run holds r cells, so run d begins at index d * r.
            for (int d = 0; d < 6; ++d) corners.push_back(ring[size_t(d * r)]);
            auto neighbours = SearchAroud(centre.first, centre.second, 1);
            if (r == 1) {
                EXPECT_EQ(corners, neighbours);
            }

            auto area = SearchAroundArea(centre.first, centre.second, r);
            // The rings add up to 6 + 12 + ... + 6r = 3r(r + 1), which is 126 cells for r = 6.
            ASSERT_EQ(area.size(), size_t(3 * r * (r + 1)));
            EXPECT_EQ(std::set<std::string>(area.begin(), area.end()).size(), area.size());
            for (auto& id : area) {
                int d = HexDistance(centre, Parse(id));
                EXPECT_TRUE(d >= 1 && d <= r) << id;
            }
        }
    }
    // Direction by direction, each ring's run in turn.
    EXPECT_EQ(SearchAroudArea("2,2", 2),
              (std::vector<std::string>{"3,1", "3,0", "4,1", "3,2", "4,2", "4,3", "3,3", "3,4", "2,4",
                                        "2,3", "1,4", "1,3", "1,2", "0,2", "1,1", "2,1", "1,0", "2,0"}));
}

TEST(HexGridRing, DistanceZeroOrBelow) {
    for (int d : {0, -1}) {
        // A ring without a positive distance is the centre repeated six times, while the area is
        // empty. A caller passing 0 must not expect distinct cells.
        EXPECT_EQ(SearchAroud("7,-3", d), std::vector<std::string>(6, "7,-3"));
        EXPECT_TRUE(SearchAroudArea("7,-3", d).empty());
    }
}

TEST(HexGridRing, OneSharedListThatEachSearchReplaces) {
    auto& first = SearchAroud("2,2");
    // kept is a copy, whereas first goes on referring to the shared list and so changes with the
    // next query.
    auto kept = first;
    auto& second = SearchAroudArea("10,10", 1);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &bx::GLobal::RoundPid);
    EXPECT_NE(first, kept);
    EXPECT_EQ(first.front(), "11,9");
}

TEST(HexGridIds, ReadingIds) {
    EXPECT_EQ(SearchAroud("2,2,junk", 1).front(), "3,1");  // further parts ignored
    // Spaces and a plus sign are accepted, so this reads as (-3,4), whose NE neighbour is "-2,3".
    EXPECT_EQ(SearchAroud(" -3 ,+4", 1).front(), "-2,3");
    EXPECT_THROW(SearchAroud("12"), engine::IndexOutOfRangeException);
    EXPECT_THROW(SearchAroud("a,1"), engine::FormatException);
    EXPECT_THROW(SearchAroud("1,"), engine::FormatException);
    // One above the largest 32-bit value is a format error, not a wrap to a negative number.
    EXPECT_THROW(SearchAroud("2147483648,0"), engine::FormatException);
    // Both ends of the range are valid. Distance 0 returns the centre itself, so no step leaves
    // the range.
    EXPECT_EQ(SearchAroud("2147483647,-2147483648", 0).front(), "2147483647,-2147483648");
}

TEST(HexGridPositions, CentresFollowTheRowParityOfTheSteps) {
    constexpr float s = 1.7320508f;
    // Cells are sqrt(3) wide and rows 1.5 apart, with z falling as the row number rises: row 2
    // lies at z = -3. The 9 passed as height is ignored.
    EXPECT_EQ(bx::GLobal::GetWorldPosByMapPos({3, 9, 2}), Vector3(3 * s, 0, -3));
    EXPECT_FLOAT_EQ(bx::GLobal::GetWorldPosByMapPos({0, 0, 1}).x, -s / 2);
    // A negative odd row is shifted toward -x like every odd row.
    EXPECT_FLOAT_EQ(bx::GLobal::GetWorldPosByMapPos({0, 0, -1}).x, -s / 2);
    EXPECT_FLOAT_EQ(smt::Tiled2World({0, -1}).x, -s / 2);
    EXPECT_FLOAT_EQ(smt::Tiled2World({0, -1}).y, 1.5f);

    for (int y = -25; y <= 25; ++y) {
        for (int x = -25; x <= 25; ++x) {
            Vector3 c = bx::GLobal::GetWorldPosByMapPos({float(x), 0, float(y)});
            Vector2 t = smt::Tiled2World({float(x), float(y)});
            EXPECT_NEAR(c.x, t.x, 1e-4);
            EXPECT_FLOAT_EQ(c.z, t.y);
            ASSERT_EQ(bx::GLobal::GetMapGridPosByClickPos(c), Vector2(float(x), float(y))) << x << "," << y;
            // Every neighbour of the ring is one cell width away.
            for (auto& id : SearchAroud(x, y, 1)) {
                auto [nx, ny] = Parse(id);
                Vector3 n = bx::GLobal::GetWorldPosByMapPos({float(nx), 0, float(ny)});
                // A diagonal neighbour is half a width across and 1.5 down, and sqrt(0.75 + 2.25)
                // = sqrt(3), the same as a step along the row.
                ASSERT_NEAR((n - c).magnitude(), s, 1e-4) << x << "," << y << " -> " << id;
            }
        }
    }
}

TEST(HexGridPositions, PointsInsideACellFindThatCell) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(-40, 40);
    // The radius stays below sqrt(3) / 2, about 0.866, the distance from a centre to its edges.
    // Each point therefore lies inside the cell whatever its angle.
    std::uniform_real_distribution<float> angle(0, 2 * engine::Mathf::PI), radius(0, 0.85f);
    for (int i = 0; i < 3000; ++i) {
        int x = cell(rng), y = cell(rng);
        float a = angle(rng), r = radius(rng);
        Vector3 c = bx::GLobal::GetWorldPosByMapPos({float(x), 0, float(y)});
        Vector3 p{c.x + r * std::cos(a), 0, c.z + r * std::sin(a)};
        ASSERT_EQ(bx::GLobal::GetMapGridPosByClickPos(p), Vector2(float(x), float(y))) << x << "," << y;
    }
    // Far outside the cell range: the nearest cell of the range, never a wrap.
    Vector2 far = bx::GLobal::GetMapGridPosByClickPos({1e30f, 0, -1e30f});
    EXPECT_GT(far.x, 2e9f);
    // The row is large and positive because z runs against the row number.
    EXPECT_GT(far.y, 2e9f);
    // Which cell a NaN position gives is left open. It must only be finite.
    Vector2 nan = bx::GLobal::GetMapGridPosByClickPos({NAN, 0, NAN});
    EXPECT_TRUE(std::isfinite(nan.x) && std::isfinite(nan.y));
}

TEST(SmallMap, WorldAndSmallMapConversions) {
    smt::SetSmallMapParams({-10, 20}, 400, -300, 200, 150);
    // x is (90 + 10) / 400 * 200 = 50 and y is (-130 - 20) / -300 * 150 = 75. The height is
    // dropped, so the way back gives 0.
    Vector2 m = smt::WorldToMap({90, 5, -130});
    EXPECT_FLOAT_EQ(m.x, 50);
    EXPECT_FLOAT_EQ(m.y, 75);
    Vector3 w = smt::MapToWorld(m);
    EXPECT_FLOAT_EQ(w.x, 90);
    EXPECT_EQ(w.y, 0);
    EXPECT_FLOAT_EQ(w.z, -130);
    // A zero size gives 0 / 0, which is NaN and not an exception. The parameters stay set after
    // this test, so another test needing them must set its own.
    smt::SetSmallMapParams({0, 0}, 0, 0, 0, 0);
    EXPECT_TRUE(std::isnan(smt::WorldToMap({0, 0, 0}).x));
}

// ---- border meshes ----

int SplitEdges(int mask) {
    // Edge 0 is the highest of the six bits and edge 5 the lowest, so 32 marks the NE edge and 1
    // the NW edge.
    auto e = [mask](int k) { return ((mask >> (5 - k)) & 1) != 0; };
    int n = 0;
    // Counts the plain edges with a border on both sides: one for 101000, three for 101010. Adding
    // 5 instead of subtracting 1 keeps the index from going negative.
    for (int k = 0; k < 6; ++k) n += !e(k) && e((k + 5) % 6) && e((k + 1) % 6);
    return n;
}

TEST(BorderMesh, PlainHexagonForMaskZero) {
    auto mesh = smt::CreateOneMesh(0);
    // With no borders the mesh has just the six corners and no centre vertex, so four triangles
    // cover it.
    EXPECT_EQ(mesh->vertices(), std::vector<Vector3>(std::begin(smt::defVector3s), std::end(smt::defVector3s)));
    EXPECT_EQ(mesh->uv(), std::vector<Vector2>(6, smt::uvCenter));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{5, 0, 1, 5, 1, 4, 4, 1, 2, 4, 2, 3}));
}

TEST(BorderMesh, EdgeBetweenTwoBordersIsSplit) {
    // 101000: edges 0 (NE) and 2 (SE) are borders, edge 1 (E) lies between them.
    auto mesh = smt::CreateOneMesh(40);
    constexpr float s = 1.7320508f;
    // Vertex 0 is the centre and the corners follow clockwise from the top. The midpoint of edge 1
    // is inserted as vertex 3, which moves the later corners up by one.
    std::vector<Vector3> vertices{{0, 0, 0}, {0, 1, 0}, {s / 2, 0.5f, 0}, {s / 2, 0, 0}, {s / 2, -0.5f, 0},
                                  {0, -1, 0}, {-s / 2, -0.5f, 0}, {-s / 2, 0.5f, 0}};
    EXPECT_EQ(mesh->vertices(), vertices);
    // A corner gets the line value if either edge meeting there is a border. The last two corners
    // touch none and keep the centre value.
    EXPECT_EQ(mesh->uv(), (std::vector<Vector2>{smt::uvCenter, smt::uvLine, smt::uvLine, smt::uvMidderPoint,
                                                smt::uvLine, smt::uvLine, smt::uvCenter, smt::uvCenter}));
    EXPECT_EQ(mesh->triangles(),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7, 0, 7, 1}));
    // Corner 0 with only its previous edge (NW, bit 0) a border.
    EXPECT_EQ(smt::CreateOneMesh(1)->uv()[1], smt::uvLine);
    EXPECT_EQ(smt::CreateOneMesh(1)->uv()[2], smt::uvCenter);
}

TEST(BorderMesh, EveryMaskIsAFanFromTheCentre) {
    // Mask 0 is left out because it has no centre vertex. Each split adds one vertex and one
    // triangle, so 101010 has 10 vertices and 9 triangles.
    for (int mask = 1; mask < 64; ++mask) {
        auto mesh = smt::CreateOneMesh(mask);
        int splits = SplitEdges(mask);
        ASSERT_EQ(mesh->vertexCount(), 7 + splits) << mask;
        ASSERT_EQ(mesh->uv().size(), size_t(7 + splits));
        ASSERT_EQ(mesh->triangles().size(), size_t(3 * (6 + splits)));
        for (size_t t = 0; t < mesh->triangles().size(); t += 3) EXPECT_EQ(mesh->triangles()[t], 0);
        EXPECT_EQ(mesh->triangles().back(), 1);
    }
    EXPECT_THROW(smt::CreateOneMesh(64), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(smt::CreateOneMesh(-1), engine::ArgumentOutOfRangeException);
}

// Gives each test an empty mesh cache and a fresh object with a mesh filter. Meshes left by
// another test would otherwise lower the number that Built reports.
class BorderCache : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        smt::ClearMeshCache();
        object = engine::GameObject::Create("cell");
        filter = object->AddComponent<engine::MeshFilter>();
    }
    void TearDown() override {
        smt::ClearMeshCache();
        EngineFixture::TearDown();
    }
    // Counts meshes through the message logged when one is created, so this text has to change
    // along with that message.
    size_t Built() const { return log->Count(engine::LogType::Log, "创建该网格"); }
    void ExpectTurn(float degrees) {
        engine::Quaternion want = engine::Quaternion::Euler(0, 0, degrees), got = object->transform().rotation();
        // A quaternion and its negative are the same turn, as with -300 and 60 degrees, so the
        // size of the dot product is compared and not its sign.
        float dot = want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5) << degrees;
    }
    engine::GameObject* object = nullptr;
    engine::MeshFilter* filter = nullptr;
};

TEST_F(BorderCache, RotationsShareOneMeshAndTurnTheObject) {
    smt::DrawGridBorder(32, filter);
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "未找到网格：100000 创建该网格"));
    auto mesh = filter->sharedMesh();
    ASSERT_TRUE(mesh);
    ExpectTurn(0);

    // 16 is 32 moved on by one edge, so the same mesh serves after a turn of -60 degrees. Mask 1
    // is five edges on, hence -300.
    smt::DrawGridBorder(16, filter);
    EXPECT_EQ(filter->sharedMesh(), mesh);
    ExpectTurn(-60);
    smt::DrawGridBorder(1, filter);
    EXPECT_EQ(filter->sharedMesh(), mesh);
    ExpectTurn(-300);
    EXPECT_EQ(Built(), 1u);

    smt::DrawGridBorder(0, filter);
    smt::DrawGridBorder(0, filter);
    EXPECT_EQ(Built(), 2u);
    // The object was still turned by -300 degrees from the mask before, so drawing has to set the
    // rotation even when it is zero.
    ExpectTurn(0);

    smt::DrawGridBorder(40, filter);
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "未找到网格：101000 创建该网格"));
}

TEST_F(BorderCache, OneMeshPerRotationClass) {
    for (int mask = 0; mask < 64; ++mask) smt::DrawGridBorder(mask, filter);
    for (int mask = 63; mask >= 0; --mask) smt::DrawGridBorder(mask, filter);
    // The six rotations leave 64, 2, 4, 8, 4 and 2 masks unchanged, and 84 / 6 = 14 classes. The
    // second pass, in reverse order, must build nothing new.
    EXPECT_EQ(Built(), 14u);  // the six-bit necklaces
}

TEST_F(BorderCache, Rejections) {
    EXPECT_THROW(smt::DrawGridBorder(3, nullptr), engine::NullReferenceException);
    EXPECT_THROW(smt::DrawGridBorder(64, filter), engine::ArgumentOutOfRangeException);
    // Mask 3 is valid, so a count of zero shows that the null filter is rejected before a mesh is
    // built for it.
    EXPECT_EQ(Built(), 0u);
}

}  // namespace
