// Checks the art the build produced: the five sheets the launch loads, the loose pictures and the
// bitmap font, against the names the screens and layouts rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/tools/art/SheetFiles.h"
#include "tools/artbuild/Image.h"

namespace fs = std::filesystem;
using arttest::IntRect;

namespace {

const fs::path kGenerated = LH_GENERATED_ASSETS_DIR;

// Tells whether an area holds at least one pixel that is not fully transparent, stopping at the
// first. The area must lie inside the image, so callers check the bounds beforehand. An area of
// zero width or height gives false.
bool hasInk(const artbuild::Image& image, const IntRect& area) {
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (image.alpha(x, y) > 0) return true;
    return false;
}

}  // namespace

TEST(GeneratedArt, LaunchSheetsAreCompleteAndConsistent) {
    // The frames each sheet must at least contain. A sheet may hold more, but a frame listed here
    // does not count if it sits in another sheet.
    const std::map<std::string, std::vector<std::string>> required = {
        {"GUIIcon",
         {"cmn_panel.png",
          "cmn_panel_paper.png",
          "cmn_btn_red_normal.png",
          "cmn_btn_red_pressed.png",
          "cmn_btn_red_disabled.png",
          "cmn_btn_gold_normal.png",
          "cmn_btn_gold_pressed.png",
          "cmn_btn_gold_disabled.png",
          "cmn_btn_close_normal.png",
          "cmn_btn_close_pressed.png",
          "cmn_btn_close_disabled.png",
          "cmn_finger_01.png",
          "cmn_finger_02.png",
          "cmn_tap_ring.png",
          "cmn_hitstop_01.png",
          "cmn_hitstop_02.png",
          "ic_tower_star_on.png",
          "ic_tower_star_off.png",
          "cmn_star_on.png",
          "cmn_star_off.png",
          "cmn_bar_frame.png",
          "cmn_bar_fill.png",
          "cmn_icon_coin.png",
          "cmn_icon_ticket.png",
          "cmn_badge_red.png",
          "cmn_badge_ribbon.png",
          "cmn_lantern.png"}},
        {"floorshop",
         {"floorstoer_icon_izakaya.png", "floorstoer_icon_cabaretclub.png", "floorstoer_icon_massage.png",
          "floorstoer_icon_dartsbar.png", "floorstoer_icon_girlsbar.png", "floorstoer_icon_casino.png",
          "floorstoer_icon_club.png", "floorstoer_icon_bar.png", "floorstoer_icon_dancehall.png",
          "floorstoer_icon_hostclub.png"}},
        {"lvupBG", {"lvup_rays.png", "lvup_garland.png"}},
        {"zoomBG", {"lobby_bg_half.png", "00_0_bg_half.png", "99_1_bg_half.png"}},
        {"storeItem", {"shop_coin_1.png", "shop_coin_7.png", "shop_ticket_1.png", "shop_ticket_7.png"}},
    };

    // Collects names over all five sheets, while the set inside the loop covers one sheet only.
    std::set<std::string> allNames;
    for (const auto& [sheetName, frames] : required) {
        SCOPED_TRACE(sheetName);
        const fs::path plistPath = kGenerated / "artwork" / (sheetName + ".plist");
        // Has to stop the test here, because the reader needs an existing file.
        ASSERT_TRUE(fs::exists(plistPath)) << plistPath;
        const arttest::SheetPlist plist = arttest::readSheetPlist(plistPath.string());
        EXPECT_EQ(plist.format, 2);
        EXPECT_EQ(plist.textureFileName, sheetName + ".png");
        const artbuild::Image texture =
            artbuild::Image::loadPng((kGenerated / "artwork" / plist.textureFileName).string());
        // Frame rectangles are in pixels of the texture, so a size that differs from the plist
        // would make them point at the wrong places.
        EXPECT_EQ(texture.width(), plist.width);
        EXPECT_EQ(texture.height(), plist.height);

        std::set<std::string> names;
        for (const arttest::PlistFrame& f : plist.frames) {
            names.insert(f.name);
            // insert reports false for a name already present, which catches a repeat within one
            // sheet as well as across two.
            EXPECT_TRUE(allNames.insert(f.name).second) << f.name << " is in two sheets";
            const IntRect area = f.textureArea();
            // An assertion rather than an expectation, since hasInk reads these pixels next.
            ASSERT_TRUE(area.x >= 0 && area.y >= 0 && area.x + area.width <= texture.width() &&
                        area.y + area.height <= texture.height())
                << f.name;
            EXPECT_TRUE(hasInk(texture, area)) << f.name;
            // The trimmed part must have the frame's size and fit in the untrimmed picture. A
            // 40x30 frame placed at 5,10 needs a source of at least 45x40.
            const IntRect& trim = f.sourceColorRect;
            EXPECT_TRUE(trim.width == f.frame.width && trim.height == f.frame.height && trim.x >= 0 &&
                        trim.y >= 0 && trim.x + trim.width <= f.sourceWidth &&
                        trim.y + trim.height <= f.sourceHeight)
                << f.name;
            // Compares each frame with all the others in its sheet, so each pair is tested from
            // both sides.
            for (const arttest::PlistFrame& other : plist.frames) {
                // Skips by address, not by name, so two entries sharing a name are still compared.
                if (&other == &f) continue;
                EXPECT_FALSE(arttest::tooClose(area, other.textureArea(), 0))
                    << f.name << " / " << other.name;
            }
        }
        for (const std::string& frame : frames) EXPECT_TRUE(names.count(frame)) << "missing " << frame;
    }

    for (const char* loose : {"splash_progress_base.png", "splash_progress.png"}) {
        EXPECT_TRUE(fs::exists(kGenerated / "artwork" / loose)) << loose;
    }
}

