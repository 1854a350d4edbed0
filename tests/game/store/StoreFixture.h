/*
 * Gives the store tests a working billing path that stops at the confirmation. The store screen
 * asks ConsumableItemManager, which builds the desktop store through the factory set here; that
 * store asks HeldConfirmation, which records the item and keeps the callback. The test decides the
 * outcome with answer(). The factory and the confirmation both point back to the fixture, so the
 * manager has to be destroyed before the fixture goes.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/PurchaseResultHandler.h"
#include "game/services/GameEvents.h"
#include "game/store/PurchaseBuyCell.h"
#include "game/store/PurchaseListScene.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/shops/LoopFixture.h"

namespace lh_test {

// The store screens, 5 tickets in hand, over the desktop billing stand-in, whose purchase confirmation the
// test answers when it likes (held() until then).
class StoreFixture : public LoopFixture {
  protected:
    // Returns without calling done, so the purchase stays pending for as long as the test wants.
    // There is one slot for the callback, and a new request would replace the one waiting in it.
    struct HeldConfirmation : DesktopPurchaseConfirmation {
        explicit HeldConfirmation(StoreFixture* t) : test(t) {}
        void confirm(const ConsumableItem& item, std::function<void(DesktopPurchaseOutcome)> done) override {
            test->asked.push_back(item.itemId);
            test->pendingAnswer = std::move(done);
        }
        StoreFixture* test;
    };

    void SetUp() override {
        LoopFixture::SetUp();
        dm().setTicketPlusTicket(5);
        installStore(DesktopConsumableItemStore::kCatalogueFile);
    }
    // The factory captures this fixture. Clearing it and destroying the manager keeps a later test
    // from reaching a fixture that no longer exists.
    void TearDown() override {
        ConsumableItemManager::destroyInstance();
        ConsumableItemManager::setPlatformFactory(nullptr);
        LoopFixture::TearDown();
    }

    // The old manager goes first, so that the next one is built by the new factory and reads the
    // new catalogue. The lambda holds its own copy of the file name, because it runs after this
    // call has returned.
    void installStore(std::string catalogueFile) {
        ConsumableItemManager::destroyInstance();
        ConsumableItemManager::setPlatformFactory([this, catalogueFile] {
            return std::make_unique<DesktopConsumableItemStore>(std::make_unique<HeldConfirmation>(this),
                                                                catalogueFile);
        });
        PurchaseResultHandler::install();
    }
    void answer(DesktopPurchaseOutcome outcome) {
        ASSERT_TRUE(pendingAnswer);
        // The slot is emptied before the callback runs, so the callback may start another
        // purchase, and a second answer to the same one fails the assertion.
        std::exchange(pendingAnswer, nullptr)(outcome);
    }

    PurchaseListScene* openStore(bool ticketPage) {
        engine::RefPtr<PurchaseListScene> store = PurchaseListScene::create(ticketPage);
        // The handler counts closes and ignores its argument. It is set before the screen opens.
        if (store) store->setClosedHandler([this](bool) { ++closed; });
        return open(std::move(store));
    }
    // What the store asked of the tower, and how often it told its opener it closed.
    lh_test::HeardPrompts prompts;
    int closed = 0;

    // The content of row i, built the way the list builds it.
    template <class Row = PurchaseBuyCell>
    Row* row(PurchaseListScene* screen, long i) {
        // Builds a new cell even for a row that is off screen. The cell is kept in rows because
        // the caller gets a bare pointer to its content.
        rows.push_back(screen->tableCellAtIndex(screen->getTableView(), i));
        const auto& children = rows.back()->getChildren();
        return children.empty() ? nullptr : dynamic_cast<Row*>(children[0].get());
    }
    static engine::Node* part(PurchaseBuyCell* cell, const char* name) { return cell->findChildByName(name); }
    static std::string text(PurchaseBuyCell* cell, const char* name) {
        engine::Node* node = part(cell, name);
        return node ? node_query::textOf(*node) : "<none>";
    }
    static bool shows(PurchaseBuyCell* cell, const char* name) {
        engine::Node* node = part(cell, name);
        return node && node->isVisible();
    }
    // Compares the sprite's frame with the cached frame of that name, so no pixels are read.
    static bool pictureIs(PurchaseBuyCell* cell, const std::string& frame) {
        auto* sprite = dynamic_cast<engine::Sprite*>(part(cell, "store_ticket"));
        return sprite && sprite->getSpriteFrame() ==
                             engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
    }
    // The rows the list has on screen now, by index.
    static engine::Node* visibleRow(PurchaseListScene* screen, long i) {
        // Unlike row(), this returns the table's own cell, which is the one to tap or drag. It
        // gives null for a row the table does not hold at the moment.
        engine::TableViewCell* cell = screen->getTableView()->cellAtIndex(i);
        return cell && !cell->getChildren().empty() ? cell->getChildren()[0].get() : nullptr;
    }

    // The ids handed to the confirmation, in the order they were asked for; an empty list means
    // that no purchase got that far.
    std::vector<std::string> asked;
    std::function<void(DesktopPurchaseOutcome)> pendingAnswer;
    std::vector<engine::RefPtr<engine::TableViewCell>> rows;
};

}  // namespace lh_test
