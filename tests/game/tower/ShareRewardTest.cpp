/*
 * Checks that a milestone prompt pays tickets for one finished post, while each finished post
 * still reaches analytics. No network takes part: the test reports the end of a post itself, steps
 * a frame and compares the tickets, the alerts and the logged events.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/monetisation/ShareUtils.h"
#include "tests/game/tower/TowerPagesFixture.h"

namespace {

class ShareRewardTest : public lh_test::TowerPagesFixture {
  protected:
    void finishPost(ShareUtils::ShareType network) {
        ShareUtils::shareEnd(network);
        frames(1);
    }
};

// The milestone offer, like the zoom view's, pays for the first finished post of its prompt only.
TEST_F(ShareRewardTest, TheMilestonePromptPaysItsFirstPostOnly) {
    growTo(9);
    startMainScene();
    const int start = dm().getNowTicket();
    // Taken from the state, so the test follows the configured amount. Were it 3, the tickets
    // would go from start to start + 3, stay there for the two late posts, and reach start + 6
    // with the second prompt.
    const int reward = dm().getGiveTicketCountMiddleShare();

    scene_->showMiddleAlert();
    ASSERT_NE(scene_->getChildByName("shareAlert"), nullptr);
    finishPost(ShareUtils::FaceBook);
    EXPECT_EQ(dm().getNowTicket(), start + reward);
    EXPECT_EQ(scene_->getChildByName("shareAlert"), nullptr);
    finishPost(ShareUtils::Twitter);
    finishPost(ShareUtils::FaceBook);
    EXPECT_EQ(dm().getNowTicket(), start + reward) << "reports after the prompt closed pay nothing";
    char got[64];
    std::snprintf(got, sizeof got, "チケットを%d枚ゲット！！！", reward);
    EXPECT_EQ(alertCount(), 1);
    EXPECT_EQ(alertText(), got);
    // Every finished post is still reported.
    std::vector<std::string> posts;
    // Keeps the share events only, in the order they were logged; the two unpaid posts must be
    // among them.
    for (const std::string& e : analytics())
        if (e.starts_with("SNS/")) posts.push_back(e);
    EXPECT_EQ(posts, (std::vector<std::string>{"SNS/shareMiddleEnd1/FaceBook", "SNS/shareMiddleEnd1/Twitter",
                                               "SNS/shareMiddleEnd1/FaceBook"}));

    // A new prompt pays again.
    scene_->showMiddleAlert();
    finishPost(ShareUtils::Twitter);
    EXPECT_EQ(dm().getNowTicket(), start + 2 * reward);
}

}  // namespace
