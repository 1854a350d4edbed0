/*
 * Checks the node tree: drawing order, coordinate conversion, cascading opacity and colour,
 * lookup, stage hooks, and timers tied to a node's life. Two Node subclasses write to a vector
 * owned by the test, so hook and draw calls can be compared as plain sequences. Tests that depend
 * on being on stage run a scene through the director, and the timer tests move time on with
 * director->step(). The others work on loose nodes.
 */
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/CoreTestFixture.h"

using namespace engine;

namespace {

using NodeTest = CoreTest;

// Records the stage hooks it receives.
class HookNode : public Node {
  public:
    using Node::init;
    // An init with other parameters hides the base overloads, which is why they are brought back
    // with a using declaration.
    bool init(std::string tag, std::vector<std::string>* log) {
        tag_ = std::move(tag);
        log_ = log;
        return true;
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(tag_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(tag_ + ":didFinish");
    }
    // Logged as "willExit": it reaches the whole subtree before the first onExit does.
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        log_->push_back(tag_ + ":willExit");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(tag_ + ":exit");
    }

  private:
    std::string tag_;
    // Borrowed from the test. It must outlive the node, because the exit hooks write to it as
    // well.
    std::vector<std::string>* log_ = nullptr;
};

// Records the order in which nodes are drawn.
class DrawOrderNode : public Node {
  public:
    using Node::init;
    bool init(std::string tag, std::vector<std::string>* log) {
        setName(std::move(tag));
        log_ = log;
        return true;
    }
    // Called during visit(); it notes the name and leaves both arguments untouched.
    void draw(Renderer&, const AffineTransform&) override { log_->push_back(getName()); }

  private:
    std::vector<std::string>* log_ = nullptr;
};

Renderer& noRenderer() {
    return *reinterpret_cast<Renderer*>(alignof(std::max_align_t));
}

}  // namespace

TEST_F(NodeTest, ZOrderTiesKeepInsertionOrderAndDrawingOrderPutsNegativesFirst) {
    std::vector<std::string> drawn;
    auto root = create<DrawOrderNode>("root", &drawn);
    for (auto [name, z] : {std::pair{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}, {"f", 0}}) {
        root->addChild(create<DrawOrderNode>(name, &drawn), z);
    }
    root->reorderChild(root->getChildByName("a"), 0);  // a re-joins its z at the back of the ties
    // Drawing never dereferences the renderer in core nodes.
    root->visit(noRenderer(), AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "e", "root", "c", "f", "a", "d"}));

    drawn.clear();
    root->getChildByName("d")->setVisible(false);
    // Going from z -1 to 1 moves b from before the root to behind all the z 0 children, so it is
    // now drawn last, d being hidden.
    root->getChildByName("b")->setLocalZOrder(1);
    root->visit(noRenderer(), AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"e", "root", "c", "f", "a", "b"}));
}

TEST_F(NodeTest, NodeSpaceRoundTripWithAnchorScaleRotation) {
    auto parent = Node::create();
    parent->setPosition(320, 568);
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    // Unequal scales on a rotated parent, together with the child's own rotation, give a skewed
    // transform. The way back must therefore invert the full matrix; undoing position, angle and
    // scale one at a time for the combined result would not do.
    parent->setScale(2.0f, 0.5f);
    parent->setRotation(30.0f);
    auto child = Node::create();
    child->setContentSize({40, 40});
    child->setAnchorPoint({1.0f, 0.0f});
    child->setPosition(10, 20);
    child->setRotation(-75.0f);
    child->setScale(1.5f);
    parent->addChild(child);

    // The last point lies outside the child's 40 x 40 area, as conversion must not depend on the
    // content size.
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 40}, Vec2{-13.5f, 7.25f}}) {
        const Vec2 world = child->convertToWorldSpace(p);
        EXPECT_TRUE(child->convertToNodeSpace(world).fuzzyEquals(p, 1e-3f));
    }
    // The anchor lands on the position; without rotation a point moves by its scaled offset.
    auto plain = Node::create();
    plain->setContentSize({100, 50});
    plain->setAnchorPoint({0.5f, 0.5f});
    plain->setPosition(200, 300);
    plain->setScale(2.0f);
    // The anchor is at (100 * 0.5, 50 * 0.5) = (50, 25) in node space. The origin is (-50, -25)
    // from it, doubled by the scale to (-100, -50), which puts it at (100, 250).
    EXPECT_TRUE(plain->convertToWorldSpace({50, 25}).fuzzyEquals({200, 300}, 1e-4f));
    EXPECT_TRUE(plain->convertToWorldSpace({0, 0}).fuzzyEquals({100, 250}, 1e-4f));
    // The AR variant measures from the anchor and not from the lower left corner, so the node's
    // position maps to zero.
    EXPECT_TRUE(plain->convertToNodeSpaceAR({200, 300}).fuzzyEquals({0, 0}, 1e-4f));
    EXPECT_EQ(plain->getBoundingBox(), Rect(100, 250, 200, 100));
    // Clockwise rotation with Y up: the right-hand point of a centred node goes downward.
    plain->setScale(1.0f);
    plain->setRotation(90.0f);
    // The point is (50, 0) from the anchor. A clockwise quarter turn makes that (0, -50), hence
    // (200, 300 - 50).
    EXPECT_TRUE(plain->convertToWorldSpace({100, 25}).fuzzyEquals({200, 250}, 1e-3f));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    // Displayed opacity is the product of both: 128 * 128 / 255 = 64.25, kept as 64. The child's
    // own value stays 128, so nothing is lost when the cascade ends.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Worked out per channel: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 * 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    // Without a parent the displayed values must fall back to the child's own at once.
    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, LookupByNameAndTagDirectAndRecursive) {
    auto root = Node::create();
    auto panel = Node::create();
    auto button = Node::create();
    root->addChild(panel, 0, "baseNode");
    panel->addChild(button, 0, 42);
    button->setName("Button_ok");
    EXPECT_EQ(root->getChildByName("baseNode"), panel.get());
    // getChildByName looks at direct children only; the button is a grandchild, which the
    // recursive lookups below do find.
    EXPECT_EQ(root->getChildByName("Button_ok"), nullptr);
    EXPECT_EQ(root->findChildByName("Button_ok"), button.get());
    EXPECT_EQ(Node::seekByName(root.get(), "Button_ok"), button.get());
    EXPECT_EQ(panel->getChildByTag(42), button.get());
    EXPECT_EQ(root->getChildByTag(42), nullptr);
}

