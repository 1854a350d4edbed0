/*
 * Runs actions on nodes by stepping the director with chosen frame lengths, then compares
 * position, scale, rotation, opacity or callback counts with what the elapsed time demands.
 * Several tests look at time left over when a step ends inside a frame, which has to flow into the
 * next step or loop. Others cover ease curves, nodes removed or stopped from their own callbacks,
 * nodes that are not on stage, frame animation and cloning.
 */
#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/Actions.h"
#include "tests/engine/core/CoreTestFixture.h"

using namespace engine;

namespace {

// Provides a scene that is already running and one child node in it. Both matter, because the
// actions of a node outside the running scene do not advance.
class ActionTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = Scene::create();
        director->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

// A node whose display frame is a Ref the test can compare, standing in for a sprite.
class FrameNode : public Node {
  public:
    void setDisplayFrame(Ref* frame) override {
        frame_ = RefPtr<Ref>(frame);
        shown.push_back(frame);
    }
    Ref* getDisplayFrame() const override { return frame_.get(); }
    // Every frame set, in order, including repeats. The raw pointers do not keep the frames alive.
    std::vector<Ref*> shown;

  private:
    RefPtr<Ref> frame_;
};

}  // namespace

TEST_F(ActionTest, SequenceOfThreeScaleStepsThenCallFiresOnceAtPointFifteenSeconds) {
    // At 1/60 s each scale step ends on a frame boundary, after three frames. At 1/30 s it takes
    // one and a half, so the rest of the frame has to carry over.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        node->setScale(1.0f);
        int calls = 0;
        double firedAt = -1;
        double now = 0;
        node->runAction(Sequence::create({
            ScaleTo::create(0.05f, 1.2f),
            ScaleTo::create(0.05f, 0.9f),
            ScaleTo::create(0.05f, 1.0f),
            CallFunc::create([&] {
                ++calls;
                firedAt = now;
            }),
        }));
        // Thirty frames last at least 0.5 s, far beyond the 0.15 s needed, so a second call would
        // be noticed.
        for (int i = 0; i < 30; ++i) {
            // Advanced before the step, so that the callback records the time at the end of the
            // frame it fires in.
            now += dt;
            director->step(dt);
        }
        EXPECT_EQ(calls, 1);
        // The frame in which 0.15 s of virtual time is reached: exactly 0.15 at 1/60, 0.1667 at 1/30.
        EXPECT_GE(firedAt, 0.15 - 1e-6);
        EXPECT_LT(firedAt, 0.15 + dt);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, FirstStepAdvancesTimeAndLeftoverCarriesIntoNextStep) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({MoveTo::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 100})}));
    director->step(0.05f);  // first step counts in full
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3);
    director->step(0.1f);  // 0.05 finishes the move, the other 0.05 goes to the next step at once
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
}

