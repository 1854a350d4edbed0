#include "game/state/Tutorial.h"

#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"

TutorialType Tutorial::stage() const {
    return dm_.getTutorialType();
}

int Tutorial::lessonOf(TutorialType stage) {
    if (stage >= TutorialFresh && stage <= TutorialFeverEnded) return stage;
    return TutorialFeverEnded + 1;
}

int Tutorial::lesson() const {
    return lessonOf(stage());
}

VerbResult Tutorial::moveOn(TutorialType from, TutorialType to) {
    if (stage() != from || to <= from) return VerbResult::refused(Refusal::NotNow);
    SaveUnit unit(dm_);
    dm_.setTutorialType(to);
    unit.publish(change::Tutorial{to});
    return unit.commit();
}

VerbResult Tutorial::shopBought() {
    if (stage() == TutorialFresh) return moveOn(TutorialFresh, TutorialStarted);
    return moveOn(TutorialFirstSale, TutorialSecondShopBuilt);
}

VerbResult Tutorial::shopOpened() {
    if (stage() == TutorialStarted) return moveOn(TutorialStarted, TutorialFirstShopOpened);
    return moveOn(TutorialSecondShopBuilt, TutorialSecondShopOpened);
}

VerbResult Tutorial::stockOrdered() {
    return moveOn(TutorialFirstShopOpened, TutorialFirstOrder);
}

VerbResult Tutorial::deliveryArrived() {
    if (stage() == TutorialFirstOrder) return moveOn(TutorialFirstOrder, TutorialFirstArrival);
    return moveOn(TutorialSecondShopOpened, TutorialSecondArrival);
}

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

int Tutorial::shopTypeRowPointedAt() const {
    if (stage() == TutorialFresh) return 0;
    if (stage() == TutorialFirstSale) return 1;
    return -1;
}

VerbResult Tutorial::stockWentOnSale(int floor) {
    if (stage() == TutorialFirstArrival && floor == kFirstShopFloor)
        return moveOn(TutorialFirstArrival, TutorialFirstSale);
    if (stage() == TutorialSecondArrival && floor == kSecondShopFloor)
        return moveOn(TutorialSecondArrival, TutorialSecondSale);
    return VerbResult::refused(Refusal::NotNow);
}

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
        result = moveOn(now, next);
        moved = true;
    }
    return result;
}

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
