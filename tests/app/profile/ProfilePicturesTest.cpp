/*
 * Writes screenshots of the favourites tab and the screens it opens, once on a phone and once on a
 * tablet. pictures walks one path in order: the root list, a group's members, a member's profile,
 * the own profile and the conference screen. It waits for each screen to finish loading before
 * picture advances one second and saves the image. Profiles are closed between steps so that the
 * list under them takes taps again.
 */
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
    // True once the list's first entry is a member rather than a group, which shows that the
    // group's own members have replaced the level above.
    bool firstIsMember() const {
        return hotlist->dataList && !hotlist->dataList->empty() &&
               std::dynamic_pointer_cast<RP_DptUser_R>(hotlist->dataList->front());
    }
    // Waits up to 20 seconds for the presented profile's detail, settles requests even on a
    // timeout, and returns whether the detail came.
    bool openedProfileLoaded() {
        const bool loaded = pumpUntil(
            [this] {
                auto profile = presentedProfile();
                return profile && profile->userDetail;
            },
            20);
        settleRequests();
        return loaded;
    }
    void pictures(const std::string& size) {
        showHotlist();
        picture("hotlist_root_" + size);
        // rowOf gives -1 for a missing name, and itemCell then throws, failing the test at once.
        ASSERT_TRUE(app->harness.tap(itemCell(rowOf("플랫폼 동료"))->cellButton));
        // The overlay may go between answers: wait for the members themselves.
        ASSERT_TRUE(
            pumpUntil([this] { return hotlist->currentGroupName == "플랫폼 동료" && firstIsMember(); }, 20));
        settleRequests();
        picture("hotlist_sublevel_" + size);

        ASSERT_TRUE(app->harness.tap(itemCell(0)->cellButton));
        ASSERT_TRUE(openedProfileLoaded());
        picture("member_profile_" + size);
        closeProfile();

        ASSERT_TRUE(app->harness.tap(myCell()->profileButton));
        ASSERT_TRUE(openedProfileLoaded());
        picture("own_profile_" + size);
        closeProfile();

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
    // The tablet run replaces the phone session before the same walk.
    restartAsTablet();
    pictures("tablet");
}

}  // namespace
}  // namespace profiletest
