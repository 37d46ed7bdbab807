// The employee search against the development server.

#include <gtest/gtest.h>

#include "OrgFixture.h"
#include "core/LocalizedMessage.h"
#include "organisation/chart/EmpSearchUserCell.h"
#include "organisation/chart/EmpSearchVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "profile/ProfileVC.h"

namespace orgtest {

// Each test signs in, then drives a real EmpSearchVC at the root of a navigation controller. Its
// requests go through the fixture's PassThroughChannel, so they can be counted by key or failed on
// purpose.
class EmpSearchVCTest : public OrgTest {
  protected:
    // Sign-in comes first because the screen's requests need the session it opens. The screen is
    // returned after the harness has settled, so its views exist.
    std::shared_ptr<EmpSearchVC> openSearch() {
        signIn();
        return showInNavigation(std::make_shared<EmpSearchVC>());
    }
    void search(EmpSearchVC& screen, const std::string& keyword) {
        // The tap is skipped when the field already has focus, as it does on first appearance, so
        // the same helper works before and after a clear.
        if (app->harness.firstResponder() != screen.searchTextField) {
            ASSERT_TRUE(app->harness.tap(screen.searchTextField));
        }
        app->harness.type(keyword);
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // after a failed tap or return.
        ASSERT_TRUE(app->harness.pressReturn());
    }
    // Returns uIDs in list order, with an empty string for a user without an id. When searchList
    // is still null the result is empty, so it can be compared before any answer.
    std::vector<std::string> ids(const EmpSearchVC& screen) const {
        std::vector<std::string> found;
        if (screen.searchList)
            for (const auto& user : *screen.searchList)
                found.push_back(user->uID().value_or(""));
        return found;
    }
};

// Checks that the keyboard comes up on first appearance, that one name search sends exactly one
// EmpList request with these body fields, and that results are in compareByName order. A tap on a
// row opens a profile, and closing the profile leaves the keyboard down.
TEST_F(EmpSearchVCTest, KeyboardOnFirstAppearanceOnlyAndResultsByName) {
    auto screen = openSearch();
    EXPECT_EQ(app->harness.firstResponder(), screen->searchTextField);
    search(*screen, "플랫폼");
    ASSERT_TRUE(waitForAnswer());
    // Only requests under the EmpList key are counted, so traffic from the sign-in cannot break
    // the count of one.
    const auto sent = channel->withKey("EmpList");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].code, 0x02000001U);
    EXPECT_EQ(sent[0].body()["gTY"], 5);
    EXPECT_EQ(sent[0].body()["gID"], 0);
    EXPECT_EQ(sent[0].body()["schTY"], 15);
    EXPECT_EQ(sent[0].body()["sch"], "플랫폼");
    ASSERT_FALSE(screen->searchList->empty());
    // Each adjacent pair is compared from index 1 on; a one-item list passes without a comparison.
    for (std::size_t i = 1; i < screen->searchList->size(); ++i) {
        EXPECT_LE(EmpSearchVC::compareByName(*(*screen->searchList)[i - 1], *(*screen->searchList)[i]), 0);
    }
    // A tap opens the profile; back from it the keyboard stays down.
    screen->tableView->layoutIfNeeded();
    // Row 0 holds the first result in compareByName order, so the profile must carry that user's
    // uID.
    auto cell = screen->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(app->harness.tap(cell->contentView()));
    app->harness.finishTransitions();
    auto profile = std::dynamic_pointer_cast<ProfileVC>(screen->presentedViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->uID, (*screen->searchList)[0]->uID());
    // The profile's gTY is expected to be 0 even though the search itself was sent with gTY 5.
    EXPECT_EQ(profile->gTY, 0);
    profile->dismiss(false);
    app->harness.finishTransitions();
    EXPECT_NE(app->harness.firstResponder(), screen->searchTextField);
}

// Tapping the online toggle only sets isOnline; the list shown stays the same until the next
// answer. After that answer every entry has sta 1 or 11.
TEST_F(EmpSearchVCTest, OnlineFilterTakesEffectWithTheNextAnswer) {
    auto screen = openSearch();
    search(*screen, "플랫폼팀");
    ASSERT_TRUE(waitForAnswer());
    const auto all = ids(*screen);
    ASSERT_GT(all.size(), 1U);
    ASSERT_TRUE(app->harness.tap(screen->onlineButton));
    EXPECT_TRUE(*screen->isOnline);
    // An unchanged list proves the toggle does not filter the current results locally.
    EXPECT_EQ(ids(*screen), all);
    ASSERT_TRUE(app->harness.tap(screen->searchButton));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_FALSE(screen->searchList->empty());
    // Strictly fewer results holds only because the seed has members under this keyword whose sta
    // is neither 1 nor 11.
    EXPECT_LT(screen->searchList->size(), all.size());
    for (const auto& user : *screen->searchList) {
        EXPECT_TRUE(user->sta() == 1 || user->sta() == 11) << *user->uID();
    }
}

