/*
 * Finds the cheapest roads from a start cell to the cells around it, as a yardstick for the real
 * search. A caller makes a Searcher and calls one of its two searches, which clear the old state,
 * collect the point ids to be reached and hand over to Run. Run keeps taking the cheapest open
 * road and Expand adds the neighbours, until the last wanted point is found or no road is left.
 * The roads found stay in result, and order tells when each was added.
 */
#pragma once
// The road search written out plainly, step by step over id texts, a sorted
// doubly linked open list and ordinary sets, with costs in 64 bits. The tests
// hold GetMinRoad to exactly what this returns.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Exceptions.h"
#include "world/GLobalHexGrid.h"
#include "world/GetMinRoad.h"

namespace roadref {

// One reached cell: the road's ids joined by "|", its summed cost in Edge and its number of steps
// in length. Befor and Next link it into the open list but do not own anything; the searcher's
// _nodes does.
struct Road {
    std::string path, Pid;
    int64_t Edge = 0;
    int32_t length = 0;
    Road* Befor = nullptr;
    Road* Next = nullptr;
};

class Searcher {
public:
    using PointInfoMap = bx::GetMinRoad::PointInfoMap;
    using PointDataMap = bx::GetMinRoad::PointDataMap;

    Searcher(PointDataMap poindData, std::unordered_set<uint32_t> cityType)
        : PointData(std::move(poindData)), _cityType(std::move(cityType)) {}

    void Search(const std::string& startcid, uint32_t startPointId, const std::vector<bx::MapArmyInMainProj>& armyData,
                const PointInfoMap& pointInfo, uint32_t selfId, uint32_t allianceId, int64_t currentTime) {
        // This must come before the ids are collected, since it empties _pointNeedCheck. If no id
        // is collected, nothing can end the search early and it covers all it can reach.
        SetUp(pointInfo, selfId, allianceId, currentTime);
        for (auto& army : armyData)
            if (army.NextPoint == 0 && army.LastPoint != startPointId) _pointNeedCheck.insert(army.LastPoint);
        Run(startcid, false);
    }

    void SearchRoadFromSelfPoint(const std::string& startcid, uint32_t startPointId,
                                 const std::unordered_set<uint32_t>& pointType, const PointInfoMap& pointInfo,
                                 uint32_t selfId, uint32_t allianceId, int64_t currentTime) {
        SetUp(pointInfo, selfId, allianceId, currentTime);
        pointInfo.ForEach([&](const std::string&, const bx::MapPointInMainProj& p) {
            if (pointType.count(p.Type) && p.Owner == selfId && p.Id != startPointId) _pointNeedCheck.insert(p.Id);
        });
        Run(startcid, true);
    }

    // result, and the order in which its entries were added
    std::map<std::string, Road*> result;
    std::vector<std::string> order;

private:
    // Frees the roads of the last search, so pointers taken from result are invalid once a new one
    // begins. The point table is kept by address and has to outlive the search.
    void SetUp(const PointInfoMap& pointInfo, uint32_t selfId, uint32_t allianceId, int64_t currentTime) {
        _currentTime = currentTime;
        _ownerId = selfId;
        _allianceId = allianceId;
        _hasAddToQueue.clear();
        cityFiter.clear();
        result.clear();
        order.clear();
        _pointNeedCheck.clear();
        _nodes.clear();
        PointInfos = &pointInfo;
    }

    const bx::MapPointInMainProj* GetPointByPid(const std::string& pid) {
        return PointInfos->Find(pid);
    }
    const bx::MapPointDataInMainProj* GetPointDataById(const std::string& pid) {
        auto it = PointData.find(pid);
        return it == PointData.end() ? nullptr : &it->second;
    }
    bool IsSelf(uint32_t owner) const { return owner == _ownerId; }
    // An alliance id of 0 means none. Without the second test a player without an alliance would
    // count cells with owner 0 as allied.
    bool IsAlliance(uint32_t owner) const { return owner == _allianceId && _allianceId != 0; }

    Road* NewRoad(const std::string& pid) {
        _nodes.push_back(std::make_unique<Road>());
        _nodes.back()->Pid = pid;
        return _nodes.back().get();
    }

