// lanternhill-demo: a small scene built from the engine core alone, stepped headless on virtual time.
// It prints the node tree and what each node is doing once per virtual second. Pixels come from the
// renderer; this tool shows that the tree, the timers and the actions move as they should.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/Actions.h"

using namespace engine;

namespace {

RefPtr<Node> makeBox(const char* name, const Color3B& color, const Vec2& position, float size) {
    auto box = Node::create();
    box->setName(name);
    box->setColor(color);
    box->setContentSize({size, size});
    // Anchored at its middle, so position is the box's centre and scaling and turning leave that
    // centre in place.
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(position);
    return box;
}

// The lantern's timer keeps a reference to lanternTicks, so the counter must outlive the scene.
RefPtr<Scene> buildScene(int& lanternTicks) {
    auto scene = Scene::create();
    scene->setName("DemoScene");

    auto lantern = makeBox("lantern", {230, 80, 40}, {320, 900}, 80);
    // One pulse lasts 1 s: half a second up to 1.2, half a second back to 1.0, each eased at both
    // ends.
    lantern->runAction(RepeatForever::create(Sequence::create({
        EaseInOut::create(ScaleTo::create(0.5f, 1.2f), 2.0f),
        EaseInOut::create(ScaleTo::create(0.5f, 1.0f), 2.0f),
    })));
    lantern->schedule([&lanternTicks](float) { ++lanternTicks; }, 1.0f, "glow");
    scene->addChild(lantern, 2);

    auto visitor = makeBox("visitor", {90, 160, 230}, {-40, 200}, 60);
    // The walk covers 720 units in 2 s, 360 a second. The callback precedes RemoveSelf so that it
    // reports while the visitor is still in the tree; afterwards the visitor is missing from the
    // printout.
    auto walk = Sequence::create({
        MoveTo::create(2.0f, {680, 200}),
        CallFuncN::create(
            [](Node* n) { std::printf("  [call] %s reached the far side\n", n->getName().c_str()); }),
        RemoveSelf::create(),
    });
    walk->setTag(1);
    visitor->runAction(walk);
    scene->addChild(visitor, 1);

    auto sign = makeBox("signboard", {250, 210, 90}, {320, 560}, 120);
    // Starts unseen, so that the fade-in after the delay has something to show.
    sign->setOpacity(0);
    // Takes 0.5 + 1.0 + 4 x 0.25 = 2.5 s and ends turned by 40 degrees, within the default run of
    // 3 s.
    sign->runAction(Sequence::create(
        {DelayTime::create(0.5f), FadeIn::create(1.0f), Repeat::create(RotateBy::create(0.25f, 10.0f), 4)}));
    auto label = makeBox("signText", {255, 255, 255}, {60, 60}, 40);
    sign->addChild(label);
    // Lets the label fade with its parent, although it has no action of its own.
    sign->setCascadeOpacityEnabled(true);
    scene->addChild(sign, 0);
    return scene;
}

void printTree(const Node* node, int depth) {
    const Vec2& p = node->getPosition();
    const Color3B& c = node->getColor();
    // The empty string padded to depth * 2 makes the indent. Displayed opacity is printed rather
    // than the node's own, so that a parent's fade shows on its children.
    std::printf("%*s- %s pos=(%.1f, %.1f) scale=%.3f rot=%.1f opacity=%u rgb=(%u,%u,%u) z=%d actions=%zu%s\n",
                depth * 2, "", node->getName().empty() ? "(node)" : node->getName().c_str(), p.x, p.y,
                node->getScale(), node->getRotation(), node->getDisplayedOpacity(), c.r, c.g, c.b,
                node->getLocalZOrder(), node->getNumberOfRunningActions(),
                node->isVisible() ? "" : " hidden");
    for (const auto& child : node->getChildren()) printTree(child.get(), depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            // end still at the start of the word means that no number was found.
            if (end == argv[i] || seconds < 0.0 || seconds > 3600.0) {
                std::fprintf(stderr, "lanternhill-demo: --seconds wants a number from 0 to 3600\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: lanternhill-demo [--seconds N]\n");
            return 2;
        }
    }

    // Installed before the director is first used, so that the run is on virtual time from the
    // start.
    setClock(std::make_unique<VirtualClock>());
    Director* director = Director::getInstance();
    director->setFrameSize(1080, 1920);
    int lanternTicks = 0;
    director->runWithScene(buildScene(lanternTicks));

    const Size visible = director->getVisibleSize();
    std::printf("visible size %.0f x %.1f, stepping %.2f s at 60 fps\n", visible.width, visible.height,
                seconds);
    const float dt = 1.0f / 60.0f;
    // Adds a half to round to the nearest frame: 1.01 s is 60.6 frames and gives 61, where plain
    // truncation would give 60. 0 s gives no frames and no report.
    const long frames = static_cast<long>(seconds * 60.0 + 0.5);
    for (long f = 1; f <= frames; ++f) {
        director->mainLoop(dt);
        // The second test reports a run that ends between whole seconds: 2.5 s is 150 frames,
        // printed at 60, 120 and 150.
        if (f % 60 == 0 || f == frames) {
            std::printf("t=%.2f s, frame %ld, lantern timer fired %d times\n", director->getTotalTime(), f,
                        lanternTicks);
            printTree(director->getRunningScene(), 1);
        }
    }
    // The director goes while lanternTicks is still in scope, since the scene's timer refers to
    // it.
    Director::resetInstance();
    return 0;
}
