#pragma once

#include "game/state/VerbResult.h"

class DataManager;

// The wallet's gains: the daily login bonus, the store's packs, the rewards for a movie, a share or a
// review, the graduation gift, and a visitor caught in the lobby. Each verb checks, pays and saves what
// it changes as one unit (tickets or coins together with the stamp, counter or statistic that says it
// was paid), so a pay is never lost or made twice.
class Rewards {
  public:
    explicit Rewards(DataManager& dm) : dm_(dm) {}

    // Today's login bonus: its tickets, the next day of the streak and the day's stamp. Refused
    // (AlreadyTaken) when today's was collected.
    VerbResult collectLoginBonus();

    // A ticket pack bought in the store. The billing service's own mark of the order (written to the
    // settings store, not yet committed) lands in the same commit as the tickets.
    VerbResult creditTicketPack(int tickets);
    // Tickets exchanged for coins in the store; refused (NotEnoughTickets) when the player has too few.
    // No lesson waives the price of a pack.
    VerbResult buyCoinPack(double coins, int tickets);

    // A reward movie watched to the end, and a promotion video's conversion.
    VerbResult rewardMovie();
    VerbResult rewardVideoConversion();
    // A picture of the tower shared from the zoom view: once per clock hour (AlreadyTaken otherwise).
    VerbResult rewardZoomShare();
    // A milestone's share post (the prompt pays only its first post).
    VerbResult rewardMilestoneShare();
    // The thanks for a review the settings asked for; AlreadyTaken when none is owed.
    static constexpr int kReviewTickets = 10;
    VerbResult rewardReview();
    // The player went to review the game: marked once, with the reward owed to the next visit of the
    // tower, in one save. Refused (AlreadyTaken) once marked.
    VerbResult reviewOpened();
    // The tickets of the first order's lesson and the graduation gift with the tutorial's end.
    VerbResult giveLessonTickets();
    VerbResult giveGraduationGift();

    // A visitor caught in the lobby: coins (twice as many in fever time) or, now and then once the
    // tutorial is over, tickets; and the catch counted in the statistics, together.
    struct Catch {
        bool ticket = false;
        double coins = 0;
        int tickets = 0;
    };
    VerbResult catchVisitor(Catch* paid = nullptr);

  private:
    VerbResult payTickets(int tickets);
    DataManager& dm_;
};
