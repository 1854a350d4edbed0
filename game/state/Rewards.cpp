/*
 * Pays tickets and coins into the wallet. Verbs with a condition test it first, then open a
 * SaveUnit, change the balance together with any mark of the pay, queue a Wallet change and
 * commit. The queued changes go out at the end of a successful commit, so listeners are not told
 * of a pay that failed to save. Rewards that go through payTickets leave no mark here, so a second
 * call pays again.
 */
#include "game/state/Rewards.h"

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/SaveUnit.h"
#include "game/state/StoreKeys.h"

VerbResult Rewards::payTickets(int tickets) {
    SaveUnit unit(dm_);
    dm_.setTicketPlusTicket(tickets);
    unit.publish(change::Wallet{});
    return unit.commit();
}

VerbResult Rewards::collectLoginBonus() {
    if (!dm_.getIsLoginBonus()) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    // The amount is read before the streak count below moves on, so it is the one that stood when
    // the bonus was collected.
    dm_.setTicketPlusTicket(dm_.getLoginBonusTicketCount());
    dm_.setLoginBonusCountPlusOne();
    dm_.setLoginBonusTimeNowTime();
    unit.publish(change::Wallet{});
    return unit.commit();
}

VerbResult Rewards::creditTicketPack(int tickets) {
    if (tickets < 1) return VerbResult::refused(Refusal::NotNow);
    SaveUnit unit(dm_);
    dm_.setTicketPlusTicket(tickets);
    unit.publish(change::Wallet{});
    unit.publish(change::PackCredited{tickets, 0});
    return unit.commit();
}

VerbResult Rewards::buyCoinPack(double coins, int tickets) {
    // Written as !(coins > 0) so that NaN is refused too, which coins <= 0 would let through. A
    // price of 0 tickets is accepted.
    if (!(coins > 0) || tickets < 0) return VerbResult::refused(Refusal::NotNow);
    const int held = dm_.getNowTicket();
    if (tickets > held) return VerbResult::refused(Refusal::NotEnoughTickets);
    SaveUnit unit(dm_);
    // With 12 held and a price of 5 this stores 7. The ticket count must not change between the
    // read of held and this write, or that change would be overwritten.
    dm_.store().setIntegerForKey(store_keys::kTicket, held - tickets);
    dm_.setMoneyInHandPlusMoney(coins);
    unit.publish(change::Wallet{});
    unit.publish(change::PackCredited{0, coins});
    return unit.commit();
}

VerbResult Rewards::rewardMovie() {
    return payTickets(dm_.getGiveTicketCountMovieAd());
}

VerbResult Rewards::rewardVideoConversion() {
    return payTickets(1);
}

VerbResult Rewards::rewardZoomShare() {
    if (!dm_.getIsZoomShareOk()) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    dm_.setTicketPlusTicket(dm_.getGiveTicketCountZoomShare());
    dm_.saveZoomShareTime(static_cast<long>(engine::clock().now()));
    unit.publish(change::Wallet{});
    return unit.commit();
}

VerbResult Rewards::rewardMilestoneShare() {
    return payTickets(dm_.getGiveTicketCountMiddleShare());
}

VerbResult Rewards::rewardReview() {
    if (!dm_.getIsReviewShowTicketAlert()) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    dm_.setTicketPlusTicket(kReviewTickets);
    // Lowers the flag reviewOpened raised. That verb refuses once the review is marked, so it does
    // not raise the flag a second time.
    dm_.setIsReviewShowTicketAlert(false);
    unit.publish(change::Wallet{});
    return unit.commit();
}

VerbResult Rewards::reviewOpened() {
    if (dm_.getIsReview()) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    dm_.setIsReview();
    dm_.setIsReviewShowTicketAlert(true);
    return unit.commit();
}

VerbResult Rewards::giveLessonTickets() {
    if (dm_.tutorial().stage() != TutorialFirstOrder) return VerbResult::refused(Refusal::NotNow);
    engine::SettingsStore& store = dm_.store();
    // The stage does not move in this verb, so without this mark a second call during the same
    // lesson would pay again.
    if (store.getBoolForKey(store_keys::kLessonTicketsGiven, false))
        return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    dm_.setTicketPlusTicket(dm_.getDefaultTicketCount());
    store.setBoolForKey(store_keys::kLessonTicketsGiven, true);
    unit.publish(change::Wallet{});
    return unit.commit();
}

VerbResult Rewards::giveGraduationGift() {
    if (dm_.tutorial().isFinished()) return VerbResult::refused(Refusal::AlreadyTaken);
    SaveUnit unit(dm_);
    dm_.setTicketPlusTicket(dm_.getTutorialEndGiveTicketCount());
    // Ending the tutorial is also the mark that the gift was paid: the isFinished() check above
    // relies on it.
    dm_.setTutorialType(TutorialEnd);
    unit.publish(change::Wallet{});
    unit.publish(change::Tutorial{TutorialEnd});
    return unit.commit();
}

VerbResult Rewards::catchVisitor(Catch* paid) {
    const LobbyBalance row = dm_.getNowLobbyBalance();
    Catch c;
    // The tutorial is asked first, so no number is drawn while visitors do not come by chance. A
    // ticketPer of 50 gives tickets in about 5 catches of 100, and 0 gives none.
    c.ticket = dm_.tutorial().visitorsComeByChance() && engine::random().nextInt(0, 1000) < row.ticketPer;
    if (c.ticket)
        c.tickets = row.ticketCountMax;
    else
        c.coins = dm_.getIsFeaverMode() ? row.makeMoney * 2 : row.makeMoney;
    SaveUnit unit(dm_);
    if (c.ticket)
        dm_.setTicketPlusTicket(c.tickets);
    else
        dm_.setMoneyInHandPlusMoney(c.coins);
    dm_.setCatchNumberPlusOne();
    unit.publish(change::Wallet{});
    const VerbResult result = unit.commit();
    // Filled only after a successful commit; on a failed save the caller's Catch stays as it was.
    if (paid && result.isDone()) *paid = c;
    return result;
}
