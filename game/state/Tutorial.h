#pragma once

#include "game/state/TutorialStage.h"
#include "game/state/VerbResult.h"

class DataManager;
class SaveUnit;

// The guided tutorial as one state machine: the stage it is at (saved), the lesson the player is in,
// and what each lesson allows. Screens ask it instead of comparing stage numbers.
//
// Lessons: each stage below the end is one lesson, and one part of the tutorial's script (its parts
// are separated by segment ends). A lesson is always played from its start when the tower opens, so a
// restart or a return from the background resumes the lesson the player was in, with the tower,
// coins and tickets as they were; the lessons take the world as they find it (a delivery that arrived
// while away, a construction that finished).
class Tutorial {
  public:
    explicit Tutorial(DataManager& dm) : dm_(dm) {}

    TutorialType stage() const;
    bool isFinished() const { return stage() == TutorialEnd; }
    // The lesson the player is in, 0…11 (the part of the script to play); 12 once finished.
    int lesson() const;
    static int lessonOf(TutorialType stage);

    // Moves on from `from` to `to`: only forward, and only when the tutorial is at `from` (refused
    // NotNow otherwise, nothing changed). One saved unit; the change is published as change::Tutorial.
    VerbResult moveOn(TutorialType from, TutorialType to);
    // The steps of the game that end a lesson, each a forward move when it is the step the lesson asks
    // for (done), refused NotNow otherwise (nothing changed):
    // a shop bought from the list (the first shop, the second);
    VerbResult shopBought();
    // a built shop opened;
    VerbResult shopOpened();
    // the first stock ordered;
    VerbResult stockOrdered();
    // a delivery arrived (its wait ran out or was skipped with tickets);
    VerbResult deliveryArrived();
    // a delivery put on sale on `floor` (the building record's number) ends the lesson that asked for
    // it; refused NotNow in any other lesson.
    VerbResult stockWentOnSale(int floor);
    // The same steps taken by the game's own verbs (buying, opening, ordering, a ticket skip of a
    // delivery, a sale started), inside the verb's unit: the lesson and the world are saved together,
    // so a kill cannot leave the lesson behind the tower. Whether the lesson moved on (nothing changed
    // otherwise).
    enum class Step { ShopBought, ShopOpened, StockOrdered, DeliveryArrived, StockWentOnSale };
    bool takeStep(SaveUnit& unit, Step step, int floor);

    // When the tower opens (a launch, a return from the background): a lesson whose step the world has
    // already taken meanwhile (the delivery it waits for arrived, the stock it asks to put on sale is
    // selling) moves on, so its finger never points at something that is no longer there. Done when
    // nothing needed to move.
    VerbResult catchUpWithTheTower();

    // --- What a lesson allows

    // A tap on the tower's cell (0 the lobby, 1 the floor above, …) may act now: each lesson lets only
    // its own cell through.
    bool mayTapCell(int cell) const;
    // The shop list's row (0-based) the lesson's finger points at; -1 for none.
    int shopTypeRowPointedAt() const;
    // A lesson pays for what it asks the player to build, order or skip.
    bool paysForThePlayer() const { return !isFinished(); }
    // The shop list may be closed without building (not while the first shop is being chosen).
    bool mayCloseTheShopList() const { return stage() != TutorialFresh; }
    // The shop-type row (0-based) may be chosen now; the second purchase is the second type.
    bool mayChooseShopType(int index) const { return stage() != TutorialFirstSale || index == 1; }
    // The first shop's construction is the lesson's short one and cannot be skipped.
    bool isFirstConstruction() const { return stage() <= TutorialStarted; }
    bool mayUseTheRoof() const { return isFinished(); }
    // Visitors bring tickets now and then, and fever visitors come by chance, only after the tutorial.
    bool visitorsComeByChance() const { return isFinished(); }
    // Visitors walk into the lobby: from the catching lesson on.
    bool visitorsWalkIn() const {
        const TutorialType now = stage();
        return now == TutorialSecondSale || now == TutorialVisitorCaught || now == TutorialEnd;
    }
    // The lesson after the first shop's opening: its first order.
    bool isFirstOrderLesson() const { return stage() == TutorialFirstShopOpened; }
    // The catching lesson: a visitor caught ends it.
    bool isCatchingLesson() const { return stage() == TutorialSecondSale; }
    // The fever lesson: a fever visitor walks in at once, and the fever's end ends the lesson.
    bool isFeverLesson() const { return stage() == TutorialVisitorCaught; }

    // What the lesson's finger points at.
    enum class Target {
        Nothing,
        SecondFloor,       // the first shop's floor: build it, open it, order its stock
        ThirdFloor,        // the second shop's floor: build it, order its stock
        ConstructionSkip,  // the second shop's ticket button
        DeliverySkip,      // the ordered stock's ticket button
        StockOnSale,       // the delivered stock, put on sale
        LobbyVisitor,      // a visitor to catch
        FeverVisitor,      // the fever visitor
    };
    Target pointsAt() const;

    // The building records of the lessons' two shops.
    static constexpr int kFirstShopFloor = 1;
    static constexpr int kSecondShopFloor = 2;

  private:
    // The stage `step` on `floor` leads to from the stage the tutorial is at; the stage itself when
    // the lesson does not ask for it.
    TutorialType afterStep(Step step, int floor) const;
    VerbResult stepAlone(Step step, int floor);

    DataManager& dm_;
};
