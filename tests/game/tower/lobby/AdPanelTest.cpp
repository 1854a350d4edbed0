/*
 * Covers the advertising parts of the lobby: the panel with its two buttons and icon ad, and the
 * full-width wall. Each test boots the lobby through the shared fixture, finds nodes by name under
 * the scene, and then changes a setting, taps or navigates. What the panel holds is decided while
 * the lobby boots, so ad visibility has to be set before that. The visibility flag lives in a
 * singleton and is put back after the tests that change it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/WebView.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/HouseAdPages.h"
#include "game/services/AppConfig.h"
#include "game/services/GameEvents.h"
#include "game/tower/AdWallView.h"
#include "game/text/Texts.h"
#include "game/tower/ShopLayer.h"
#include "tests/game/tower/lobby/LobbyFixture.h"

using namespace engine;

namespace lobby_test {
namespace {

class AdPanelTest : public LobbyTest {
  protected:
    // Looks the panel up afresh on every call and gives null while there is none, so a test never
    // holds on to a panel that has been replaced.
    Node* panel() const { return scene_->getChildByName("adPanel"); }
};

TEST_F(AdPanelTest, ThePanelWaitsForTheTutorialsEnd) {
    boot({}, TutorialSecondSale);
    EXPECT_EQ(panel(), nullptr);
    dm().setTutorialType(TutorialEnd);
    // The first call after the tutorial's end builds the panel. The second call below must find it
    // and add nothing.
    scene_->showLayerAd();
    ASSERT_NE(panel(), nullptr);
    scene_->showLayerAd();
    int panels = 0;
    for (const auto& child : scene_->getChildren()) panels += child->getName() == "adPanel";
    EXPECT_EQ(panels, 1) << "built once";
}

// The parameter says whether ads are shown, and each test here runs once with either value.
class AdPanelKindTest : public AdPanelTest, public ::testing::WithParamInterface<bool> {
  protected:
    void TearDown() override {
        // Puts the shared flag back to shown, since later tests such as the language one expect an
        // icon ad after booting.
        AdManager::getInstance()->setAdVisible(true);
        AdPanelTest::TearDown();
    }
};

TEST_P(AdPanelKindTest, WithAdsTheIconAdSitsAboveTheButtonsElseOnlyTheButtons) {
    const bool ads = GetParam();
    // Must come before boot, which builds the panel.
    AdManager::getInstance()->setAdVisible(ads);
    boot({});
    ASSERT_NE(panel(), nullptr);
    EXPECT_NE(panel()->findChildByName("Button_1"), nullptr);
    EXPECT_NE(panel()->findChildByName("Button_2"), nullptr);
    auto* icon = panel()->findChildByName<ui::WebView>("iconAdView");
    // With ads off the view must not exist at all, and the block below is then skipped.
    EXPECT_EQ(icon != nullptr, ads);
    if (icon) {
        EXPECT_EQ(icon->getURL(), AppConfig::getIconAdURL());
        EXPECT_NE(icon->getURL().find("/gr_ads/icon_ads/sorano_lanternhill/mainicon.html"),
                  std::string::npos);
        // The icon ad hides while another view is on top.
        scene_->openIsOtherViewMode(true);
        EXPECT_FALSE(icon->isVisible());
        scene_->openIsOtherViewMode(false);
        EXPECT_TRUE(icon->isVisible());
    }
    // Both panels hang below the header's touch guard, so their buttons take taps.
    Node* button = panel()->findChildByName("Button_1");
    // The box is in the coordinates of the button's parent, so the parent has to convert it to
    // world space.
    const Rect box = button->getBoundingBox();
    const Vec2 top = button->getParent()->convertToWorldSpace({box.getMidX(), box.getMaxY()});
    // World y grows upwards, so the button's top edge must lie more than 211 below the top. In a
    // scene 1136 high that means under 925.
    EXPECT_LT(top.y, scene_->getContentSize().height - 211);
}

INSTANTIATE_TEST_SUITE_P(AdsShownOrNot, AdPanelKindTest, ::testing::Bool());

// The icon ad shows the page of the language in use, after a change of language too.
TEST_F(AdPanelTest, TheIconAdFollowsAChangeOfLanguage) {
    boot({});
    auto* icon = panel()->findChildByName<ui::WebView>("iconAdView");
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(Texts::use(Language::English));
    // The pointer is the one fetched before the switch, so the existing view must have changed its
    // own address and not been rebuilt.
    EXPECT_EQ(icon->getURL(), HouseAdPages::inLanguage(AppConfig::getIconAdURL(), Language::English));
    // Without this the line above would also pass if both languages shared one address.
    EXPECT_NE(icon->getURL(), AppConfig::getIconAdURL());
    ASSERT_TRUE(Texts::use(Language::Japanese));
    EXPECT_EQ(icon->getURL(), AppConfig::getIconAdURL());
}

// The tower scrolls beneath the panel, so a floor's button or name beside it in the same column would
// pass under it: the panel keeps right of every one, whatever the floor is doing.
TEST_F(AdPanelTest, NoFloorsButtonOrNameSharesThePanelsColumn) {
    boot({});
    growTo(5);
    // The four floors are put in different states because each state shows its own buttons and
    // labels.
    writeFloor(2, Izakaya, Building);
    writeFloor(3, Izakaya, LevelingUp);
    writeFloor(4, Izakaya, Selling);
    writeFloor(5, Izakaya, OrderArrived);
    // The floors were written after boot, so the scene is started again to draw them from their
    // records.
    startMainScene();
    frames(2);
    ASSERT_NE(panel(), nullptr);
    // Brings the panel's box into world space through its parent. The nodes below start from a box
    // at their own origin and use their own transform, so both ends compare in the same space.
    const Rect box = panel()->getParent()->getNodeToWorldTransform().apply(panel()->getBoundingBox());
    EXPECT_LE(box.getMaxX(), scene_->getContentSize().width);
    int seen = 0;
    // Walks the whole scene with a stack of nodes still to visit instead of recursion.
    std::vector<Node*> stack{scene_};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        // Leaves before the children are pushed, so everything below a hidden node is passed over
        // too.
        if (!node->isVisible()) continue;
        for (const auto& child : node->getChildren()) stack.push_back(child.get());
        bool inCell = false;
        // Climbs from the parent until a floor cell or the root is reached. Buttons and labels
        // outside the cells, the panel's own among them, are not measured.
        for (Node* p = node->getParent(); p && !inCell; p = p->getParent()) inCell = dynamic_cast<ShopLayer*>(p) != nullptr;
        if (!inCell || !(dynamic_cast<ui::Button*>(node) || dynamic_cast<Label*>(node))) continue;
        const Size s = node->getContentSize();
        const Rect at = node->getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height});
        ++seen;
        EXPECT_LT(at.getMaxX(), box.getMinX()) << node->getName() << " reaches x " << at.getMaxX();
    }
    // Guards against an empty pass: had the walk found no nodes, the comparisons above would never
    // have run.
    EXPECT_GT(seen, 8) << "the floors' buttons and names were found";
}

TEST_F(AdPanelTest, TheIconAdsCloseMarkLeavesThePanelWithItsButtons) {
    boot({});
    ASSERT_NE(panel(), nullptr);
    auto* close = panel()->findChildByName("Button_iconAdClose");
    ASSERT_NE(close, nullptr);
    const Rect box = close->getBoundingBox();
    // Taps the centre of the close mark, converted from its parent's coordinates as getBoundingBox
    // gives them.
    tapAt(close->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    frames(2);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->findChildByName("iconAdView"), nullptr);
    EXPECT_NE(panel()->findChildByName("Button_1"), nullptr);
    EXPECT_NE(panel()->findChildByName("Button_2"), nullptr);
    // The scene no longer holds the closed view: other views come and go without it.
    scene_->openIsOtherViewMode(true);
    scene_->openIsOtherViewMode(false);
    int panels = 0;
    for (const auto& child : scene_->getChildren()) panels += child->getName() == "adPanel";
    EXPECT_EQ(panels, 1);
}

TEST_F(AdPanelTest, TheWallLeavesOnlyOnItsCloseAddress) {
    boot({});
    scene_->showAppWebWall();
    auto* wall = scene_->getChildByName<AdWallView>("adWallView");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getLocalZOrder(), 100);
    EXPECT_EQ(wall->getURL(), std::string(AppConfig::getAdWallServerURL()) +
                                  "/v2h/wall?ak=" + AppConfig::getAppProWallAndroidID() + "&os=ios");
    EXPECT_EQ(wall->getContentSize().width, scene_->getContentSize().width);

    // Other addresses of our scheme do not close it; the close address does.
    wall->navigate("lanternhillwall://open");
    EXPECT_NE(scene_->getChildByName("adWallView"), nullptr);
    wall->navigate(AdWallView::kCloseURL);
    // Searched for by name, because the wall pointer must not be used once the wall has left the
    // scene.
    EXPECT_EQ(scene_->getChildByName("adWallView"), nullptr);
}

}  // namespace
}  // namespace lobby_test
