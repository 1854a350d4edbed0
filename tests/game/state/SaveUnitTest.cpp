// A unit of work is saved whole or not at all, and the screens hear of it only once it is saved.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/SettingsStore.h"
#include "game/state/ChangeFeed.h"
#include "game/state/SaveUnit.h"
#include "game/state/StoreKeys.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// Each test opens a SaveUnit, changes settings and sometimes a floor record through it, then
// either commits it or lets it go out of scope. The results are read in memory first and again
// after restartApp(), which shows what really reached the disk. The last two tests need no commit:
// one encodes and decodes the note of floor writes, the other drives a ChangeFeed by itself.
class SaveUnitTest : public lh_test::StateTestBase {
  protected:
    VerbResult buildIzakayaOnFloor1(std::vector<StateChange>* heard = nullptr) {
        // The subscription is local, so listening ends when the helper returns; a null heard just
        // drops the changes.
        auto subscription = dm().changes().listen([heard](const StateChange& c) {
            if (heard) heard->push_back(c);
        });
        const Shop before = floorRecord(1);
        Shop after = before;
        after.type = Izakaya;
        after.state = Building;
        // The unit is opened before the ticket change, so that a failed commit can take the
        // tickets back along with the floor.
        SaveUnit unit(dm());
        dm().setTicketPlusTicket(2);
        unit.writeFloor(before, after);
        unit.publish(change::Floor{1});
        return unit.commit();
    }
};

TEST_F(SaveUnitTest, ASavedUnitReachesBothStoresAndThenTheScreens) {
    const int tickets = dm().getNowTicket();
    std::vector<StateChange> heard;
    ASSERT_TRUE(buildIzakayaOnFloor1(&heard).isDone());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(std::get<change::Floor>(heard[0]).floor, 1);

    restartApp();
    EXPECT_EQ(dm().getNowTicket(), tickets + 2);
    EXPECT_EQ(floorRecord(1).state, Building);
    // The note of floor writes must be gone once the record is written, or it would still count as
    // pending.
    EXPECT_FALSE(engine::SettingsStore::getInstance().hasKey(store_keys::kPendingFloorWrites));
}

TEST_F(SaveUnitTest, AUnitTheStoreCannotCommitChangesNothing) {
    const int tickets = dm().getNowTicket();
    std::vector<StateChange> heard;
    {
        // The lock covers the commit only and is released before the restart below.
        StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        const VerbResult result = buildIzakayaOnFloor1(&heard);
        EXPECT_TRUE(result.isNotSaved());
        EXPECT_FALSE(result.cause.empty());
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(dm().getNowTicket(), tickets);
    EXPECT_EQ(floorRecord(1).state, Empty);
    restartApp();
    EXPECT_EQ(dm().getNowTicket(), tickets);
    EXPECT_EQ(floorRecord(1).state, Empty);
}

TEST_F(SaveUnitTest, AUnitDroppedWithoutCommitPutsBackItsOwnWritesOnly) {
    const int tickets = dm().getNowTicket();
    // A write still pending around the unit, as a sales tick's are while a verb runs inside it.
    auto& store = engine::SettingsStore::getInstance();
    // Set but not flushed: the rollback must return to this pending 777, not to the last committed
    // value.
    store.setStringForKey("moneyInHand", "777");
    store.setIntegerForKey("CatchNumber", 3);
    {
        SaveUnit unit(dm());
        dm().setTicketPlusTicket(4);
        store.setIntegerForKey("CatchNumber", 9);
        // A deletion has to be undone too, so the key comes back with its value.
        store.deleteValueForKey("moneyInHand");
        EXPECT_EQ(dm().getNowTicket(), tickets + 4);
    }
    EXPECT_EQ(dm().getNowTicket(), tickets);
    EXPECT_EQ(store.getStringForKey("moneyInHand"), "777");
    EXPECT_EQ(store.getIntegerForKey("CatchNumber"), 3);
    ASSERT_TRUE(store.flush());
    restartApp();
    EXPECT_EQ(dm().getMoneyInHand(), 777);
    EXPECT_EQ(dm().getNowTicket(), tickets);
}

TEST_F(SaveUnitTest, TheNoteReadsBackAndRefusesWhatTheGameWouldNotWrite) {
    Shop before;
    before.floor = 7;
    Shop after = before;
    after.type = Casino;
    after.state = Building;
    std::vector<SaveUnit::FloorWrite> out;
    // The second pair changes nothing, yet it still counts as an entry, hence the size of 2.
    const std::string note = SaveUnit::encodeNote({{before, after}, {before, before}});
    ASSERT_TRUE(SaveUnit::decodeNote(note, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].after == after);
    // In turn: empty, cut short by one character, a trailing separator, an unreadable extra entry,
    // and two characters overwritten in the middle.
    for (const std::string& bad : {std::string(), note.substr(0, note.size() - 1), note + ";", note + ";zz",
                                   std::string(note).replace(16, 2, "ff")}) {
        EXPECT_FALSE(SaveUnit::decodeNote(bad, out)) << "[" << bad << "]";
    }
}

TEST(ChangeFeed, AListenerLivesAsLongAsItsSubscriptionAlsoDuringADelivery) {
    ChangeFeed feed;
    std::vector<int> calls;
    // Declared before the first listener, whose callback captures it by reference.
    ChangeFeed::Subscription second;
    ChangeFeed::Subscription first = feed.on<change::Floor>([&](const change::Floor& c) {
        calls.push_back(c.floor);
        second.reset();  // a screen closing in reaction to a change
    });
    second = feed.on<change::Floor>([&](const change::Floor&) { calls.push_back(-1); });
    feed.publish(change::Floor{3});
    feed.publish(change::Wallet{});
    feed.publish(change::Floor{4});
    // Floor 3 reaches the first listener, which drops the second before its turn, so no -1
    // appears; the Wallet change matches neither, and 4 follows.
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
    first.reset();
    feed.publish(change::Floor{5});
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