TEST_F(ActionTest, RepeatCarriesLeftoverIntoNextLoopAndCountsLoops) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 3));
    // 0.25 s holds two loops of 0.1 s and leaves 0.05 s in the third, which the next step of 0.05
    // s completes.
    director->step(0.25f);  // two loops complete inside one frame
    EXPECT_EQ(calls, 2);
    director->step(0.05f);
    EXPECT_EQ(calls, 3);
    director->step(1.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsPhaseAndSkipsLoopsOfAVeryLongFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    director->step(0.15f);
    EXPECT_EQ(calls, 1);
    director->step(0.05f);  // 0.05 carried + 0.05 = the second loop
    EXPECT_EQ(calls, 2);
    director->step(10.0f);  // a hitch does not replay a hundred loops
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, EaseCurvesAtZeroHalfAndOne) {
    struct Case {
        const char* name;
        RefPtr<ActionEase> ease;
        float atHalf;
    };
    // Builds a new inner action on each call, so no two eases share one.
    auto move = [] { return MoveTo::create(1.0f, {100, 0}); };
    // Expected at half time: ease-in is t^rate, 0.5^2 = 0.25; ease-out is t^(1/rate), about 0.707;
    // in-out is symmetric and gives 0.5 at either rate. Back-in is t^2 * (2.70158t - 1.70158),
    // which gives 0.25 * -0.35079, about -0.088.
    const Case cases[] = {
        {"in rate 2", EaseIn::create(move(), 2.0f), 0.25f},
        {"out rate 2", EaseOut::create(move(), 2.0f), std::sqrt(0.5f)},
        {"in-out rate 2", EaseInOut::create(move(), 2.0f), 0.5f},
        {"in-out rate 3", EaseInOut::create(move(), 3.0f), 0.5f},
        {"back in", EaseBackIn::create(move()), 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.ease->ease(0.0f), 0.0f);
        EXPECT_NEAR(c.ease->ease(0.5f), c.atHalf, 1e-5);
        EXPECT_FLOAT_EQ(c.ease->ease(1.0f), 1.0f);
    }
    // Driving a node: back-in first pulls the node behind its start.
    node->setPosition(0, 0);
    node->runAction(EaseBackIn::create(move()));
    // At t = 0.2 the back-in curve gives 0.04 * (0.5403 - 1.7016), about -0.046, which puts x near
    // -4.6.
    director->step(0.2f);
    EXPECT_LT(node->getPositionX(), 0.0f);
    director->step(0.8f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(ActionTest, RemovingNodeFromInsideItsOwnActionCallbackIsSafeAndStopsTheRest) {
    // A plain pointer for setting up the node once the fixture's reference is gone. It must not be
    // used after the step, because the removal may destroy the node.
    Node* raw = node.get();
    node = nullptr;  // the scene is now the only owner
    int after = 0;
    raw->runAction(Sequence::create({
        DelayTime::create(0.1f),
        CallFuncN::create([](Node* n) { n->removeFromParent(); }),
        CallFunc::create([&] { ++after; }),
    }));
    int timerCalls = 0;
    raw->schedule([&](float) { ++timerCalls; }, 0.0f, "t");
    // The delay ends inside this frame, so the callback behind the removal would be due in the
    // same frame. The sequence has to notice the removal between two of its own steps.
    director->step(0.2f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);  // the sequence stopped with its node
    director->step(0.2f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(timerCalls, 1);  // timers run before actions: once in the first frame, then gone with the node
}

TEST_F(ActionTest, RemoveSelfAndStopAllActionsFromCallback) {
    int after = 0;
    // The stop comes from inside the sequence being run and has to cancel the second callback,
    // although it is due in the same frame.
    node->runAction(Sequence::create(
        {CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    director->step(0.016f);
    EXPECT_EQ(after, 0);

    node->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}));
    director->step(0.1f);
    // The fixture still holds a reference, so the node can be examined after it has left the
    // scene.
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnFadeRotateShowHideAndTags) {
    node->setOpacity(255);
    node->setRotation(350.0f);
    // The parts run side by side: hiding is immediate, the rotation takes 0.1 s and the fade 0.2
    // s. After 0.1 s the fade is therefore half done and the action can still be stopped by its
    // tag.
    auto spawn = Spawn::create({FadeOut::create(0.2f), RotateTo::create(0.1f, 10.0f), Hide::create()});
    spawn->setTag(7);
    node->runAction(spawn);
    EXPECT_EQ(node->getActionByTag(7), spawn.get());
    director->step(0.1f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_NEAR(node->getRotation(), 370.0f, 1e-3);  // the short way: +20, not -340
    // Half of 255 is 127.5, so the tolerance of 1 admits rounding either way.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    director->step(0.1f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);  // stopped where it was

    node->runAction(Sequence::create({Show::create(), FadeIn::create(0.1f), RotateBy::create(0.1f, -10.0f)}));
    // Show takes no time, so the fade and the rotation fill the 0.2 s exactly. The rotation starts
    // from the 370 left above and ends at 360.
    director->step(0.2f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getRotation(), 360.0f, 1e-3);
}

TEST_F(ActionTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    auto offStage = Node::create();
    offStage->runAction(MoveBy::create(0.1f, {10, 0}));
    // Longer than the whole move, yet none of it counts. The action begins with the first step
    // after the node enters.
    director->step(0.2f);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 0.0f);
    scene->addChild(offStage);
    director->step(0.2f);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 10.0f);
}

TEST_F(ActionTest, AnimateShowsFramesInTimeAndRestoresOriginalWhenAsked) {
    auto sprite = create<FrameNode>();
    scene->addChild(sprite);
    RefPtr<Ref> original(new Ref());
    sprite->setDisplayFrame(original.get());
    std::vector<RefPtr<Ref>> frames{RefPtr<Ref>(new Ref()), RefPtr<Ref>(new Ref()), RefPtr<Ref>(new Ref())};
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        sprite->setDisplayFrame(original.get());
        // Cleared after the original frame is set, so that the count below covers only what the
        // animation itself sets.
        sprite->shown.clear();
        // Three frames of 0.1 s last 0.3 s. The steps below reach 0.05, 0.15 and 0.35 s: within
        // the first frame, within the second, and past the end.
        auto animation = Animation::create(frames, 0.1f);
        animation->setRestoreOriginalFrame(restore);
        sprite->runAction(Animate::create(animation));
        director->step(0.05f);
        EXPECT_EQ(sprite->getDisplayFrame(), frames[0].get());
        director->step(0.1f);
        EXPECT_EQ(sprite->getDisplayFrame(), frames[1].get());
        // This one step crosses both the start of the third frame and the end. The third frame has
        // to be set even when the original replaces it at once, which makes four changes instead
        // of three.
        director->step(0.2f);
        EXPECT_EQ(sprite->getDisplayFrame(), restore ? original.get() : frames[2].get());
        EXPECT_EQ(sprite->shown.size(), restore ? 4u : 3u);  // each frame once, then maybe the original
    }
}

TEST_F(ActionTest, CloneRunsTheSameRecipeOnAnotherNode) {
    auto recipe = Sequence::create({MoveBy::create(0.1f, {5, 0}), ScaleBy::create(0.1f, 2.0f)});
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(recipe);
    // The clone is a separate action with its own progress, so both nodes can run the recipe
    // during the same steps.
    other->runAction(recipe->clone());
    director->step(0.3f);
    for (Node* n : {node.get(), other.get()}) {
        EXPECT_FLOAT_EQ(n->getPositionX(), 5.0f);
        EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    }
}
