/*
 * Keeps the tutorial as a single saved stage and derives the lesson, the allowed taps and the
 * finger's target from it on demand. A game step goes through afterStep, which names the stage it
 * leads to; takeStep then records the move in a unit the caller commits, while stepAlone opens and
 * commits its own. When the tower opens, catchUpWithTheTower compares the stage with the two
 * lesson shops' states and advances it through moveOn.
 */
#include "game/state/Tutorial.h"

#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"

TutorialType Tutorial::stage() const {
    return dm_.getTutorialType();
}

// Stages from TutorialFresh to TutorialFeverEnded are their own lesson number; a value outside
// that range gives the number after the last lesson.
int Tutorial::lessonOf(TutorialType stage) {
    if (stage >= TutorialFresh && stage <= TutorialFeverEnded) return stage;
    return TutorialFeverEnded + 1;
}

int Tutorial::lesson() const {
    return lessonOf(stage());
}

// The target only has to be later than the current stage, not the next one, so stages can be
// passed over. Repeating a move that already happened is refused, because the stage no longer
// equals the starting one.
VerbResult Tutorial::moveOn(TutorialType from, TutorialType to) {
    if (stage() != from || to <= from) return VerbResult::refused(Refusal::NotNow);
    SaveUnit unit(dm_);
    dm_.setTutorialType(to);
    unit.publish(change::Tutorial{to});
    return unit.commit();
}

// A step counts only at the stages that wait for it, and returning the current stage means it does
// not count now. The floor matters only for stock going on sale: at TutorialFirstArrival, floor 1
// leads to TutorialFirstSale and floor 2 changes nothing.
TutorialType Tutorial::afterStep(Step step, int floor) const {
    const TutorialType now = stage();
    switch (step) {
        case Step::ShopBought:
            if (now == TutorialFresh) return TutorialStarted;
            if (now == TutorialFirstSale) return TutorialSecondShopBuilt;
            break;
        case Step::ShopOpened:
            if (now == TutorialStarted) return TutorialFirstShopOpened;
            if (now == TutorialSecondShopBuilt) return TutorialSecondShopOpened;
            break;
        case Step::StockOrdered:
            if (now == TutorialFirstShopOpened) return TutorialFirstOrder;
            break;
        case Step::DeliveryArrived:
            if (now == TutorialFirstOrder) return TutorialFirstArrival;
            if (now == TutorialSecondShopOpened) return TutorialSecondArrival;
            break;
        case Step::StockWentOnSale:
            if (now == TutorialFirstArrival && floor == kFirstShopFloor) return TutorialFirstSale;
            if (now == TutorialSecondArrival && floor == kSecondShopFloor) return TutorialSecondSale;
            break;
    }
    return now;
}

// Does not commit: the new stage and its published change belong to the caller's unit, so the
// caller must commit it after a true result.
bool Tutorial::takeStep(SaveUnit& unit, Step step, int floor) {
    const TutorialType to = afterStep(step, floor);
    if (to == stage()) return false;
    dm_.setTutorialType(to);
    unit.publish(change::Tutorial{to});
    return true;
}

VerbResult Tutorial::stepAlone(Step step, int floor) {
    SaveUnit unit(dm_);
    if (!takeStep(unit, step, floor)) return VerbResult::refused(Refusal::NotNow);
    return unit.commit();
}

// The 0 is a filler, as afterStep ignores the floor for this step.
VerbResult Tutorial::shopBought() {
    return stepAlone(Step::ShopBought, 0);
}

VerbResult Tutorial::shopOpened() {
    return stepAlone(Step::ShopOpened, 0);
}

VerbResult Tutorial::stockOrdered() {
    return stepAlone(Step::StockOrdered, 0);
}

VerbResult Tutorial::deliveryArrived() {
    return stepAlone(Step::DeliveryArrived, 0);
}

// Stages without a case, the finished one included, let every cell through.
bool Tutorial::mayTapCell(int cell) const {
    switch (stage()) {
        case TutorialFresh:
        case TutorialStarted:
        case TutorialFirstShopOpened:
            return cell == kFirstShopFloor;
        case TutorialFirstSale:
        case TutorialSecondShopBuilt:
        case TutorialSecondShopOpened:
        case TutorialSecondArrival:
            return cell == kSecondShopFloor;
        case TutorialSecondSale:
        case TutorialVisitorCaught:
            return cell == 0;
        default:
            return true;
    }
}

// The row given at TutorialFirstSale must stay the one mayChooseShopType accepts there, or the
// finger would point at a row that cannot be chosen.
int Tutorial::shopTypeRowPointedAt() const {
    if (stage() == TutorialFresh) return 0;
    if (stage() == TutorialFirstSale) return 1;
    return -1;
}

VerbResult Tutorial::stockWentOnSale(int floor) {
    return stepAlone(Step::StockWentOnSale, floor);
}

// Each pass reads the stage and the shop states afresh and makes at most one move. It ends when no
// rule matches or a move is not done, and that failed result is returned.
VerbResult Tutorial::catchUpWithTheTower() {
    VerbResult result = VerbResult::done();
    // Each step may open the next (a delivery that arrived and sold out while away).
    for (bool moved = true; moved && result.isDone();) {
        moved = false;
        const TutorialType now = stage();
        auto stateOf = [this](int floor) { return dm_.getBuildShops(floor).state; };
        TutorialType next = now;
        if (now == TutorialFirstOrder && stateOf(kFirstShopFloor) == OrderArrived)
            next = TutorialFirstArrival;
        else if (now == TutorialFirstArrival && stateOf(kFirstShopFloor) == Selling)
            next = TutorialFirstSale;
        else if (now == TutorialSecondShopOpened && stateOf(kSecondShopFloor) == OrderArrived)
            next = TutorialSecondArrival;
        else if (now == TutorialSecondArrival && stateOf(kSecondShopFloor) == Selling)
            next = TutorialSecondSale;
        if (next == now) break;
        if (now == TutorialFirstOrder) {
            // The lesson's ticket gift stays the player's when the delivery came while away and the
            // lesson that hands it out is passed by: gift and step are one save.
            SaveUnit unit(dm_);
            dm_.rewards().giveLessonTickets();
            // moveOn opens its own unit while this one is still open. The outer commit is reached
            // only when the step is done; otherwise the step's failure is returned and this unit
            // is left uncommitted.
            const VerbResult stepped = moveOn(now, next);
            result = stepped.isDone() ? unit.commit() : stepped;
        } else {
            result = moveOn(now, next);
        }
        moved = true;
    }
    return result;
}

// The first three stages share a target because building, opening and ordering happen on the same
// floor. TutorialSecondShopBuilt is the one stage whose target also depends on the shop's state.
Tutorial::Target Tutorial::pointsAt() const {
    switch (stage()) {
        case TutorialFresh:
        case TutorialStarted:
        case TutorialFirstShopOpened:
            return Target::SecondFloor;
        case TutorialFirstOrder:
            return Target::DeliverySkip;
        case TutorialFirstArrival:
        case TutorialSecondArrival:
            return Target::StockOnSale;
        case TutorialFirstSale:
        case TutorialSecondShopOpened:
            return Target::ThirdFloor;
        case TutorialSecondShopBuilt:
            // A construction that finished while the app was away has no skip: its floor opens it.
            return dm_.getBuildShops(kSecondShopFloor).state == Built ? Target::ThirdFloor
                                                                      : Target::ConstructionSkip;
        case TutorialSecondSale:
            return Target::LobbyVisitor;
        case TutorialVisitorCaught:
            return Target::FeverVisitor;
        default:
            return Target::Nothing;
    }
}
