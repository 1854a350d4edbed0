/*
 * Builds one still screen, 640 by 1136, that poses the engine's widgets side by side with
 * hand-placed coordinates, y pointing up. loadArt has to run first: it fills the shared sprite
 * frame cache, and the scene then finds its pictures there by frame name. Small helpers place
 * captions and sprites, and one data source supplies the shop table. Many samples are skipped when
 * their picture or layout is missing, so a gap on the screen points to absent art rather than a
 * failed build. Timelines are stopped at a chosen frame to keep their poses fixed.
 */
#include "tools/gallery/GalleryScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/WebView.h"

using namespace engine;

namespace gallery {

namespace {

const Color4B kCream{255, 240, 214, 255};
const Color4B kGold{255, 196, 84, 255};
const char* kHeading = "fonts/FOT-RodinNTLGPro-B.ttf";

// Z order 5 puts the text above widgets added at the default order, so a caption may be created
// before or after the thing it labels.
RefPtr<Label> caption(Node& parent, const std::string& text, float x, float y, float size = 18) {
    auto label = Label::createWithTTF(text, "FOT-AraletStd-DB.otf", size);
    label->setTextColor(kCream);
    label->enableShadow({0, 0, 0, 160}, {1, -1});
    label->setPosition(x, y);
    parent.addChild(label, 5);
    return label;
}

// Returns null and adds nothing when the frame name is unknown. Callers that go on to change the
// sprite must test the result; those that only place it can ignore it.
RefPtr<Sprite> frame(Node& parent, const std::string& name, float x, float y, float scale = 1) {
    auto sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    parent.addChild(sprite);
    return sprite;
}

// A few shop rows for the table view sample, filled bottom-up.
class ShopRows : public TableViewDataSource, public TableViewDelegate, public Ref {
  public:
    // The count comes from names alone, while tableCellAtIndex uses the same index into icons, so
    // both lists must grow together.
    long numberOfCellsInTableView(TableView*) override { return long(names.size()); }
    Size tableCellSizeForIndex(TableView*, long) override { return {280, 64}; }
    // Makes a new cell on each call instead of reusing old ones. The coloured strip is 62 high in
    // a 64 high cell, which leaves a 2 pixel line between rows, and 31 is the strip's middle. A
    // missing icon still leaves a readable row.
    RefPtr<TableViewCell> tableCellAtIndex(TableView*, long idx) override {
        auto cell = TableViewCell::create();
        auto row =
            LayerColor::create(idx % 2 ? Color4B{58, 36, 92, 255} : Color4B{74, 44, 110, 255}, 280, 62);
        cell->addChild(row);
        if (auto icon = Sprite::createWithSpriteFrameName(icons[size_t(idx)])) {
            icon->setScale(0.45f);
            icon->setPosition(34, 31);
            cell->addChild(icon);
        }
        // Floors count from one: index 0 reads "1F 居酒屋".
        auto label = Label::createWithTTF(std::to_string(idx + 1) + "F " + names[size_t(idx)], kHeading, 20);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(70, 31);
        label->setTextColor(kCream);
        cell->addChild(label);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell*) override {}
    std::vector<std::string> names{"居酒屋", "キャバクラ", "ダーツバー", "カジノ", "ホストクラブ"};
    std::vector<std::string> icons{"floorstoer_icon_izakaya.png", "floorstoer_icon_cabaretclub.png",
                                   "floorstoer_icon_dartsbar.png", "floorstoer_icon_casino.png",
                                   "floorstoer_icon_hostclub.png"};
};

}  // namespace

// Returns false if any sheet fails to load, yet keeps the sheets that did. Calling it again is
// cheap, since sheets already in the cache are skipped.
bool loadArt() {
    auto& files = FileUtils::getInstance();
    files.setResourceRoots({LH_SOURCE_ASSETS_DIR, LH_GENERATED_ASSETS_DIR});
    // Captions name their font file without a folder, unlike kHeading, so this search path must be
    // set before the scene is built.
    files.addSearchPath("fonts");
    auto& frames = SpriteFrameCache::getInstance();
    bool ok = true;
    for (const char* sheet : {"artwork/GUIIcon.plist", "artwork/floorshop.plist", "artwork/lvupBG.plist",
                              "artwork/zoomBG.plist", "artwork/storeItem.plist"}) {
        // The load stands on the left of && on purpose: with ok first, one failed sheet would stop
        // the remaining ones from being tried.
        if (!frames.isSpriteFramesWithFileLoaded(sheet)) ok = frames.addSpriteFramesWithFile(sheet) && ok;
    }
    return ok;
}

RefPtr<Scene> createGalleryScene() {
    auto scene = Scene::create();
    // Positions below are absolute for this size; changing it would not move the widgets.
    scene->setContentSize({640, 1136});
    Scene& s = *scene;
    // Order -10 keeps the backdrop beneath everything, including the scroll view's well at -1.
    s.addChild(LayerColor::create({22, 16, 52, 255}, 640, 1136), -10);
    if (auto garland = frame(s, "lvup_garland.png", 320, 1088)) garland->setOpacity(230);

    auto title = Label::createWithTTF("ランタン通り UIキット", kHeading, 40, {600, 60},
                                      TextHAlignment::CENTER, TextVAlignment::CENTER);
    title->setTextColor(kGold);
    title->enableOutline({60, 20, 20, 255}, 2);
    title->setPosition(320, 1020);
    s.addChild(title);

    // Panels.
    if (auto panel = frame(s, "cmn_panel.png", 110, 900)) panel->setContentSize({180, 120});
    if (auto paper = frame(s, "cmn_panel_paper.png", 320, 900)) paper->setContentSize({180, 120});
    caption(s, "パネル", 110, 900);
    auto paperText = Label::createWithTTF("和紙パネル", "FOT-AraletStd-DB.otf", 18);
    paperText->setTextColor({70, 40, 30, 255});
    paperText->setPosition(320, 900);
    s.addChild(paperText, 5);

    // Buttons: normal, pressed, disabled (unbright).
    float bx = 120;
    for (const char* colour : {"red", "gold"}) {
        std::string base = std::string("cmn_btn_") + colour + "_";
        for (int state = 0; state < 3; ++state) {
            const char* suffix[] = {"normal.png", "pressed.png", "disabled.png"};
            // The state's picture is passed as the normal one, so the pressed look shows without a
            // touch. For red and state 1 the name becomes "cmn_btn_red_pressed.png".
            auto button = ui::Button::create(base + suffix[state], {}, base + "disabled.png",
                                             ui::TextureResType::PLIST);
            if (!button) continue;
            button->setScale(0.62f);
            // Columns fall at x 120, 320 and 520, with red on the upper row and gold below.
            button->setPosition(bx + 200 * state, colour[0] == 'r' ? 790 : 720);
            button->setTitleFontName(kHeading);
            button->setTitleFontSize(30);
            button->setTitleText(state == 2 ? "準備中" : colour[0] == 'r' ? "建てる" : "仕入れ");
            if (state == 2) button->setBright(false);
            s.addChild(button);
        }
    }

    // The close button layout and the finger hint, posed mid-press; the hit-stop cue.
    if (auto close = LayoutLoader::createNode("closeButton.csb")) {
        close->setPosition(570, 900);
        s.addChild(close);
    }
    if (auto finger = LayoutLoader::createNode("icon_finger.csb")) {
        finger->setPosition(540, 780);
        s.addChild(finger, 3);
        if (auto timeline = LayoutLoader::createTimeline("icon_finger.csb")) {
            // The timeline is attached to its node first, then moved to frame 30 and paused, so
            // the pose does not depend on how long the scene has run.
            finger->runAction(timeline);
            timeline->gotoFrameAndPause(30);
        }
    }

    // Stars, coin, ticket, badge, lanterns.
    for (int i = 0; i < 3; ++i)
        frame(s, i < 2 ? "cmn_star_on.png" : "cmn_star_off.png", 60 + 70.0f * i, 630, 0.8f);
    for (int i = 0; i < 3; ++i)
        frame(s, i < 1 ? "ic_tower_star_on.png" : "ic_tower_star_off.png", 270 + 34.0f * i, 630);
    frame(s, "cmn_icon_coin.png", 400, 630);
    frame(s, "cmn_icon_ticket.png", 470, 630);
    // The count is a child of the badge, so (24, 24) is measured inside the badge and not on the
    // screen.
    if (auto badge = frame(s, "cmn_badge_red.png", 560, 640)) {
        auto count = Label::createWithTTF("12", kHeading, 22);
        count->setPosition(24, 24);
        badge->addChild(count);
    }
    frame(s, "cmn_lantern.png", 600, 1000, 0.8f);
    frame(s, "cmn_lantern.png", 40, 1000, 0.8f);

    // Loading bar over its trough, a slider, a radial gauge.
    frame(s, "cmn_bar_frame.png", 180, 550);
    // The bar shares the trough's position and order, so being added after it is what draws it on
    // top.
    if (auto bar = ui::LoadingBar::create("cmn_bar_fill.png", ui::TextureResType::PLIST, 65)) {
        bar->setPosition(180, 550);
        s.addChild(bar);
        caption(s, "65%", 180, 550, 18);
    }
    auto slider = ui::Slider::create();
    // The slider joins the scene only when all three pictures load; the first failure skips the
    // rest and the slider is dropped.
    if (slider->loadBarTexture("cmn_bar_frame.png", ui::TextureResType::PLIST) &&
        slider->loadProgressBarTexture("cmn_bar_fill.png", ui::TextureResType::PLIST) &&
        slider->loadSlidBallTextures("cmn_star_on.png", ui::TextureResType::PLIST)) {
        slider->setScale(0.8f);
        slider->setPosition(180, 480);
        slider->setPercent(40);
        s.addChild(slider);
    }
    // This coin is never added to the scene itself; it serves as the picture that the gauge
    // reveals to 70 percent.
    if (auto source = Sprite::createWithSpriteFrameName("cmn_icon_coin.png")) {
        auto gauge = ProgressTimer::create(source.get());
        gauge->setPercentage(70);
        gauge->setScale(1.4f);
        gauge->setPosition(420, 520);
        s.addChild(gauge);
        caption(s, "70%", 420, 470);
    }
    if (auto hit = LayoutLoader::createNode("hitstop.csb")) {
        hit->setPosition(550, 520);
        hit->setScale(0.8f);
        s.addChild(hit);
        if (auto timeline = LayoutLoader::createTimeline("hitstop.csb")) {
            hit->runAction(timeline);
            timeline->gotoFrameAndPause(8);
        }
    }

    // Bitmap-font counters, text widgets.
    if (auto digits = ui::TextBMFont::create("1,234,567", "bitmapfont2-export.fnt")) {
        digits->setPosition(170, 400);
        s.addChild(digits);
    }
    if (auto timer = ui::TextBMFont::create("01:02:05", "bitmapfont2-export.fnt")) {
        timer->setScale(0.7f);
        timer->setPosition(470, 400);
        s.addChild(timer);
    }
    auto news = ui::Text::create("10F 居酒屋の発注完了したよっ♡", "HiraKakuProN-W3", 22);
    news->setTextColor(kCream);
    news->setPosition(320, 345);
    s.addChild(news);
    auto rounded = Label::createWithTTF("お友達にビルの高さを自慢しちゃってね♪", "FOT-AraletStd-DB.otf", 20,
                                        {300, 70}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    rounded->enableShadow({0, 0, 0, 200}, {2, -2});
    rounded->setPosition(170, 292);
    s.addChild(rounded);

    // A table view of shops (bottom-up), a scroll view of lanterns.
    static ShopRows rows;
    // The table gets a plain pointer to rows, which is static so that it outlives this function
    // and the returned scene. A local object would be gone before the table is drawn.
    auto table = TableView::create(&rows, {280, 190});
    table->setDelegate(&rows);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
    // Reloaded after the fill order is set, so the cells are laid out from the bottom with "1F"
    // lowest. Five rows of 64 need 320 pixels, and the 190 high view shows just under three.
    table->reloadData();
    table->setPosition(20, 40);
    s.addChild(table);
    caption(s, "テーブルビュー", 160, 250);

    auto scroll = ui::ScrollView::create();
    scroll->setContentSize({140, 200});
    // The content is taller than the 200 pixel window, so there is something to scroll. The
    // lanterns sit at y 360, 260, 160 and 60 inside it.
    scroll->setInnerContainerSize({140, 420});
    for (int i = 0; i < 4; ++i) {
        if (auto lantern = Sprite::createWithSpriteFrameName("cmn_lantern.png")) {
            lantern->setPosition(70, 360 - 100.0f * i);
            scroll->getInnerContainer()->addChild(lantern);
        }
    }
    scroll->setPosition(320, 40);
    auto well = LayerColor::create({40, 28, 80, 255}, 140, 200);
    well->setPosition(320, 40);
    // The well has the scroll view's size and position; order -1 holds it behind the lanterns.
    s.addChild(well, -1);
    s.addChild(scroll);

    // Sparks and the desktop web view.
    ParticleSystem::Config sparks;
    sparks.maxParticles = 40;
    sparks.life = 1.2f;
    sparks.speed = 60;
    sparks.speedVar = 30;
    sparks.angleVar = 40;
    sparks.gravity = {0, -40};
    sparks.startSize = 10;
    sparks.endSize = 2;
    sparks.startColor = {1.0f, 0.8f, 0.3f, 1.0f};
    // The end alpha of 0 lets a spark fade out while it shrinks from 10 to 2, instead of vanishing
    // at the end of its life.
    sparks.endColor = {1.0f, 0.3f, 0.2f, 0.0f};
    auto emitter = ParticleSystem::createWithConfig(sparks, nullptr);
    emitter->setPosition(400, 630);
    s.addChild(emitter, 4);

    auto web = ui::WebView::create();
    web->setContentSize({150, 200});
    // With the anchor at the corner, the position is the view's lower left: it spans x 475 to 625,
    // clear of the scroll view ending at 460.
    web->setAnchorPoint({0, 0});
    web->setPosition(475, 40);
    // The page is given inline, so the sample needs no network.
    web->loadHTMLString(R"(<body style="margin:0;background:#221d52;color:#fff2cc;font-size:18px">
        <div style="background:#d2313f;border-bottom:3px solid #f5b83d;padding:8px;font-weight:bold">お知らせ</div>
        <p style="margin:8px">今夜も街はにぎやか。<a href="#" style="color:#f5b83d">くわしく</a></p></body>)");
    s.addChild(web);
    return scene;
}

}  // namespace gallery
