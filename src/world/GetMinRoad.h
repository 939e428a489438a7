#pragma once
// Least-cost roads over the hex cells of the world map.
//
// The gameplay code makes one searcher per map from the static cell records
// and the city point types, fills the point records for a search and asks for
// the roads from a start cell:
//   - Search: entering a point costs its Edge; the search stops as soon as
//     the points of all stationary armies (other than the start point) have
//     been reached;
//   - SearchRoadFromSelfPoint: every step costs 1; the search stops as soon
//     as the player's own points of the given types have been reached.
// Every cell of a city block counts as the block's centre cell (the cell its
// BindTo names); from a city's point the search goes on from the ring at
// distance 2, stepping over the block. A point of another player (not the
// searcher, not the searcher's non-zero alliance) blocks while the search
// time is below its Protect. Each cell gets at most one road: the first one
// found, which is a cheapest one when entry costs are 0 or more; equally
// cheap roads are taken in the order they were found (ring order NE, E, SE,
// SW, W, NW). Costs are summed in 64 bits.
//
// Cells without a static record are not part of the map. A cell that is
// expanded or entered without a point record throws a null-reference
// exception; an unreadable cell id throws as GLobal::SearchAroud does. The
// roads found before a failure stay in the result until the next search.
//
// Main thread only; one search at a time per searcher. The result and its
// roads belong to the searcher and are replaced by its next search: copy what
// must outlive it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/MapArmyInMainProj.h"
#include "world/MapPointDataInMainProj.h"
#include "world/MapPointInfoTable.h"
#include "world/MapPointInMainProj.h"

namespace bx {

class GetMinRoad {
public:
    // Point records of a search by cell id, laid out by cell (MapPointInfoTable.h).
    using PointInfoMap = MapPointInfoTable;
    // Static cell records by "x,y" id.
    using PointDataMap = std::unordered_map<std::string, MapPointDataInMainProj>;

    // One road: from the start cell to the cell Pid.
    class TheRoad {
    public:
        // The ids from the start cell's to Pid's, joined by "|"; made on first read.
        const std::string& path() const;
        // The id of the cell the road ends in; made on first read.
        const std::string& Pid() const;
        // Total cost of the road.
        int64_t Edge() const { return _edge; }
        // Number of steps from the start.
        int32_t length() const { return _length; }

    private:
        friend class GetMinRoad;
        int64_t _edge = 0;
        int32_t _node = -1;
        int32_t _parent = -1;  // road this one extends, -1 for the start
        int32_t _length = 0;
        uint32_t _owner = 0;   // number of the searcher (texts are made through it)
    };

    // The roads of the last search by cell id, in the order they were found;
    // the start cell never has a road.
    class RoadResult {
    public:
        class const_iterator {
        public:
            using value_type = TheRoad;
            using difference_type = std::ptrdiff_t;
            using reference = const TheRoad&;
            using pointer = const TheRoad*;
            using iterator_category = std::forward_iterator_tag;
            const TheRoad& operator*() const { return _result->At(_index); }
            const TheRoad* operator->() const { return &_result->At(_index); }
            const_iterator& operator++() {
                ++_index;
                return *this;
            }
            const_iterator operator++(int) {
                const_iterator before = *this;
                ++_index;
                return before;
            }
            bool operator==(const const_iterator& o) const { return _index == o._index; }
            bool operator!=(const const_iterator& o) const { return _index != o._index; }

        private:
            friend class RoadResult;
            const_iterator(const RoadResult* result, size_t index) : _result(result), _index(index) {}
            const RoadResult* _result;
            size_t _index;
        };

        bool TryGetValue(const std::string& pid, const TheRoad*& road) const;
        bool ContainsKey(const std::string& pid) const;
        // Throws an argument exception for an id without a road.
        const TheRoad& operator[](const std::string& pid) const;
        size_t Count() const { return _count; }
        const_iterator begin() const { return {this, 0}; }
        const_iterator end() const { return {this, _count}; }

    private:
        friend class GetMinRoad;
        static constexpr size_t kShift = 12, kChunk = size_t{1} << kShift;
        explicit RoadResult(const GetMinRoad* owner) : _owner(owner) {}
        const TheRoad& At(size_t i) const { return _chunks[i >> kShift][i & (kChunk - 1)]; }
        TheRoad& At(size_t i) { return _chunks[i >> kShift][i & (kChunk - 1)]; }
        const TheRoad* Find(const std::string& pid) const;
        const GetMinRoad* _owner;
        // The roads in chunks of kChunk, kept between searches.
        std::vector<std::unique_ptr<TheRoad[]>> _chunks;
        size_t _count = 0;
    };

    // A searcher over the static cell records (by "x,y" id) and the point
    // types that are cities; it becomes Instance. The records are indexed
    // once here and not kept.
    GetMinRoad(const PointDataMap& poindData, const std::unordered_set<uint32_t>& cityType);
    ~GetMinRoad();
    GetMinRoad(const GetMinRoad&) = delete;
    GetMinRoad& operator=(const GetMinRoad&) = delete;

    // The searcher constructed last that still lives, or null.
    static GetMinRoad* Instance();

    // Weighted search from startcid; roadresult receives result(). Targets:
    // LastPoint of every army whose NextPoint is 0 and whose LastPoint is not
    // startPointId. pointInfo is read during the call only.
    void Search(const std::string& startcid, uint32_t startPointId, const RoadResult*& roadresult,
                const std::vector<MapArmyInMainProj>& armyData, const PointInfoMap& pointInfo,
                uint32_t selfId, uint32_t allianceId, int64_t currentTime);
    // Unit-step search from startcid; roadresult receives result(). Targets:
    // Id of every point whose Type is in pointType, whose Owner is selfId and
    // whose Id is not startPointId.
    void SearchRoadFromSelfPoint(const std::string& startcid, uint32_t startPointId, const RoadResult*& roadresult,
                                 const std::unordered_set<uint32_t>& pointType, const PointInfoMap& pointInfo,
                                 uint32_t selfId, uint32_t allianceId, int64_t currentTime);

    // The roads of the last search (empty before the first).
    const RoadResult& result() const { return _result; }

private:
    struct Index;
    struct SearchState;
    struct RoadTexts;
    template <class Layout>
    void Run(const Layout& layout, const std::string& startcid, bool unitSteps, const PointInfoMap& pointInfo,
             uint32_t selfId, uint32_t allianceId, int64_t currentTime);
    void Begin();
    const std::string& PidOf(const TheRoad& road) const;
    const std::string& PathOf(const TheRoad& road) const;

    uint32_t _number;  // in the table of live searchers
    std::unique_ptr<Index> _index;
    std::unique_ptr<SearchState> _state;
    RoadResult _result{this};
    std::string _startPid;
    // The texts made on demand for the roads of the last search.
    mutable std::unique_ptr<RoadTexts> _texts;
};

}  // namespace bx
