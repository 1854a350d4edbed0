/*
 * Boots the tower with the lobby values a test chooses and offers helpers to place, touch and
 * count visitors. boot has to run first, because the helpers that work on visitors reach them
 * through lobby(), which searches cell 0 of the tower table. The analytics and sound helpers
 * search what has been recorded so far, so they give totals, not changes since an earlier call.
 */
#include "tests/game/tower/lobby/LobbyFixture.h"

#include <algorithm>

#include "game/common/AudioManager.h"
#include "testkit/TestConfig.h"

using namespace engine;

namespace lobby_test {

// A failed assertion in here ends boot but not the test that called it.
void LobbyTest::boot(const Row& row, TutorialType stage) {
    rapidjson::Document doc = lh_test::testConfigDocument();
    for (auto& r : doc["lobby"].GetArray()) {
        r["maxCharaCount"] = row.maxCharaCount;
        r["time"] = row.time;
        r["feverPer"] = row.feverPer;
        r["feverTime"] = row.feverTime;
        r["ticketPer"] = row.ticketPer;
        r["ticketCountMax"] = row.ticketCountMax;
        r["makeMoney"] = row.makeMoney;
    }
    ASSERT_TRUE(dm().perseJsonData(lh_test::toJson(doc)));
    // The configuration and the stage are set before the scene starts, because what it builds
    // depends on them.
    dm().setTutorialType(stage);
    startMainScene();
    ASSERT_NE(lobby(), nullptr);
}

LobbyLayer* LobbyTest::lobby() const {
    TableViewCell* cell = scene_->getTowerTable()->cellAtIndex(0);
    if (!cell) return nullptr;
    for (const auto& child : cell->getChildren())
        if (auto* found = dynamic_cast<LobbyLayer*>(child.get())) return found;
    return nullptr;
}

int LobbyTest::feverVisitors() const {
    const auto& all = lobby()->getCharactors();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const LobbyCharactorLayer* c) {
        return c->getCharaType() == CharaFever;
    }));
}

void LobbyTest::stack(int n, const Vec2& at) {
    int i = 0;
    for (LobbyCharactorLayer* c : lobby()->getCharactors()) {
        // A visitor still running its walk would leave the spot on the next frame.
        c->stopAllActions();
        // The rest wait off the street, out of the finger's way.
        c->setPosition(i++ < n ? at : Vec2{-150, 50});
    }
}

Vec2 LobbyTest::world(const Vec2& lobbyPoint) const {
    return lobby()->convertToWorldSpace(lobbyPoint);
}

void LobbyTest::swipe(const Vec2& from, std::initializer_list<Vec2> through) {
    EventDispatcher* d = director().getEventDispatcher();
    d->dispatchTouchBegan(1, world(from));
    // The touch ends where the last move was, or at `from` when there are no moves.
    Vec2 last = from;
    for (const Vec2& p : through) {
        d->dispatchTouchMoved(1, world(p));
        last = p;
    }
    d->dispatchTouchEnded(1, world(last));
}

LobbyCharactorLayer* LobbyTest::spawnFeverVisitor() {
    // The special visitor walks in when the draw says so; the test row makes the draw certain.
    lobby()->showCharactor();
    // Takes the newest visitor to be last in the list; the list must not be empty.
    return lobby()->getCharactors().back();
}

int LobbyTest::analyticsCount(const std::string& fragment) const {
    int n = 0;
    // Counts matching lines: a line that holds the fragment twice still adds one.
    for (const std::string& line : readLines("analytics.jsonl"))
        n += line.find(fragment) != std::string::npos;
    return n;
}

bool LobbyTest::played(int seType) const {
    // Only the end of each recorded path is compared, so leading folders do not matter. The size
    // check comes first because the unsigned subtraction would wrap for a shorter path.
    const std::string wanted = AudioManager::getSePath(static_cast<AudioManager::SeType>(seType));
    for (const std::string& path : playedSounds())
        if (path.size() >= wanted.size() &&
            path.compare(path.size() - wanted.size(), wanted.size(), wanted) == 0)
            return true;
    return false;
}

}  // namespace lobby_test
