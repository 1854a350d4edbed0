/*
 * Sends posts through the desktop sharing platform, which writes them to an outbox folder instead
 * of a network. The post is on disk as soon as the share call returns, while its end is announced
 * by an event on the next frame. That event is also checked when the end is reported from another
 * thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/SettingsStore.h"
#include "platform/desktop/share/DesktopSharePlatform.h"
#include "tests/game/monetisation/MonetisationFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class ShareTest : public MonetisationFixture {
  protected:
    void SetUp() override {
        MonetisationFixture::SetUp();
        // Installed after the base SetUp, which clears the platform.
        ShareUtils::setPlatform(std::make_unique<DesktopSharePlatform>());
        events.listen("shareEND");
    }
    // Returns one string per file, in no fixed order. The iterator throws if the folder does not
    // exist, so call it only after a post.
    std::vector<std::string> outbox() const {
        std::vector<std::string> posts;
        for (const auto& entry : std::filesystem::directory_iterator(writableDir() + "outbox")) {
            std::ifstream in(entry.path());
            posts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return posts;
    }
};

TEST_F(ShareTest, APostGoesToTheOutboxAndFinishesOnTheNextFrame) {
    ShareUtils::share(ShareUtils::FaceBook, "タワー10階\"到達\"", "https://example.test/app",
                      "/tmp/zoom.png");
    const auto posts = outbox();
    ASSERT_EQ(posts.size(), 1u);
    // The quotes inside the text must be escaped in the file, or its JSON would break.
    EXPECT_THAT(posts[0], HasSubstr(R"("network":"FaceBook","text":"タワー10階\"到達\"")"));
    EXPECT_THAT(posts[0], HasSubstr(R"("image":"/tmp/zoom.png")"));
    EXPECT_EQ(events.count("shareEND"), 0);
    frame();
    // The event carries the network's number as text: "1" for FaceBook, "0" for Twitter.
    EXPECT_THAT(events.data("shareEND"), ElementsAre("1"));

    ShareUtils::share(ShareUtils::Twitter, "t", "l", "");
    frame();
    EXPECT_THAT(events.data("shareEND"), ElementsAre("1", "0"));
}

TEST_F(ShareTest, ACancelledPostRaisesNothing) {
    engine::SettingsStore::getInstance().setStringForKey(DesktopSharePlatform::kOutcomeKey, "cancel");
    ShareUtils::share(ShareUtils::Twitter, "t", "l", "");
    frame();
    EXPECT_EQ(events.count("shareEND"), 0);
}

TEST_F(ShareTest, AFinishReportedFromAnotherThreadArrivesOnTheGameThread) {
    std::thread::id heard;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "shareEND", [&](engine::EventCustom&) { heard = std::this_thread::get_id(); });
    // The join makes sure the report was made before the count is read. It is still 0 then, so the
    // event waits for the frame, which raises it on the thread that steps the game.
    std::thread([] { ShareUtils::shareEnd(ShareUtils::Twitter); }).join();
    EXPECT_EQ(events.count("shareEND"), 0);
    frame();
    EXPECT_THAT(events.data("shareEND"), ElementsAre("0"));
    EXPECT_EQ(heard, std::this_thread::get_id());
}

}  // namespace
