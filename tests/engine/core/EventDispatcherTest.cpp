/*
 * Checks who hears custom events, touches and key releases, in what order, and what happens when
 * listeners or nodes come and go in the middle of a dispatch. The fixture puts a scene on stage
 * before the test body, and the tests hang nodes with listeners on it. Most listeners append short
 * strings to a Log local to the test, which is compared with the expected sequence after
 * dispatching. They hold that log by reference, so nothing may be dispatched to them once it has
 * gone out of scope.
 */
#include <string>
#include <vector>

#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/CoreTestFixture.h"

using namespace engine;

namespace {

// A listener tied to a node hears events only while that node is on the running scene, so a scene
// is started before the test body adds any nodes.
class DispatcherTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = Scene::create();
        director->runWithScene(scene);
    }

    // A 100 x 100 square at (x, y) that claims touches inside it and records what it hears.
    RefPtr<Node> addButton(Node* parent, const std::string& name, float x, float y, int z, bool swallow,
                           std::vector<std::string>& log) {
        auto node = Node::create();
        node->setName(name);
        node->setContentSize({100, 100});
        node->setPosition(x, y);
        parent->addChild(node, z);
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The callback keeps a plain pointer: a RefPtr here would keep the node alive, and the
        // tests that destroy a node would no longer do so. This relies on the listener going away
        // together with its node.
        Node* raw = node.get();
        // Returning true claims the touch, and only a claimer gets the later moved, ended or
        // cancelled calls. The hit test works in the node's own space: for a button at (50, 50) a
        // touch at (75, 75) becomes (25, 25), which is inside. The name is copied, while the log
        // is borrowed from the test.
        listener->onTouchBegan = [raw, name, &log](Touch* t, Event*) {
            const Vec2 p = raw->convertTouchToNodeSpace(t);
            const bool hit = Rect(0, 0, 100, 100).containsPoint(p);
            if (hit) log.push_back(name + ":began");
            return hit;
        };
        listener->onTouchMoved = [name, &log](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [name, &log](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [name, &log](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, raw);
        return node;
    }

    RefPtr<Scene> scene;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(DispatcherTest, ListenerRemovingItselfAndAnotherDuringDispatch) {
    Log log;
    // Declared ahead of the first callback, which captures it by reference and reads it only at
    // dispatch time, when it has been assigned.
    EventListenerCustom* second = nullptr;
    EventListenerCustom* first = dispatcher().addCustomEventListener("MainTimer", [&](EventCustom&) {
        log.push_back("first");
        dispatcher().removeEventListener(first);
        dispatcher().removeEventListener(second);
    });
    second = dispatcher().addCustomEventListener("MainTimer", [&](EventCustom&) { log.push_back("second"); });
    dispatcher().addCustomEventListener("MainTimer", [&](EventCustom&) { log.push_back("third"); });

    // The first dispatch logs "first" and "third": second is removed before its turn and must be
    // skipped although the walk has already begun. The next dispatch finds only third.
    dispatcher().dispatchCustomEvent("MainTimer");
    dispatcher().dispatchCustomEvent("MainTimer");
    EXPECT_EQ(log, (Log{"first", "third", "third"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(DispatcherTest, EventDispatchedFromInsideListenerAndListenerAddedDuringDispatch) {
    Log log;
    dispatcher().addCustomEventListener("cellReload", [&](EventCustom& e) {
        log.push_back(std::string("cellReload ") + e.text);
        dispatcher().addCustomEventListener("cellReload", [&](EventCustom&) { log.push_back("late"); });
        // A nested dispatch of another event runs to its end before the outer one goes on, so its
        // entry comes straight after "cellReload 12".
        dispatcher().dispatchCustomEvent("TopReloadData");
    });
    dispatcher().addCustomEventListener("TopReloadData",
                                        [&](EventCustom&) { log.push_back("TopReloadData"); });

    dispatcher().dispatchCustomEvent("cellReload", "12");
    EXPECT_EQ(log, (Log{"cellReload 12", "TopReloadData"}));  // the late listener waits for the next one
    log.clear();
    // A text payload reached the listener through e.text; a Value payload reaches it through
    // e.value.
    const Value on(true);
    dispatcher().addCustomEventListener("tableTouchEnableListener",
                                        [&](EventCustom& e) { log.push_back(e.value->asString()); });
    dispatcher().dispatchCustomEvent("tableTouchEnableListener", on);
    EXPECT_EQ(log, (Log{"true"}));
}

TEST_F(DispatcherTest, CustomEventOrderFixedNegativeThenSceneGraphFrontFirstThenFixed) {
    Log log;
    auto back = Node::create();
    auto front = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    auto listen = [&](const std::string& tag) {
        return EventListenerCustom::create("e", [&log, tag](EventCustom&) { log.push_back(tag); });
    };
    // The listeners are added in an order unlike the expected one, so the result can come only
    // from the priorities: negative fixed ones, then nodes from front (z 1) to back (z 0), then
    // positive fixed ones.
    dispatcher().addEventListenerWithFixedPriority(listen("fixed+5"), 5);
    dispatcher().addEventListenerWithSceneGraphPriority(listen("back"), back.get());
    dispatcher().addEventListenerWithSceneGraphPriority(listen("front"), front.get());
    dispatcher().addEventListenerWithFixedPriority(listen("fixed-1"), -1);
    // This node is never added to the scene, so its listener stays silent although it is
    // registered.
    auto offStage = Node::create();
    dispatcher().addEventListenerWithSceneGraphPriority(listen("offstage"), offStage.get());
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(log, (Log{"fixed-1", "front", "back", "fixed+5"}));
}

TEST_F(DispatcherTest, SwallowingGoesFrontMostFirstAndSkipsHiddenAncestors) {
    struct Case {
        const char* name;
        bool hidePanel;
        bool frontSwallows;
        Log expected;
    };
    const Case cases[] = {
        {"front swallows", false, true, {"front:began", "front:ended"}},
        {"front passes on", false, false, {"front:began", "back:began", "front:ended", "back:ended"}},
        {"front's ancestor hidden", true, true, {"back:began", "back:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buttons of the previous case write to a log that ended with its loop pass, so they
        // and their listeners must be gone before the next dispatch.
        director->getRunningScene()->removeAllChildren();
        Log log;
        addButton(scene.get(), "back", 0, 0, 0, true, log);
        auto panel = Node::create();
        scene->addChild(panel, 5);
        addButton(panel.get(), "front", 50, 50, 0, c.frontSwallows, log);
        // The panel is hidden and not the button, whose own visible flag stays set. The touch can
        // pass it by only if the ancestors are checked too.
        panel->setVisible(!c.hidePanel);
        dispatcher().dispatchTouchBegan(1, {75, 75});  // inside both squares
        dispatcher().dispatchTouchEnded(1, {75, 75});
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(DispatcherTest, TouchGoesOnlyToClaimersAndClaimerHiddenMidTouchIsCancelled) {
    Log log;
    auto a = addButton(scene.get(), "a", 0, 0, 0, true, log);
    addButton(scene.get(), "b", 300, 0, 0, true, log);
    dispatcher().dispatchTouchBegan(1, {10, 10});
    dispatcher().dispatchTouchMoved(1, {350, 10});  // moving over b does not make b hear it
    dispatcher().dispatchTouchEnded(1, {350, 10});
    EXPECT_EQ(log, (Log{"a:began", "a:moved", "a:ended"}));

    log.clear();
    dispatcher().dispatchTouchBegan(2, {10, 10});
    // The next move finds the claimer hidden and turns into a cancel. That ends the claim, so the
    // ended call that follows reaches nobody.
    a->setVisible(false);
    dispatcher().dispatchTouchMoved(2, {12, 10});
    dispatcher().dispatchTouchEnded(2, {12, 10});
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));
}

TEST_F(DispatcherTest, TouchCarriesLocationsAndDelta) {
    auto listener = EventListenerTouchOneByOne::create();
    Vec2 delta, start, previous;
    // Without a claim in began, the moved callback below would not be called.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        delta = t->getDelta();
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
    };
    dispatcher().addEventListenerWithFixedPriority(listener, -1);
    dispatcher().dispatchTouchBegan(3, {10, 10});
    dispatcher().dispatchTouchMoved(3, {15, 20});
    // Each move overwrites the three values, so the checks see the second one: the delta is (20,
    // 25) - (15, 20) = (5, 5), while the start stays at (10, 10).
    dispatcher().dispatchTouchMoved(3, {20, 25});
    EXPECT_EQ(delta, Vec2(5, 5));
    EXPECT_EQ(previous, Vec2(15, 20));
    EXPECT_EQ(start, Vec2(10, 10));
}

TEST_F(DispatcherTest, BackKeyReachesRunningListenersUntilStopped) {
    Log log;
    auto screen = Node::create();
    scene->addChild(screen, 10);
    auto close = EventListenerKeyboard::create();
    close->onKeyReleased = [&](KeyCode key, Event* e) {
        if (!isBackKey(key)) return;
        log.push_back("close");
        // The screen's listener comes before the fallback, which has a positive fixed priority.
        // Stopping here is what keeps "fallback" out of the log for the first key.
        e->stopPropagation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(close, screen.get());
    auto fallback = EventListenerKeyboard::create();
    fallback->onKeyReleased = [&](KeyCode, Event*) { log.push_back("fallback"); };
    dispatcher().addEventListenerWithFixedPriority(fallback, 1);

    dispatcher().dispatchKeyReleased(KeyCode::Back);
    screen->removeFromParent();  // cleanup takes its listener
    dispatcher().dispatchKeyReleased(KeyCode::Escape);
    EXPECT_EQ(log, (Log{"close", "fallback"}));
}

TEST_F(DispatcherTest, NodeDestroyedTakesItsListenersAndPausedNodeHearsNothing) {
    Log log;
    {
        auto temp = Node::create();
        scene->addChild(temp);
        dispatcher().addEventListenerWithSceneGraphPriority(
            EventListenerCustom::create("e", [&](EventCustom&) { log.push_back("temp"); }), temp.get());
        // Pausing silences the listener without removing it, so the first dispatch logs nothing
        // and the one after resume() logs the single "temp".
        temp->pause();
        dispatcher().dispatchCustomEvent("e");
        temp->resume();
        dispatcher().dispatchCustomEvent("e");
        temp->removeFromParentAndCleanup(false);  // no cleanup: only destruction removes it
        EXPECT_EQ(dispatcher().getListenerCount(), 1u);
    }
    // The block has released the last reference to the node, and its destruction must take the
    // listener along.
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(log, (Log{"temp"}));
}

TEST_F(DispatcherTest, ListenerRemovingItsNodeDuringTouchIsSafe) {
    Log log;
    auto button = addButton(scene.get(), "x", 0, 0, 0, false, log);
    // Lies beneath x at the same place, to show that the touch still travels on after x is
    // destroyed.
    addButton(scene.get(), "under", 0, 0, -1, false, log);
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("killer");
        button->removeFromParent();
        button = nullptr;  // destroys the node while its sibling listener waits in the same dispatch
        return true;
    };
    // Priority -5 puts this ahead of the scene graph listeners, so x is gone before its own
    // listener's turn and "x:began" must not appear.
    dispatcher().addEventListenerWithFixedPriority(listener, -5);
    dispatcher().dispatchTouchBegan(1, {10, 10});
    EXPECT_EQ(log, (Log{"killer", "under:began"}));
}
