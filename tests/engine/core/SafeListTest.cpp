/*
 * Checks that a SafeList can be changed while it is being walked, and that an ordered one is
 * stable. The first test removes, adds and walks again from inside a walk, with items that report
 * their own destruction to a shared vector.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SafeList.h"

using engine::SafeList;

// Items that record their destruction, to show that a removed item outlives the walk that removed it.
TEST(SafeListTest, ChangesDuringAWalkTakeEffectSafely) {
    struct Item {
        int id;
        std::shared_ptr<std::vector<int>> destroyed;
        Item(int i, std::shared_ptr<std::vector<int>> d) : id(i), destroyed(std::move(d)) {}
        // Marks the source with -1 so that the empty shell left by a move does not report a
        // destruction. Declaring the moves also makes Item move-only, so the list cannot copy it.
        Item(Item&& o) noexcept : id(o.id), destroyed(std::move(o.destroyed)) { o.id = -1; }
        Item& operator=(Item&& o) noexcept {
            id = std::exchange(o.id, -1);
            destroyed = std::move(o.destroyed);
            return *this;
        }
        ~Item() {
            if (destroyed && id >= 0) destroyed->push_back(id);
        }
    };
    auto destroyed = std::make_shared<std::vector<int>>();
    SafeList<Item> list;
    for (int i = 1; i <= 3; ++i) list.add(Item(i, destroyed));

    std::vector<int> visited;
    // At item 1 the list loses 1 and 2 and gains 4. The nested walk sees only 3 (logged as 30),
    // and the outer walk goes on to 3: removed items are skipped and added ones wait for the next
    // walk.
    list.forEach([&](Item& item) {
        visited.push_back(item.id);
        if (item.id == 1) {
            list.removeIf([](const Item& x) { return x.id == 1 || x.id == 2; });  // itself and the next
            list.add(Item(4, destroyed));
            EXPECT_TRUE(destroyed->empty());  // nothing dies in the middle of the walk
            list.forEach([&](Item& inner) { visited.push_back(inner.id * 10); });  // nested walk
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 30, 3}));
    // Items 1 and 2 are destroyed once the outermost walk has ended.
    EXPECT_EQ(*destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.liveCount(), 2u);

    visited.clear();
    list.forEach([&](Item& item) { visited.push_back(item.id); });
    EXPECT_EQ(visited, (std::vector<int>{3, 4}));
}

TEST(SafeListTest, OrderedListKeepsArrivalOrderForTies) {
    SafeList<std::pair<int, char>> list([](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto p : {std::pair{1, 'a'}, {0, 'b'}, {1, 'c'}, {-1, 'd'}, {0, 'e'}}) list.add(p);
    std::string order;
    list.forEach([&](auto& p) { order += p.second; });
    // Sorted by number: d (-1), then b and e (0), then a and c (1), with ties in order of arrival.
    EXPECT_EQ(order, "dbeac");
}
