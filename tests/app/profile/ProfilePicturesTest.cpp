#include "ProfileTestSupport.h"

#include "profile/VisualConferenceViewController.h"

namespace profiletest {
namespace {

class ProfilePicturesTest : public ProfileScreenTest {
  protected:
    void picture(const std::string& name) {
        app->harness.advance(1);
        ASSERT_TRUE(
            app->harness.snapshot()->writePng(uitest::screensFolder() / ("profile_" + name + ".png")));
    }
    void pictures(const std::string& size) {
        showHotlist();
        picture("hotlist_root_" + size);
        ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
        settleRequests();
        picture("hotlist_sublevel_" + size);

        ASSERT_TRUE(app->harness.tap(itemCell(0)->cellButton));
        settleRequests();
        picture("member_profile_" + size);
        presentedProfile()->onClickBack();
        app->harness.advance(1);

        ASSERT_TRUE(app->harness.tap(myCell()->profileButton));
        settleRequests();
        picture("own_profile_" + size);
        presentedProfile()->onClickBack();
        app->harness.advance(1);

        // The deployment here names no conference service: the screen stays as it opens.
        auto link =
            std::dynamic_pointer_cast<HotlistLinkCell>(hotlist->tableView->cellForRowAtIndexPath({1, 0}));
        ASSERT_TRUE(link);
        ASSERT_TRUE(app->harness.tap(link->visualConfButton));
        app->harness.advance(1);
        ASSERT_TRUE(
            std::dynamic_pointer_cast<VisualConferenceViewController>(nav->presentedViewController()));
        picture("conference_" + size);
    }
};

TEST_F(ProfilePicturesTest, Phone) {
    pictures("phone");
}

TEST_F(ProfilePicturesTest, Tablet) {
    restartAsTablet();
    pictures("tablet");
}

}  // namespace
}  // namespace profiletest
