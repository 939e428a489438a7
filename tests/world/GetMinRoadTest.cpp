/*
 * Checks the road search on small hex maps built in memory, by the cost, length, text and order of
 * the roads it returns. Map and Search set up and run the hand-made cases, whose expected values
 * can be worked out on paper. The last test instead gives random maps to both the searcher and a
 * plain reference search, and requires the same exception type or the same roads in the same
 * order. A searcher keeps one result object that its next search overwrites, so a reference to it
 * must be read before searching again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "RoadSearchReference.h"
#include "engine/Exceptions.h"
#include "world/GLobalHexGrid.h"
#include "world/GetMinRoad.h"

namespace {

using bx::GetMinRoad;
using bx::MapArmyInMainProj;
using bx::MapPointInMainProj;

std::string Id(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

constexpr uint32_t kCity = 50;

// A rectangular map of cells with entry cost 1 and point numbers 1, 2, ...
struct Map {
    GetMinRoad::PointDataMap data;
    GetMinRoad::PointInfoMap info;
    uint32_t next = 1;

    // Numbers run along each row in turn: Map(0, 0, 3, 2) gives "2,0" the number 3 and "0,1" the
    // number 4.
    Map(int x0, int y0, int width, int height) {
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x) {
                data[Id(x, y)] = {};
                info[Id(x, y)].Id = next++;
                info[Id(x, y)].Edge = 1;
            }
    }
    MapPointInMainProj& At(int x, int y) { return info.at(Id(x, y)); }
    // Makes (x, y) a city centre and binds its ring to it.
    void City(int x, int y) {
        At(x, y).Type = kCity;
        for (auto& id : bx::GLobal::SearchAroud(x, y, 1))
            if (data.count(id)) data[id].BindTo = Id(x, y);
    }
};

// The start needs a point record, since its number is looked up here before the search begins. The
// returned reference points into s and shows the newest search, not the one that produced it.
const GetMinRoad::RoadResult& Search(GetMinRoad& s, const std::string& start, const Map& m,
                                     std::vector<MapArmyInMainProj> armies = {}, uint32_t self = 1,
                                     uint32_t alliance = 0, int64_t now = 0) {
    const GetMinRoad::RoadResult* out = nullptr;
    s.Search(start, m.info.at(start).Id, out, armies, m.info, self, alliance, now);
    EXPECT_EQ(out, &s.result());
    return *out;
}

std::vector<std::string> Order(const GetMinRoad::RoadResult& r) {
    std::vector<std::string> ids;
    for (auto& road : r) ids.push_back(road.Pid());
    return ids;
}

// Same roads, in the same order, with the same costs, lengths and texts.
void ExpectSame(const GetMinRoad::RoadResult& got, const roadref::Searcher& want) {
    // The size check comes first because a fatal assertion leaves this function, so want.order is
    // not indexed past its end below.
    ASSERT_EQ(got.Count(), want.order.size());
    size_t i = 0;
    for (auto& road : got) {
        const std::string& id = want.order[i++];
        const roadref::Road& w = *want.result.at(id);
        ASSERT_EQ(road.Pid(), id);
        ASSERT_EQ(road.Edge(), w.Edge) << id;
        ASSERT_EQ(road.length(), w.length) << id;
        ASSERT_EQ(road.path(), w.path) << id;
        const GetMinRoad::TheRoad* found = nullptr;
        ASSERT_TRUE(got.TryGetValue(id, found));
        // Lookup by id must give the very object that iteration gives, not an equal copy.
        ASSERT_EQ(found, &road);
    }
}

// ---- fixtures ----

TEST(RoadSearch, CoversEveryReachableCellWithoutTheStart) {
    Map m(0, 0, 7, 7);
    GetMinRoad s(m.data, {});
    auto& r = Search(s, "3,3", m);
    // 7 * 7 cells less the start.
    EXPECT_EQ(r.Count(), 48u);
    EXPECT_FALSE(r.ContainsKey("3,3"));
    EXPECT_THROW(r["3,3"], engine::ArgumentException);
    EXPECT_EQ(r["4,3"].path(), "3,3|4,3");
    EXPECT_EQ(r["4,3"].Edge(), 1);
    EXPECT_EQ(r["4,1"].length(), 2);
    // NE keeps x on an odd row and adds 1 on an even row, so row 3 leads to "3,2" and row 2 on to
    // "4,1".
    EXPECT_EQ(r["4,1"].path(), "3,3|3,2|4,1");  // NE, then NE again
    EXPECT_FALSE(r.ContainsKey("9,9"));
    EXPECT_EQ(GetMinRoad::Instance(), &s);
}

TEST(RoadSearch, EqualCostsComeOutInRingOrder) {
    Map m(0, 0, 9, 9);
    GetMinRoad s(m.data, {});
    auto order = Order(Search(s, "4,4", m));
    // A copy, not a reference: the ring query for ring[0] below replaces the shared list.
    std::vector<std::string> ring = bx::GLobal::SearchAroud("4,4");
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6), ring);
    // The second ring starts with what the NE neighbour finds, in its ring order.
    std::vector<std::string> fromNe;
    // With the start at "4,4", ring[0] is "5,3", whose ring less the start and the first ring
    // leaves "5,2", "6,3" and "4,2". These must fill places 6 to 8 of the order.
    for (auto& id : bx::GLobal::SearchAroud(ring[0]))
        if (id != "4,4" && std::find(ring.begin(), ring.end(), id) == ring.end()) fromNe.push_back(id);
    EXPECT_EQ(std::vector<std::string>(order.begin() + 6, order.begin() + 6 + long(fromNe.size())), fromNe);
}

TEST(RoadSearch, CityBlockLeadsToItsCentreAndOnFromTheWiderRing) {
    // The start is four cells from the centre, yet the road has three steps: "3,5", "4,5", then
    // "6,5". Stepping onto the bound cell "5,5" counts as arriving at the centre, so ring cells
    // get no road of their own.
    Map m(0, 0, 12, 11);
    m.City(6, 5);
    GetMinRoad s(m.data, {kCity});
    auto& r = Search(s, "2,5", m);
    ASSERT_TRUE(r.ContainsKey("6,5"));
    for (auto& id : bx::GLobal::SearchAroud(6, 5, 1)) EXPECT_FALSE(r.ContainsKey(id)) << id;
    const auto& centre = r["6,5"];
    EXPECT_EQ(centre.length(), 3);
    EXPECT_EQ(centre.path().substr(centre.path().size() - 4), "|6,5");
    // "8,5" is two cells from the centre but is reached from it in one step, so its cost is 3 + 1
    // = 4.
    EXPECT_EQ(r["8,5"].path(), centre.path() + "|8,5");
    EXPECT_EQ(r["8,5"].Edge(), 4);
}

TEST(RoadSearch, ProtectionBlocksBeforeItsTimeAndFromEverySide) {
    Map m(0, 0, 9, 3);
    // The protected column x = 4 spans the full height, so there is no way round it.
    for (int y = 0; y < 3; ++y) {
        m.At(4, y).Owner = 7;
        m.At(4, y).Protect = 100;
    }
    // The target lies behind the wall. While it is out of reach the search covers everything on
    // its own side.
    MapArmyInMainProj beyond;
    beyond.LastPoint = m.At(7, 1).Id;
    GetMinRoad s(m.data, {});
    auto& blocked = Search(s, "1,1", m, {beyond}, 1, 0, 99);
    EXPECT_EQ(blocked.Count(), 11u);  // the twelve cells left of the wall, less the start
    // Comparing the first character works because each x on this map has a single digit.
    for (auto& road : blocked) EXPECT_LT(road.Pid()[0], '4') << road.Pid();

    // Protection ends at the moment it names: 99 is still blocked and 100 is open. This call also
    // refills the object that blocked refers to, so blocked must not be read from here on.
    auto& open = Search(s, "1,1", m, {beyond}, 1, 0, 100);
    EXPECT_TRUE(open.ContainsKey("4,1"));
    EXPECT_TRUE(open.ContainsKey("7,1"));
    EXPECT_EQ(Order(open).back(), "7,1");  // stopped at the target
}

TEST(RoadSearch, OwnAndAllianceCellsAreNeverBlocked) {
    // An alliance of 0 means none, so an unowned cell does not match it: owner 0 with self 5 is
    // blocked. Owner 0 with self 0 does match, as the searcher's own cell.
    struct Case {
        uint32_t owner, self, alliance;
        bool blocked;
    } cases[] = {{5, 5, 0, false}, {9, 5, 9, false}, {9, 5, 0, true}, {0, 5, 0, true},
                 {0, 0, 0, false}, {3, 5, 9, true}, {0, 5, 9, true}};
    for (auto c : cases) {
        // On a strip of three cells the middle one is the only way through, so "1,0" and "2,0" are
        // reached or blocked together.
        Map m(0, 0, 3, 1);
        m.At(1, 0).Owner = c.owner;
        m.At(1, 0).Protect = 10;
        GetMinRoad s(m.data, {});
        auto& r = Search(s, "0,0", m, {}, c.self, c.alliance, 5);
        EXPECT_EQ(r.ContainsKey("1,0"), !c.blocked) << c.owner << " " << c.self << " " << c.alliance;
        EXPECT_EQ(r.ContainsKey("2,0"), !c.blocked);
    }
}

TEST(RoadSearch, StopsAtTheLastStationaryArmy) {
    Map m(0, 0, 15, 15);
    MapArmyInMainProj near, far, moving, atStart;
    near.LastPoint = m.At(8, 7).Id;
    far.LastPoint = m.At(7, 4).Id;
    // An army with a next point is not a target, nor is one standing on the start. If this one
    // counted, the search would run on to the far corner.
    moving.LastPoint = m.At(14, 14).Id;
    moving.NextPoint = m.At(13, 14).Id;
    atStart.LastPoint = m.At(7, 7).Id;
    GetMinRoad s(m.data, {});
    auto& r = Search(s, "7,7", m, {near, far, moving, atStart});
    EXPECT_EQ(Order(r).back(), "7,4");
    EXPECT_EQ(r["7,4"].Edge(), 3);
    // The three rings around the start hold 6 + 12 + 18 = 36 cells. The search ends on reaching
    // "7,4", before the third ring is complete.
    EXPECT_LT(r.Count(), 36u);
    for (auto& road : r) EXPECT_LE(road.Edge(), 3);

    // A target that cannot be reached: the whole map.
    MapArmyInMainProj nowhere;
    nowhere.LastPoint = 999999;
    EXPECT_EQ(Search(s, "7,7", m, {nowhere}).Count(), 224u);
}

TEST(RoadSearch, UnitStepsStopAtOwnPointsOfTheGivenTypes) {
    Map m(0, 0, 10, 10);
    std::mt19937 rng(3);
    // Random entry costs would show up in the roads if this search used them. It must count each
    // step as 1 instead.
    m.info.ForEach([&](const std::string&, MapPointInMainProj& p) { p.Edge = int32_t(rng() % 10); });
    m.At(9, 9).Owner = 1;
    m.At(9, 9).Type = 4;
    m.At(5, 5).Owner = 1;
    m.At(5, 5).Type = 4;  // the start point: not a target
    m.At(0, 0).Owner = 2;
    m.At(0, 0).Type = 4;  // not own
    GetMinRoad s(m.data, {});
    const GetMinRoad::RoadResult* r = nullptr;
    s.SearchRoadFromSelfPoint("5,5", m.At(5, 5).Id, r, {4}, m.info, 1, 0, 0);
    ASSERT_TRUE(r);
    for (auto& road : *r) EXPECT_EQ(road.Edge(), road.length());
    // "9,9" is six steps from the start and "0,0" is seven, so a search that ends at "9,9" has not
    // yet got to "0,0".
    EXPECT_EQ(Order(*r).back(), "9,9");
    EXPECT_FALSE(r->ContainsKey("0,0"));
}

TEST(RoadSearch, CostsDoNotOverflow) {
    Map m(0, 0, 6, 1);
    m.info.ForEach([](const std::string&, MapPointInMainProj& p) { p.Edge = std::numeric_limits<int32_t>::max(); });
    m.At(5, 0).Edge = 1;
    GetMinRoad s(m.data, {});
    auto& r = Search(s, "0,0", m);
    // A road pays for each cell it enters but not for its start. Four entries give 8589934588,
    // which does not fit in 32 bits.
    EXPECT_EQ(r["4,0"].Edge(), 4 * int64_t{std::numeric_limits<int32_t>::max()});
    EXPECT_EQ(r["5,0"].Edge(), 4 * int64_t{std::numeric_limits<int32_t>::max()} + 1);
    EXPECT_GT(r["3,0"].Edge(), 0);
}

TEST(RoadSearch, MissingPointRecordsFail) {
    Map m(0, 0, 4, 4);
    // The cell stays in the map data and loses only its point record, so the search still steps
    // onto it and must throw.
    m.info.erase("2,2");
    GetMinRoad s(m.data, {});
    EXPECT_THROW(Search(s, "0,0", m), engine::NullReferenceException);
    Map bound(0, 0, 4, 4);
    bound.data["1,1"].BindTo = "40,40";  // a centre without a point record
    GetMinRoad b(bound.data, {});
    EXPECT_THROW(Search(b, "0,0", bound), engine::NullReferenceException);
    // A start without a record fails before anything is found.
    const GetMinRoad::RoadResult* out = nullptr;
    // Called directly because the Search helper would look up the missing start itself.
    EXPECT_THROW(b.Search("9,9", 0, out, {}, bound.info, 1, 0, 0), engine::NullReferenceException);
    // Roads left from the failed search above must be gone as well.
    EXPECT_EQ(b.result().Count(), 0u);
}

TEST(RoadSearch, ANewSearchReplacesTheResult) {
    Map m(0, 0, 5, 5);
    GetMinRoad s(m.data, {});
    auto& first = Search(s, "0,0", m);
    // Has to be checked before the second search, which refills the same object.
    EXPECT_TRUE(first.ContainsKey("4,4"));
    auto& second = Search(s, "4,4", m);
    EXPECT_EQ(&first, &second);
    EXPECT_FALSE(second.ContainsKey("4,4"));
    EXPECT_EQ(second["0,0"].path().substr(0, 4), "4,4|");
    {
        GetMinRoad other(m.data, {});
        EXPECT_EQ(GetMinRoad::Instance(), &other);
    }
    // Destroying the newest searcher clears the instance. It does not fall back to s, which is
    // still alive.
    EXPECT_EQ(GetMinRoad::Instance(), nullptr);
}

// ---- equality with the plain search on random maps ----

struct RandomMap {
    GetMinRoad::PointDataMap data;
    GetMinRoad::PointInfoMap info;
    std::vector<std::string> ids;
    std::unordered_set<uint32_t> cityTypes{50, 51};
};

RandomMap MakeRandomMap(std::mt19937& rng) {
    // Both bounds are included. Every call advances the shared generator, so adding, removing or
    // reordering draws changes all the maps that follow.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RandomMap m;
    int w = pick(3, 14), h = pick(3, 14);
    // Most maps near the origin; some across the ends of the cell range
    // (steps wrap there), some in two parts far apart.
    int placement = pick(0, 5);
    int64_t x0 = pick(-8, 3), y0 = pick(-9, 3);
    if (placement == 4) {
        // The ranges are kept in 64 bits so that they can run past the 32-bit ends. wrap then
        // turns 2147483648 into -2147483648, which makes cells on both ends neighbours.
        x0 = int64_t{std::numeric_limits<int32_t>::max()} - pick(0, w);
        y0 = int64_t{std::numeric_limits<int32_t>::min()} + pick(-h, 0);
    }
    auto wrap = [](int64_t v) { return int32_t(uint32_t(uint64_t(v))); };
    int holes = pick(0, 2) * 8;                                    // percent
    int costs = pick(0, 3);                                        // uniform, 0..10, with negatives, huge
    int blocking = pick(0, 2) * 15;                                // percent protected
    uint32_t next = 1;
    for (int part = 0; part < (placement == 5 ? 2 : 1); ++part)
    for (int64_t y = y0; y < y0 + h; ++y)
        for (int64_t x = x0 + part * 100000; x < x0 + part * 100000 + w; ++x) {
            if (pick(0, 99) < holes) continue;
            std::string id = Id(wrap(x), wrap(y));
            m.data[id] = {};
            MapPointInMainProj& p = m.info[id];
            p.Id = next++;
            p.Type = uint32_t(pick(0, 3));
            p.Owner = uint32_t(pick(0, 3));
            // Times of 0 to 20 match the range the test draws for now, so some protection is still
            // running and some is over.
            p.Protect = pick(0, 99) < blocking ? uint32_t(pick(0, 20)) : 0;
            switch (costs) {
                case 0: p.Edge = 1; break;
                case 1: p.Edge = pick(0, 10); break;
                case 2: p.Edge = pick(-2, 5); break;
                default: p.Edge = std::numeric_limits<int32_t>::max() - pick(0, 3); break;
            }
            m.ids.push_back(id);
        }
    int cities = pick(0, 4);
    for (int c = 0; c < cities && !m.ids.empty(); ++c) {
        std::string centre = m.ids[size_t(pick(0, int(m.ids.size()) - 1))];
        m.info[centre].Type = pick(0, 1) ? 50 : 51;
        // A cell that is already bound keeps its first centre, so neighbouring cities do not take
        // cells from each other.
        for (auto& id : bx::GLobal::SearchAroud(centre, 1))
            if (m.data.count(id) && m.data[id].BindTo.empty() && id != centre) m.data[id].BindTo = centre;
    }
    // Now and then a block whose centre is off the map, or named in another form.
    if (pick(0, 3) == 0 && m.ids.size() > 2) {
        // This centre has a point record but no map cell, so a missing record is not what these
        // bindings test.
        m.info["900,900"].Id = next++;
        m.data[m.ids[0]].BindTo = "900,900";
        m.data[m.ids[1]].BindTo = "900,900";
    }
    if (pick(0, 3) == 0 && m.ids.size() > 3) {
        // For a cell "3,4" this gives " 3,4,x", which reads as the same coordinates but is a
        // different key.
        std::string odd = " " + m.ids[3] + ",x";
        m.info[odd].Id = next++;
        m.data[m.ids[2]].BindTo = odd;
    }
    // In about one map in ten a cell loses its record but stays in ids, so it can still be drawn
    // as a start. This gives the comparison failing searches.
    if (pick(0, 9) == 0 && !m.ids.empty()) m.info.erase(m.ids[size_t(pick(0, int(m.ids.size()) - 1))]);
    return m;
}

template <class F>
std::optional<std::string> Failure(F&& f) {
    // Catching by reference keeps the real exception type for typeid. The message is not compared,
    // so the two searches may word a failure differently.
    try {
        f();
    } catch (const std::exception& e) {
        return std::string(typeid(e).name());
    }
    return std::nullopt;
}

TEST(RoadSearchReference, SameRoadsOnRandomMaps) {
    std::mt19937 rng(20240611);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int compared = 0, failed = 0;
    for (int mapNo = 0; mapNo < 300; ++mapNo) {
        RandomMap m = MakeRandomMap(rng);
        if (m.ids.empty()) continue;
        // One searcher serves all four searches on a map, so anything left over from an earlier
        // search would show as a difference.
        GetMinRoad fast(m.data, m.cityTypes);
        roadref::Searcher plain(m.data, m.cityTypes);
        for (int searchNo = 0; searchNo < 4; ++searchNo) {
            std::string start = m.ids[size_t(pick(0, int(m.ids.size()) - 1))];
            // The count check comes first because m.info[start] would insert the record that the
            // generator erased. One start in four, where the record exists, gets an arbitrary
            // number instead of its own.
            uint32_t startId = m.info.count(start) && pick(0, 3) ? m.info[start].Id : uint32_t(pick(0, 300));
            uint32_t self = uint32_t(pick(0, 1)), alliance = uint32_t(pick(0, 1) * 2);
            int64_t now = pick(0, 20);
            const GetMinRoad::RoadResult* got = nullptr;
            std::optional<std::string> fastFailure, plainFailure;
            if (pick(0, 1)) {
                std::vector<MapArmyInMainProj> armies(size_t(pick(0, 4)));
                for (auto& a : armies) {
                    // The range goes past the number of cells, so some armies stand on a point
                    // that no cell has.
                    a.LastPoint = uint32_t(pick(0, int(m.ids.size()) + 5));
                    a.NextPoint = pick(0, 3) == 0 ? uint32_t(pick(1, 9)) : 0;
                }
                fastFailure = Failure([&] { fast.Search(start, startId, got, armies, m.info, self, alliance, now); });
                plainFailure = Failure([&] { plain.Search(start, startId, armies, m.info, self, alliance, now); });
            } else {
                std::unordered_set<uint32_t> types;
                for (uint32_t t = 0; t < 4; ++t)
                    if (pick(0, 2) == 0) types.insert(t);
                fastFailure = Failure(
                    [&] { fast.SearchRoadFromSelfPoint(start, startId, got, types, m.info, self, alliance, now); });
                plainFailure = Failure(
                    [&] { plain.SearchRoadFromSelfPoint(start, startId, types, m.info, self, alliance, now); });
            }
            ASSERT_EQ(fastFailure, plainFailure) << "map " << mapNo << " search " << searchNo;
            if (fastFailure) {
                ++failed;
                continue;
            }
            // A fatal assertion inside ExpectSame leaves only that helper. The wrapper is what
            // stops the test.
            ASSERT_NO_FATAL_FAILURE(ExpectSame(*got, plain)) << "map " << mapNo << " search " << searchNo;
            ++compared;
        }
    }
    // At most 300 * 4 = 1200 searches run. These bounds fail the test if the generator drifts to
    // where few searches succeed or none fails.
    EXPECT_GT(compared, 800);
    EXPECT_GT(failed, 0);
}

}  // namespace