// A transport failure and an answer without data each show an alert and keep the current list. A
// one-letter keyword padded with spaces sends no request and shows a warning toast, and a keyword
// with no hits empties the list and shows another toast.
TEST_F(EmpSearchVCTest, FailuresKeepTheListAndShortKeywordsSendNothing) {
    auto screen = openSearch();
    search(*screen, "김태호");
    ASSERT_TRUE(waitForAnswer());
    const auto shown = ids(*screen);
    // Two results, because chartSeed adds two members who share this name.
    EXPECT_EQ(shown.size(), 2U);
    // The next request is answered with status 995 on the main run loop without reaching the
    // server; the setting is used up after one request.
    channel->failNextWith = 995;
    ASSERT_TRUE(app->harness.tap(screen->searchButton));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(app->harness.alertTexts().size() > 0, true);
    app->harness.tapAlertAction(localizedMessage("COMMON_OK"));
    EXPECT_EQ(ids(*screen), shown);
    // An answer without data under status 0 is a failure too.
    screen->onResponse(0, std::string("svok"), std::nullopt, RequestKey(std::string("EmpList")));
    // Settling lets the alert for the data-less answer appear before its OK button is tapped.
    app->harness.settle();
    app->harness.tapAlertAction(localizedMessage("COMMON_OK"));
    EXPECT_EQ(ids(*screen), shown);

    // The count taken here lets the short keyword be shown to add no EmpList request.
    const auto before = channel->withKey("EmpList").size();
    ASSERT_TRUE(app->harness.tap(screen->clearButton));
    search(*screen, " a ");
    EXPECT_EQ(channel->withKey("EmpList").size(), before);
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGREQUESTSEARCH")));
    // Three virtual seconds let the first toast disappear, so the later text check can only find
    // the toast from the empty search.
    app->harness.advance(3);
    ASSERT_TRUE(app->harness.tap(screen->clearButton));
    search(*screen, "zzqq");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(screen->searchList->empty());
    EXPECT_TRUE(app->harness.findByText(localizedMessage("TOASTWARNINGSEARCH")));
}

// A status notice must update only the first entry that stands for the member. That is entry 0,
// matched through its ruID, not entry 1, whose uID is the same id. A notice without any uID must
// change nothing, including the entry without an id.
TEST_F(EmpSearchVCTest, PresenceFindsTheFirstMemberByItsRealId) {
    auto screen = openSearch();
    // Two entries standing for one member (by ruID), and one without any id.
    auto answer =
        entity::Json{{"users",
                      {{{"uID", "buddy:minsu.kim"}, {"ruID", "minsu.kim"}, {"uNM", "김민수"}, {"sta", 1}},
                       {{"uID", "minsu.kim"}, {"uNM", "김민수"}, {"sta", 1}},
                       {{"uNM", "무명"}, {"sta", 1}}}}};
    // The answer is fed to onResponse directly, bypassing the channel. The check on index 0 relies
    // on the answer's order being kept in searchList.
    screen->onResponse(0, std::string("svok"), answer.dump(), RequestKey(std::string("EmpList")));
    ASSERT_EQ(screen->searchList->size(), 3U);
    auto notice = std::make_shared<RP_NotifyStatusChanged_R>();
    notice->setUID(std::string("minsu.kim"));
    notice->setSta(6);
    ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged",
                                                 std::static_pointer_cast<Model>(notice));
    // Counting proves that exactly one entry changed, although two entries match the same id.
    int changed = 0;
    for (const auto& user : *screen->searchList)
        changed += user->sta() == 6;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ((*screen->searchList)[0]->sta(), 6);
    // This notice has a status but no uID, so it must not match the entry that also has no uID.
    auto nameless = std::make_shared<RP_NotifyStatusChanged_R>();
    nameless->setSta(9);
    ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged",
                                                 std::static_pointer_cast<Model>(nameless));
    for (const auto& user : *screen->searchList) {
        EXPECT_NE(user->sta(), 9);
    }
}

}  // namespace orgtest
