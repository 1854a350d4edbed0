/*
 * Opens the zoom view from the main scene's own button handler on towers of chosen heights and
 * checks what the player sees and gets there. The view fades in and zooms out from ten times its
 * size, and only then does it accept a share, so most tests wait that out before they touch
 * anything. Sharing leads from the screenshot file through the prompt to the reported post and the
 * tickets, which depend on the game clock. The last tests close the view again and look closer at
 * a very high tower with real touches.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/ShareUtils.h"
#include "game/tower/InfoBarLayer.h"
#include "game/tower/ZoomScene.h"
#include "tests/game/tower/TowerPagesFixture.h"

using namespace engine;

namespace {

// Fixture that reaches the view the way the game does, through MainScene. The helpers read the
// picture's parts by node name from the tower layer, and the prompt and alerts by path through the
// driver.
class ZoomSceneTest : public lh_test::TowerPagesFixture {
  protected:
    void SetUp() override {
        TowerPagesFixture::SetUp();
    }
    ZoomScene* openZoom(int floors) {
        growTo(floors);
        // A scene that is already running is kept, so a test may set it up itself or open the view
        // several times at different heights.
        if (!scene_) startMainScene();
        press(&MainScene::zoomCallback);
        ZoomScene* zoom = screen<ZoomScene>();
        // Not fatal, since the function returns a value: a null is passed on, and the callers
        // check it.
        EXPECT_NE(zoom, nullptr);
        return zoom;
    }
    // Past the fade-in and the zoom-out.
    ZoomScene* openReadyZoom(int floors) {
        ZoomScene* zoom = openZoom(floors);
        // At about 2.3 s a share is still refused and at about 2.6 s it is accepted, so 2.7 s is
        // just past the end of the zoom-out. A longer animation needs a longer wait here.
        seconds(2.7f);
        EXPECT_TRUE(zoom && zoom->isShareReady());
        return zoom;
    }
    Sprite* picture(ZoomScene* zoom, const char* name) {
        return zoom->getTowerLayer()->getChildByName<Sprite>(name);
    }
    // Compares the frame object with the one in the cache, which tells the shop pictures apart
    // without reading any pixels.
    static bool showsFrame(Sprite* sprite, const char* frame) {
        return sprite &&
               sprite->getSpriteFrame() == SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
    }
    std::string screenshotPath() const { return writableDir() + ZoomScene::kScreenshotFile; }
    std::string promptText() const { return textOf("shareAlert/txt_alert"); }
    int zoomReward() { return dm().getGiveTicketCountZoomShare(); }
    // Reports the end of a post directly, so no social network takes part, and runs a frame for
    // the prompt and the reward to follow.
    void finishPost(ShareUtils::ShareType network) {
        ShareUtils::shareEnd(network);
        frames(1);
    }
    void dismissAlert() {
        // The extra time lets the alert go before the next tap or count.
        tap("baseNode/Button_ok");
        seconds(0.3f);
    }
};

// backdropFor needs no scene, so the table can try many heights cheaply. Several rows are
// neighbours on the two sides of a step: 10 floors give the first city at 1.0 with the tower at
// 0.5, 11 floors the second city at 1.5 with the tower at 0.3.
TEST_F(ZoomSceneTest, TheCityAndTheTowersScaleFollowTheHeight) {
    const struct {
        int floors;
        const char* file;
        float scale, towerScale;
    } edges[] = {{5, "zoomBg_01.png", 1.2f, 0.5f},   {6, "zoomBg_01.png", 1.0f, 0.5f},
                 {10, "zoomBg_01.png", 1.0f, 0.5f},  {11, "zoomBg_02.png", 1.5f, 0.3f},
                 {16, "zoomBg_02.png", 1.5f, 0.3f},  {17, "zoomBg_02.png", 1.3f, 0.3f},
                 {21, "zoomBg_03.png", 1.6f, 0.25f}, {28, "zoomBg_03.png", 1.1f, 0.15f},
                 {46, "zoomBg_03.png", 1.0f, 0.11f}, {61, "zoomBg_03.png", 1.0f, 0.09f},
                 {80, "zoomBg_03.png", 1.0f, 0.09f}, {81, "zoomBg_03.png", 1.0f, 0.078f},
                 {99, "zoomBg_03.png", 1.0f, 0.078f}};
    for (const auto& e : edges) {
        const ZoomScene::Backdrop b = ZoomScene::backdropFor(e.floors);
        EXPECT_STREQ(b.file, e.file) << e.floors;
        EXPECT_FLOAT_EQ(b.scale, e.scale) << e.floors;
        EXPECT_FLOAT_EQ(b.towerScale, e.towerScale) << e.floors;
    }

    // The built views of the two heights the player meets first.
    const struct {
        int floors;
        const char* file;
        Vec2 position;
        float scale, towerScale;
    } views[] = {{5, "zoomBg_01.png", {0, 0}, 1.2f, 0.5f}, {11, "zoomBg_02.png", {-130, 0}, 1.5f, 0.3f}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.floors);
        // There is no need to wait for the zoom-out: getScale() and getPosition() are the nodes'
        // own values, which the tenfold scale of the layer above them does not change.
        ZoomScene* zoom = openZoom(v.floors);
        ASSERT_NE(zoom, nullptr);
        Sprite* city = picture(zoom, "zoomBg");
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(city->getTexture(), TextureCache::getInstance().addImage(v.file));
        EXPECT_EQ(city->getPosition(), v.position);
        EXPECT_FLOAT_EQ(city->getScale(), v.scale);
        EXPECT_FLOAT_EQ(picture(zoom, "lobby")->getScale(), v.towerScale);
        EXPECT_FLOAT_EQ(picture(zoom, "roof")->getScale(), v.towerScale);
        // Taken out at once instead of closed with its fade, so that the next round's search finds
        // the new view and not this one.
        scene_->removeChild(zoom);
    }
}

TEST_F(ZoomSceneTest, EachFloorShowsItsShopAndTheStoreysStandOnEachOther) {
    // The shops are changed before the view is opened. openReadyZoom(3) calls growTo(3) again, and
    // the test counts on that leaving floors that already exist as they are.
    growTo(3);
    Shop massage = dm().getBuildShops(2);
    massage.type = Massage;
    massage.level = 1;
    massage.state = Open;
    ASSERT_TRUE(dm().writeShop(massage));
    Shop host = dm().getBuildShops(3);
    host.type = HostClub;
    host.level = 2;
    host.state = Selling;
    host.stockingType = Stocking1;  // a selling shop sells one of its lines
    ASSERT_TRUE(dm().writeShop(host));

    // The ready view is needed here, because the world rectangles below include the layer's scale
    // and would be ten times too large at the start.
    ZoomScene* zoom = openReadyZoom(3);
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(showsFrame(picture(zoom, "floor1"), "00_0_bg_half.png"));
    EXPECT_TRUE(showsFrame(picture(zoom, "floor2"), "03_2_bg_half.png"));
    EXPECT_TRUE(showsFrame(picture(zoom, "floor3"), "10_3_bg_half.png"));

    // Lobby, three floors and the roof, bottom to top: each picture starts where the one below ends,
    // all centred on the screen, the lobby on the bottom of the view.
    const char* order[] = {"lobby", "floor1", "floor2", "floor3", "roof"};
    // Carries the top edge of one storey to the next. The lobby has nothing below it and is
    // compared with 100, the height of the layer itself.
    float below = 0;
    for (const char* name : order) {
        const Rect box = node_query::worldRect(*picture(zoom, name));
        EXPECT_NEAR(box.getMinY(), name == order[0] ? 100.0f : below, 0.01f) << name;
        EXPECT_NEAR(box.getMidX(), 320.0f, 0.01f) << name;
        below = box.getMaxY();
    }
    // The lobby is 112 high, a floor 130 and the roof 368, all at half size: the edges run 100,
    // 156, 221, 286, 351 and 535.
    EXPECT_NEAR(below, 100 + (112 + 3 * 130 + 368) * 0.5f, 0.01f);
}

TEST_F(ZoomSceneTest, TheTowerZoomsOutFromTenTimesAndSharingWaitsForIt) {
    ZoomScene* zoom = openZoom(5);
    ASSERT_NE(zoom, nullptr);
    EXPECT_NEAR(zoom->getTowerLayer()->getScale(), 10.0f, 0.01f);
    // The fade takes half a second for 255 steps, so below 60 means that hardly more than a tenth
    // of a second has passed.
    EXPECT_LT(zoom->getOpacity(), 60);

    seconds(1.0f);
    EXPECT_EQ(zoom->getOpacity(), 255) << "faded in over half a second";
    // The first of two early shares: the view is fully faded in but the tower is still zooming
    // out, so opacity alone must not open the way to sharing.
    tap("Button_share");
    seconds(1.2f);  // 2.3 s since the view opened
    EXPECT_FALSE(zoom->isShareReady());
    tap("Button_share");
    seconds(0.3f);
    EXPECT_EQ(driver->find("shareAlert"), nullptr) << "a share during the zoom-out does nothing";
    // Without a file, the refusal must come before the picture is taken, not merely before the
    // prompt is shown.
    EXPECT_FALSE(std::filesystem::exists(screenshotPath()));

    // The 0.3 s just waited carried the zoom-out over its end, so the same button now works
    // without a further wait.
    EXPECT_TRUE(zoom->isShareReady());
    EXPECT_FLOAT_EQ(zoom->getTowerLayer()->getScale(), 1.0f);
    EXPECT_EQ(zoom->getTowerLayer()->getPosition(), (Vec2{0, 100}));
    tap("Button_share");
    seconds(0.3f);
    auto* prompt = dynamic_cast<AlertLayer*>(driver->find("shareAlert"));
    // Fails both when there is no such node and when it is not an AlertLayer, since dynamic_cast
    // gives null in either case.
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getShareImagePath(), screenshotPath()) << "the post carries the picture";
    EXPECT_TRUE(std::filesystem::exists(screenshotPath()));
    // The order matters: the main scene reports itself, then the button press, then the new view.
    EXPECT_EQ(analytics().front(), "screen:MainScene");
    EXPECT_EQ(analytics()[1], "Main/Zoom/Open");
    EXPECT_EQ(analytics()[2], "screen:ZoomScene");
}

TEST_F(ZoomSceneTest, TheScreenshotIsAPngOfTheTowerWithoutItsButtons) {
    ZoomScene* zoom = openReadyZoom(5);
    ASSERT_NE(zoom, nullptr);
    // A reference picture of the same view with its buttons, taken before the share, so that
    // single pixels of the two images can be compared.
    const std::string withButtons = writableDir() + "frame.png";
    ASSERT_TRUE(driver->saveScreenshot(withButtons));
    // The points are taken while the view stands still; they serve for both images, as both show
    // the whole 640 × 1136 screen.
    const Vec2 share = node_query::worldCentre(*driver->find("Button_share"));
    const Vec2 zoomIn = node_query::worldCentre(*driver->find("Button_zoomIn"));
    const Vec2 floor = node_query::worldCentre(*picture(zoom, "floor3"));
    tap("Button_share");
    seconds(0.3f);

    std::ifstream file(screenshotPath(), std::ios::binary);
    char magic[8] = {};
    file.read(magic, sizeof magic);
    // The eight bytes that every PNG file starts with, read from the file itself, so a picture in
    // another format under this name would be noticed.
    EXPECT_EQ(std::string(magic, 8), "\x89PNG\r\n\x1a\n");
    SDL_Surface* shot = sdl::loadImageRgba(screenshotPath());
    SDL_Surface* frame = sdl::loadImageRgba(withButtons);
    ASSERT_TRUE(shot && frame);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 1136);
    // Nodes count y upwards from the bottom, image rows count downwards from the top: a point at y
    // = 100 is read from row 1036.
    auto pixel = [](SDL_Surface* s, Vec2 p) { return sdl::readPixelRgba(s, int(p.x), int(1136 - p.y)); };
    EXPECT_EQ(pixel(shot, floor), pixel(frame, floor)) << "the tower is in the picture";
    EXPECT_NE(pixel(shot, share), pixel(frame, share)) << "the share button is not";
    EXPECT_NE(pixel(shot, zoomIn), pixel(frame, zoomIn)) << "nor the zoom-in button";
    // Alpha is the lowest byte of the value, and 0xff is fully opaque.
    EXPECT_EQ(pixel(shot, share) & 0xff, 0xffu) << "the picture is opaque";
    SDL_FreeSurface(shot);
    SDL_FreeSurface(frame);
    // The buttons are missing from the picture but visible afterwards, so hiding them must last
    // only for the capture.
    EXPECT_TRUE(zoom->getUiNode()->isVisible()) << "the buttons are back on screen";
}

TEST_F(ZoomSceneTest, WhenThePictureCannotBeWrittenThePostIsOfferedWithoutIt) {
    // A folder where the picture should go: the file cannot be written.
    std::filesystem::create_directory(screenshotPath());
    openReadyZoom(5);
    tap("Button_share");
    seconds(0.3f);
    auto* prompt = dynamic_cast<AlertLayer*>(driver->find("shareAlert"));
    ASSERT_NE(prompt, nullptr);
    // An empty path stands for a post without a picture; the prompt itself must still come, so a
    // full disk or the like does not block sharing.
    EXPECT_EQ(prompt->getShareImagePath(), "");
    EXPECT_TRUE(logContains("the screenshot could not be saved"));
}

TEST_F(ZoomSceneTest, ASharePaysOncePerClockHourAndOncePerPrompt) {
    // The times are chosen around a full hour: the first post at 12:10 is paid, the one at about
    // 12:50 is not, the one at about 13:05 is again. That last one comes only 55 minutes after the
    // first, so the limit goes by the hour on the clock and not by sixty minutes passed.
    setLocalTime(2024, 5, 10, 12, 10, 0);
    openReadyZoom(5);
    const int start = dm().getNowTicket();
    char offer[256];
    // The amount is taken from the configuration, so the expected texts follow a changed reward.
    std::snprintf(offer, sizeof offer,
                  "お友達にビルの高さを自慢して頂いた方には\nチケット%d枚をプレゼントします♪", zoomReward());
    char got[64];
    std::snprintf(got, sizeof got, "チケットを%d枚ゲット！！！", zoomReward());

    tap("Button_share");
    seconds(0.3f);
    EXPECT_EQ(promptText(), offer);
    EXPECT_EQ(dm().getShareLocalType(), ShareLocalTypeHeight);
    finishPost(ShareUtils::Twitter);
    EXPECT_EQ(dm().getNowTicket(), start + zoomReward());
    EXPECT_EQ(alertCount(), 1);
    EXPECT_EQ(alertText(), got);
    EXPECT_EQ(driver->find("shareAlert"), nullptr) << "the prompt closes on the post";
    // A second report of the same prompt pays nothing.
    finishPost(ShareUtils::FaceBook);
    EXPECT_EQ(dm().getNowTicket(), start + zoomReward());
    // Removes the reward alert, so that the count of 0 after the next post really speaks of that
    // post.
    dismissAlert();

    // Later in the same hour: the plain prompt, and a post that is not paid but still closes it.
    clock().advance(40 * 60);
    tap("Button_share");
    seconds(0.3f);
    EXPECT_EQ(promptText(), "お友達にビルの高さを自慢しちゃってね♪");
    finishPost(ShareUtils::FaceBook);
    EXPECT_EQ(driver->find("shareAlert"), nullptr);
    EXPECT_EQ(dm().getNowTicket(), start + zoomReward());
    EXPECT_EQ(alertCount(), 0) << "no second reward alert";

    // The next clock hour pays again.
    clock().advance(15 * 60);
    tap("Button_share");
    seconds(0.3f);
    EXPECT_EQ(promptText(), offer);
    finishPost(ShareUtils::Twitter);
    // Two rewards for four reported posts: the repeated report and the one in the same hour added
    // nothing.
    EXPECT_EQ(dm().getNowTicket(), start + 2 * zoomReward());

    // Posts are logged whether or not they are paid, so all four reports appear, in the order in
    // which they were made.
    std::vector<std::string> posts;
    for (const std::string& e : analytics())
        if (e.starts_with("SNS/")) posts.push_back(e);
    EXPECT_EQ(posts, (std::vector<std::string>{"SNS/shareEnd/Twitter", "SNS/shareEnd/FaceBook",
                                               "SNS/shareEnd/FaceBook", "SNS/shareEnd/Twitter"}));
}

TEST_F(ZoomSceneTest, TheBackKeyAndTheZoomInButtonCloseWithTheSameFade) {
    growTo(5);
    // The background's celebration at this height undims the header when it ends: seen already.
    engine::SettingsStore::getInstance().setBoolForKey("changeBg2", true);
    startMainScene();
    // Both ways out run on the same main scene, the second after the first has closed, which also
    // shows that the view can be opened again.
    for (const bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "zoom-in button");
        press(&MainScene::zoomCallback);
        seconds(2.7f);
        ZoomScene* zoom = screen<ZoomScene>();
        ASSERT_NE(zoom, nullptr);
        engine::LayerColor* dim = scene_->getInfoBar()->getDimLayer();
        // The header must be dimmed while the view is open; otherwise the check for 0 at the end
        // would prove nothing.
        ASSERT_GT(dim->getOpacity(), 0);
        if (backKey)
            driver->backKey();
        else
            tap("Button_zoomIn");
        // The two waits enclose the fade: at 0.4 s the view is still there but no longer opaque,
        // at 1.0 s it has been removed.
        seconds(0.4f);
        EXPECT_EQ(screen<ZoomScene>(), zoom) << "still fading";
        EXPECT_LT(zoom->getOpacity(), 255);
        seconds(0.6f);
        EXPECT_EQ(screen<ZoomScene>(), nullptr);
        seconds(0.3f);  // the header's own fade
        EXPECT_EQ(dim->getOpacity(), 0) << "the view told the tower it closed";
        EXPECT_EQ(analytics().back(), "screen:MainScene");
    }
}

}  // namespace

namespace {

// At 98 floors the tower is a sliver: two fingers spread it, one drags it, a double tap magnifies and
// a second one sets it back, all through the real touch path; the buttons still answer.
TEST_F(ZoomSceneTest, AHighTowerCanBeLookedAtCloser) {
    ZoomScene* zoom = openReadyZoom(98);
    ASSERT_NE(zoom, nullptr);
    Node* tower = zoom->getTowerLayer();
    Node* floor50 = tower->getChildByName("floor50");
    ASSERT_NE(floor50, nullptr);
    // Measured on the whole tower, before any touch, as the yardstick for the magnified height
    // further down.
    const float sliver = node_query::worldRect(*floor50).size.height;
    const std::filesystem::path shots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "zoom";
    driver->saveScreenshot((shots / "zoom_98_whole.png").string());

    // Two fingers at once go straight to the event dispatcher with an id each; the one-finger
    // gestures further down use the driver.
    auto& input = *director().getEventDispatcher();
    const Vec2 middle{320, 600};
    input.dispatchTouchBegan(1, middle - Vec2{0, 40});
    input.dispatchTouchBegan(2, middle + Vec2{0, 40});
    // Each finger goes from 40 to 200 units away from the middle, so the spread grows from 80 to
    // 400, which is five times. The frame in each step lets the view follow as it would on a
    // device.
    for (int step = 1; step <= 20; ++step) {
        input.dispatchTouchMoved(1, middle - Vec2{0, 40.0f + 8.0f * float(step)});
        input.dispatchTouchMoved(2, middle + Vec2{0, 40.0f + 8.0f * float(step)});
        frames(1);
    }
    input.dispatchTouchEnded(1, middle - Vec2{0, 200});
    input.dispatchTouchEnded(2, middle + Vec2{0, 200});
    frames(1);
    EXPECT_NEAR(tower->getScale(), 5.0f, 0.01f) << "fingers five times as far apart";
    EXPECT_NEAR(node_query::worldRect(*floor50).size.height, sliver * 5, 0.5f);
    driver->saveScreenshot((shots / "zoom_98_pinched.png").string());

    const Vec2 before = tower->getPosition();
    driver->drag({320, 500}, {320, 300}, 10);
    EXPECT_NEAR(tower->getPositionY(), before.y - 200, 0.5f) << "one finger drags the picture";

    driver->tapAt({320, 600});
    // Six frames are about a tenth of a second, short enough for the two taps to count as one
    // double tap.
    frames(6);
    driver->tapAt({320, 600});
    frames(1);
    EXPECT_FLOAT_EQ(tower->getScale(), 1.0f) << "a double tap on a magnified tower sets it back";
    // The tower is whole again, so the same gesture now has the opposite effect and magnifies it.
    driver->tapAt({320, 400});
    frames(6);
    driver->tapAt({320, 400});
    frames(1);
    // Half of the largest scale, asked from the lens itself rather than written as a number.
    EXPECT_FLOAT_EQ(tower->getScale(), zoom->getLens()->maxScale() / 2);
    driver->saveScreenshot((shots / "zoom_98_double_tap.png").string());

    tap("Button_zoomIn");
    // A little longer than the closing fade, which is over within a second.
    seconds(1.2f);
    EXPECT_EQ(screen<ZoomScene>(), nullptr) << "the buttons still answer over a magnified tower";
}

}  // namespace
