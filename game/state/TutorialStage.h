#pragma once

// The tutorial stage; it only moves forward (except through the full reset). 99 = finished.
enum TutorialType : int {
    TutorialFresh = 0,
    TutorialStarted = 1,
    TutorialFirstShopOpened = 2,
    TutorialFirstOrder = 3,
    TutorialFirstArrival = 4,
    TutorialFirstSale = 5,
    TutorialSecondShopBuilt = 6,
    TutorialSecondShopOpened = 7,
    TutorialSecondArrival = 8,
    TutorialSecondSale = 9,
    TutorialVisitorCaught = 10,
    TutorialFeverEnded = 11,
    TutorialEnd = 99,
};
