#pragma once

#include <string>

#include "engine/core/EventDispatcher.h"
#include "game/tower/LobbyCharactorLayer.h"
#include "game/tower/LobbyLayer.h"
#include "tests/game/tower/TowerTestBase.h"

namespace lobby_test {

// A booted tower whose lobby row the test sets: every row of the test configuration gets the values given.
class LobbyTest : public lh_test::TowerTestBase {
  protected:
    struct Row {
        int maxCharaCount = 5;
        int time = 120;
        int feverPer = 0;
        int feverTime = 30;
        int ticketPer = 0;
        int ticketCountMax = 2;
        double makeMoney = 10;
    };

    void boot(const Row& row, TutorialType stage = TutorialEnd);
    LobbyLayer* lobby() const;
    int visitors() const { return static_cast<int>(lobby()->getCharactors().size()); }
    int feverVisitors() const;
    // Stops the first `n` visitors at `at` (lobby space), one over the other, and the rest off the street.
    void stack(int n, const engine::Vec2& at);
    // A touch that begins at `from` and moves through each of `through` (lobby space), one move each.
    void swipe(const engine::Vec2& from, std::initializer_list<engine::Vec2> through);
    engine::Vec2 world(const engine::Vec2& lobbyPoint) const;
    LobbyCharactorLayer* spawnFeverVisitor();
    int analyticsCount(const std::string& fragment) const;
    bool played(int seType) const;
};

}  // namespace lobby_test
