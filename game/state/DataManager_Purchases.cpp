// DataManager: spending that builds something, saved as one unit (SaveUnit) so that a killed process
// never loses a payment, and what a killed run left half done, finished at launch.
#include <cstdio>
#include <cstring>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/BuildingFiles.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"
#include "game/state/StoreKeys.h"

namespace {

bool fromHex(const char* text, Shop& out) {
    return SaveUnit::recordFromHex(std::string_view(text), out);
}

// A note of the build before units of work: "<coins> <tickets> <shop count change> <record before>
// <record after>", the records as hex. Still read at launch, so that a game killed by an older build
// gets what it paid for.
struct Pending {
    DataManager::Payment payment;
    int shopCountChange = 0;
    Shop before;
    Shop after;
};

bool decode(const std::string& text, Pending& p) {
    char before[2 * sizeof(Shop) + 1] = {};
    char after[2 * sizeof(Shop) + 1] = {};
    if (std::sscanf(text.c_str(), "%lf %d %d %80s %80s", &p.payment.coins, &p.payment.tickets,
                    &p.shopCountChange, before, after) != 5)
        return false;
    if (!(p.payment.coins >= 0 && p.payment.coins <= kCoinLimit) || p.payment.tickets < 0 ||
        p.shopCountChange < -1 || p.shopCountChange > 1)
        return false;
    return std::strlen(before) == 2 * sizeof(Shop) && std::strlen(after) == 2 * sizeof(Shop) &&
           fromHex(before, p.before) && fromHex(after, p.after) && p.before.floor == p.after.floor;
}

}  // namespace

bool DataManager::canPay(const Payment& payment) {
    return shops().canPay(payment.coins, payment.tickets);
}

// sign +1 takes the payment, −1 gives it back. A payment the player cannot make is waived (tutorial).
void DataManager::takePayment(const Payment& payment, double sign) {
    engine::SettingsStore& s = store();
    if (payment.coins > 0 && (sign < 0 || isMoney(payment.coins))) {
        const double money = getMoneyInHand() - sign * payment.coins;
        char text[512];
        std::snprintf(text, sizeof text, "%.6f", money > 0 ? money : 0.0);
        s.setStringForKey(store_keys::kMoneyInHand, text);
        const double used = getUsedTotalMoney() + sign * payment.coins;
        s.setDoubleForKey(store_keys::kUsedTotalMoney, used > 0 ? used : 0.0);
    }
    if (payment.tickets > 0 && (sign < 0 || payment.tickets <= getNowTicket())) {
        s.setIntegerForKey(store_keys::kTicket, getNowTicket() - static_cast<int>(sign) * payment.tickets);
    }
}

void DataManager::finishInterruptedWrites() {
    // A saved unit of work whose building files may not all be on disk: each floor still holding the
    // record from before the unit gets the one the unit saved.
    const std::string floorsNote = store().getStringForKey(store_keys::kPendingFloorWrites, "");
    if (!floorsNote.empty()) {
        std::vector<SaveUnit::FloorWrite> writes;
        if (!SaveUnit::decodeNote(floorsNote, writes)) engine::log("floor-write note unreadable; dropped");
        bool written = true;
        for (const SaveUnit::FloorWrite& w : writes) {
            const Shop current = getBuildShops(w.after.floor);
            if (current == w.before && !(current == w.after)) {
                written = writeShop(w.after) && written;
                engine::logf("floor %d: the saved change was written after the app stopped", w.after.floor);
            }
        }
        // A file that still cannot be written is tried again at the next launch.
        if (written) store().deleteValueForKey(store_keys::kPendingFloorWrites);
        store().flush();
    }

    // Leftover temporaries were swept when the floor records opened the folder, before any write of
    // this run: sweeping here could take a batch's temporary from under the writer thread.
    const std::string note = store().getStringForKey(store_keys::kPendingPurchase, "");
    if (note.empty()) return;
    Pending p;
    if (!decode(note, p)) {
        engine::log("purchase note unreadable; dropped");
    } else if (const Shop current = getBuildShops(p.after.floor); current == p.after) {
        engine::logf("purchase on floor %d had been written before the app stopped", p.after.floor);
    } else if (current == p.before) {
        if (writeShop(p.after)) {
            engine::logf("purchase on floor %d finished after the app stopped", p.after.floor);
        } else {
            engine::logf("purchase on floor %d could not be finished; the payment was returned",
                         p.after.floor);
            ++tickDepth_;
            takePayment(p.payment, -1);
            if (p.shopCountChange != 0)
                store().setIntegerForKey(store_keys::kShopCount,
                                         std::max(getShopCount() - p.shopCountChange, 0));
            --tickDepth_;
        }
    } else {
        engine::logf("purchase on floor %d: the floor changed since; left as it is", p.after.floor);
    }
    store().deleteValueForKey(store_keys::kPendingPurchase);
    store().flush();
}