    void Run(const std::string& startcid, bool unit) {
        _hasAddToQueue.insert(startcid);
        Road* start = NewRoad(startcid);
        start->path = startcid;
        _startLinkItem = _lastLinkItem = start;
        _stop = false;
        // The start is expanded while it is still in the open list. When the loop takes it out
        // again, the cityFiter test drops it. It gets no entry in result.
        Expand(start, unit);
        while (!_stop) {
            Road* k = _startLinkItem;
            if (!k) break;
            _startLinkItem = k->Next;
            if (_startLinkItem) _startLinkItem->Befor = nullptr;
            else _lastLinkItem = nullptr;
            if (cityFiter.count(k->Pid)) continue;
            Expand(k, unit);
        }
    }

    void Expand(Road* k, bool unit) {
        cityFiter[k->Pid] = 1;
        const bx::MapPointInMainProj* p = GetPointByPid(k->Pid);
        if (!p) throw engine::NullReferenceException("Object reference not set to an instance of an object.");
        std::vector<std::string> around = bx::GLobal::SearchAroud(k->Pid, _cityType.count(p->Type) ? 2 : 1);
        for (std::string n : around) {
            if (_hasAddToQueue.count(n)) continue;
            const bx::MapPointDataInMainProj* d = GetPointDataById(n);
            if (!d) continue;
            if (!d->BindTo.empty()) {
                // A bound cell stands for the cell it is bound to. Several neighbours may be bound
                // to the same one, so the new id has to be checked again or it would get two
                // roads.
                n = d->BindTo;
                if (_hasAddToQueue.count(n)) continue;
            }
            const bx::MapPointInMainProj* q = GetPointByPid(n);
            if (!q) throw engine::NullReferenceException("Object reference not set to an instance of an object.");
            // A stranger's cell is closed while the time is before Protect and opens when they are
            // equal. It is marked as seen, so it is not looked at again in this search.
            if (!IsSelf(q->Owner) && !IsAlliance(q->Owner) && _currentTime < int64_t(q->Protect)) {
                _hasAddToQueue.insert(n);
                continue;
            }
            Road* r = NewRoad(n);
            // The price belongs to the cell entered: a road of 5 into a cell with Edge 3 costs 8,
            // or 6 in unit mode. As the cheapest road is expanded first, the first road to reach a
            // cell is already its cheapest if no price is negative, so marking the cell as seen
            // loses nothing.
            r->Edge = k->Edge + (unit ? 1 : int64_t(q->Edge));
            r->length = k->length + 1;
            r->path = k->path + "|" + n;
            Insert(r);
            result[n] = r;
            order.push_back(n);
            _hasAddToQueue.insert(n);
            if (_pointNeedCheck.count(q->Id)) {
                _pointNeedCheck.erase(q->Id);
                if (_pointNeedCheck.empty()) {
                    // The last wanted cell is already in result at this point. The remaining
                    // neighbours are not added, so the order in which SearchAroud lists them
                    // decides what result holds.
                    _stop = true;
                    _startLinkItem = _lastLinkItem = nullptr;
                    return;
                }
            }
        }
    }

    // Keeps the open list sorted by cost, walking back from the dear end. A road goes behind those
    // of equal cost: a new 5 in 3, 5, 8 lands between 5 and 8, so ties are expanded in the order
    // they were added.
    void Insert(Road* r) {
        Road* b = _lastLinkItem;
        while (b && b->Edge > r->Edge) b = b->Befor;
        if (b) {
            r->Next = b->Next;
            r->Befor = b;
            if (b->Next) b->Next->Befor = r;
            b->Next = r;
        } else {
            r->Next = _startLinkItem;
            if (_startLinkItem) _startLinkItem->Befor = r;
            _startLinkItem = r;
        }
        if (!_lastLinkItem || _lastLinkItem->Edge <= r->Edge) _lastLinkItem = r;
        if (!_startLinkItem || _startLinkItem->Edge > r->Edge) _startLinkItem = r;
    }

    std::set<std::string> _hasAddToQueue;
    std::map<std::string, int> cityFiter;
    std::set<uint32_t> _pointNeedCheck;
    const PointInfoMap* PointInfos = nullptr;
    PointDataMap PointData;
    std::unordered_set<uint32_t> _cityType;
    Road* _lastLinkItem = nullptr;
    Road* _startLinkItem = nullptr;
    int64_t _currentTime = 0;
    uint32_t _ownerId = 0, _allianceId = 0;
    bool _stop = false;
    // Held by pointer so that the roads keep their addresses while the vector grows; the list
    // links and result rely on that.
    std::vector<std::unique_ptr<Road>> _nodes;
};

}  // namespace roadref
