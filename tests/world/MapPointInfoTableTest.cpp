/*
 * Checks the map's point table against simpler models of what it should hold. One test runs the
 * same random writes, erasures and lookups on the table and on a std::map and compares the two as
 * it goes. The other keeps the addresses of records while the table grows, takes in a far-off cell
 * and fills from both ends, and checks that the addresses still hold. Both reach cells by id text,
 * the second also by number through FindCell.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Exceptions.h"
#include "world/MapPointInfoTable.h"

namespace {

using bx::MapPointInfoTable;
using bx::MapPointInMainProj;

TEST(MapPointInfoTable, BehavesAsADictionaryOfIdTexts) {
    std::mt19937 rng(11);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Texts that must work as plain keys although they are not the usual spelling of a cell:
    // signs, leading zeros, spaces, a third number, the empty text, and 2147483648, one past the
    // largest 32-bit int.
    const char* odd[] = {"+1,2", "01,2", " 1,2", "a", "-0,1", "1,2,3", "1,2 ", "", "2147483648,0"};
    // A spread of 10 leaves 21 by 13 cells, so ids repeat and erasures and lookups often hit.
    // 2000000000 makes nearly all ids new and far apart.
    for (int spread : {10, 1000, 2000000000}) {
        MapPointInfoTable table;
        std::map<std::string, uint32_t> plain;
        for (int op = 0; op < 4000; ++op) {
            std::string id = pick(0, 20) == 0 ? odd[pick(0, 8)]
                                              : std::to_string(pick(-spread, spread)) + "," +
                                                    std::to_string(pick(-spread / 10 - 5, spread / 10 + 5));
            switch (pick(0, 3)) {
                case 0:
                case 1:
                    table[id].Id = uint32_t(op);
                    plain[id] = uint32_t(op);
                    break;
                case 2:
                    ASSERT_EQ(table.erase(id), plain.erase(id) == 1) << id;
                    break;
                default: {
                    const MapPointInMainProj* r = std::as_const(table).Find(id);
                    auto it = plain.find(id);
                    ASSERT_EQ(r != nullptr, it != plain.end()) << id;
                    if (r) {
                        ASSERT_EQ(r->Id, it->second) << id;
                    }
                }
            }
            ASSERT_EQ(table.size(), plain.size());
        }
        std::map<std::string, uint32_t> seen;
        table.ForEach([&](const std::string& id, const MapPointInMainProj& r) { seen[id] = r.Id; });
        EXPECT_EQ(seen, plain);
    }
}

TEST(MapPointInfoTable, CellsAndRecordsStayPut) {
    MapPointInfoTable table;
    MapPointInMainProj& first = table["0,0"];
    first.Edge = 7;
    // Steps of 7 from -300 pass over x = 0, so this loop leaves the record of 0,0 alone, and -299
    // stays empty for the check below.
    for (int y = -300; y < 300; y += 3)
        for (int x = -300; x < 300; x += 7) table[std::to_string(x) + "," + std::to_string(y)].Edge = 1;
    table["123456789,-987654321"].Edge = 3;  // far away: the grid of tiles gives way to a hash
    MapPointInMainProj& far = table["123456789,-987654321"];
    EXPECT_EQ(&table["0,0"], &first);
    EXPECT_EQ(first.Edge, 7);
    ASSERT_NE(table.FindCell(123456789, -987654321), nullptr);
    EXPECT_EQ(table.FindCell(123456789, -987654321)->Edge, 3);
    EXPECT_EQ(table.FindCell(-300, -300)->Edge, 1);
    EXPECT_EQ(table.FindCell(-299, -300), nullptr);
    for (int y = 300; y < 900; ++y) table["0," + std::to_string(y)];
    EXPECT_EQ(table.FindCell(123456789, -987654321), &far);
    EXPECT_EQ(&table["0,0"], &first);
    // A map filled from its corners inward goes back to a grid once the
    // tiles fill their box; records stay where they were and are all found.
    MapPointInfoTable spread;
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 2400; y += 1)
        for (int x = 0; x < 2400; x += 61) cells.push_back({x, y});
    std::vector<MapPointInMainProj*> records;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Even i count up from the front and odd i down from the back: first, last, second, last
        // but one, until they meet in the middle. The checking loop repeats the formula so that
        // records[i] belongs to the same cell.
        auto [x, y] = cells[i % 2 ? cells.size() - 1 - i / 2 : i / 2];  // both ends first
        records.push_back(&spread[std::to_string(x) + "," + std::to_string(y)]);
        records.back()->Id = uint32_t(i);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        auto [x, y] = cells[i % 2 ? cells.size() - 1 - i / 2 : i / 2];
        ASSERT_EQ(spread.FindCell(x, y), records[i]) << x << "," << y;
        ASSERT_EQ(records[i]->Id, uint32_t(i));
    }
    EXPECT_EQ(spread.size(), cells.size());
    // Only the exact "x,y" text of a cell is that cell.
    table["+5,5"].Edge = 9;
    EXPECT_EQ(table.FindCell(5, 5), nullptr);
    EXPECT_EQ(table.at("+5,5").Edge, 9);
    EXPECT_THROW(table.at("5,5"), engine::ArgumentException);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.Find("0,0"), nullptr);
}

}  // namespace