TEST_F(NodeTest, StageHooksCascadeInOrder) {
    // Each hook logs after the base call, so children report before their parent.
    std::vector<std::string> log;
    auto scene = Scene::create();
    auto parent = create<HookNode>("parent", &log);
    parent->addChild(create<HookNode>("child", &log));
    scene->addChild(parent);
    director->runWithScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "parent:enter", "child:didFinish",
                                             "parent:didFinish"}));
    log.clear();
    // A child added to a running node enters at once.
    parent->addChild(create<HookNode>("late", &log));
    EXPECT_EQ(log, (std::vector<std::string>{"late:enter", "late:didFinish"}));
    log.clear();
    // Leaving takes two full passes over the subtree: every node hears willExit before the first
    // hears exit.
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"child:willExit", "late:willExit", "parent:willExit",
                                             "child:exit", "late:exit", "parent:exit"}));
    EXPECT_FALSE(parent->isRunning());
    engine::Director::resetInstance();  // while the log still lives
}

TEST_F(NodeTest, NodeDestroyedTakesItsTimersAndActionsAndRemovalInTimerIsSafe) {
    auto scene = Scene::create();
    director->runWithScene(scene);
    int ticks = 0;
    engine::TargetId id = 0;
    {
        auto node = Node::create();
        // Read now, because the scheduler is asked about this id after the node is gone.
        id = node->targetId();
        scene->addChild(node);
        node->schedule([&](float) { ++ticks; }, 0.0f, "tick");
        node->scheduleOnce(
            [&](float) {
                // Removing itself (and with it its last owner) from inside its own timer.
                node->removeFromParent();
                // The parent's reference went with the line above, so this drops the last one and
                // destroys the node while its timer is still running the callback. The callback
                // holds the local variable by reference, so the step has to happen inside this
                // block.
                node = nullptr;
            },
            0.05f, "bye");
        director->step(0.1f);
    }
    // The tick timer has interval 0 and fires on each step. It ran once in the first step and must
    // not run again after the node's death.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(scheduler().isScheduled("tick", id));
    director->step(0.1f);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, TimersOfNodeOffStageWaitAndScheduleUpdateCallsUpdate) {
    struct Ticker : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto scene = Scene::create();
    director->runWithScene(scene);
    auto ticker = create<Ticker>();
    int fired = 0;
    ticker->scheduleUpdate();
    ticker->scheduleOnce([&](float) { ++fired; }, 0.0f, "once");
    // Off stage neither the update nor the timer runs, even with a delay of 0. Both wait until the
    // node joins the running scene.
    director->step(0.1f);
    EXPECT_EQ(ticker->updates, 0);
    EXPECT_EQ(fired, 0);
    scene->addChild(ticker);
    director->step(0.1f);
    EXPECT_EQ(ticker->updates, 1);
    EXPECT_EQ(fired, 1);
    ticker->pause();
    director->step(0.1f);
    EXPECT_EQ(ticker->updates, 1);
}