TEST(GeneratedArt, BitmapFontHasExactlyTheDigitsAndSignsOnItsPage) {
    const fs::path fntPath = kGenerated / "fonts" / "bitmapfont2-export.fnt";
    ASSERT_TRUE(fs::exists(fntPath));
    const arttest::FntFile fnt = arttest::readFnt(fntPath.string());
    EXPECT_EQ(fnt.pages, 1);
    EXPECT_GT(fnt.lineHeight, 0);
    // The baseline has to fall within the line: above zero and at most the line height.
    EXPECT_TRUE(fnt.base > 0 && fnt.base <= fnt.lineHeight);
    // The count written in the file must agree with the glyph entries actually read.
    EXPECT_EQ(fnt.declaredCount, static_cast<int>(fnt.chars.size()));

    // The page name is resolved against the folder of the .fnt file.
    const artbuild::Image page = artbuild::Image::loadPng((fntPath.parent_path() / fnt.pageFile).string());
    EXPECT_EQ(page.width(), fnt.scaleW);
    EXPECT_EQ(page.height(), fnt.scaleH);

    // A multiset keeps repeats, so a glyph defined twice fails the final comparison, where a set
    // would hide it.
    std::multiset<int> ids;
    for (const arttest::FntChar& c : fnt.chars) {
        ids.insert(c.id);
        EXPECT_EQ(c.page, 0);
        EXPECT_GT(c.xadvance, 0);
        // Bounds come first and stop the test, because the ink check below reads the page at this
        // rectangle. The line check after that allows 4 pixels of overhang: with a line height of
        // 40, an offset of 6 and a height of 38 end at 44 and pass.
        ASSERT_TRUE(c.width > 0 && c.height > 0 && c.x >= 0 && c.y >= 0 && c.x + c.width <= fnt.scaleW &&
                    c.y + c.height <= fnt.scaleH)
            << "glyph " << c.id;
        EXPECT_TRUE(hasInk(page, {c.x, c.y, c.width, c.height})) << "glyph " << c.id;
        // The glyph must sit inside the line it is drawn on, or labels clip it.
        EXPECT_TRUE(c.yoffset >= 0 && c.yoffset + c.height <= fnt.lineHeight + 4) << "glyph " << c.id;
    }
    // Sixteen characters whose codes are the expected ids, '0' being 48. The comparison is exact,
    // so a glyph too many fails just like one too few.
    const std::string wanted = "0123456789,:/-+.";
    EXPECT_EQ(ids, std::multiset<int>(wanted.begin(), wanted.end()));
}
