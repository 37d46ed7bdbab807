// The "<" screens on a desktop: an Escape that nothing on them takes goes back as their "<" does. A
// search field holding a query is left first (the first Escape ends its editing), then the screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeskKeysFixture.h"
#include "chatroom/AlbumVC.h"
#include "chatroom/files/FileListViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "messagebox/MessageDetailViewController.h"
#include "organisation/chart/EmpSearchVC.h"
#include "organisation/chart/OrgVC.h"
#include "platform/uikit/NavigationController.h"
#include "profile/memo/MemoDetailVC.h"
#include "profile/settings/SettingsScreens.h"
#include "signin/lock/PinSetupViewController.h"
#include "signin/lock/PinViewController.h"

namespace backscreens {
namespace {

// Adds nothing to DeskKeysTest: the hardware keyboard is attached in SetUp, hostKey hands keys on
// as the desktop host does, and startAfresh clears each case before the next.
class BackScreenKeysTest : public deskkeys::DeskKeysTest {};

using Fixture = BackScreenKeysTest;

// What a case's opener hands the test: a probe for whether its screen is still the one shown and,
// for a screen with a search field, that field to type into before the Escapes.
struct Opened {
    // Read once before any key and again after the Escapes. It captures the navigation or
    // presenter by shared_ptr, so they stay alive after the opener returns.
    std::function<bool()> shown;
    // A search field on it, for a query typed before the Escapes.
    std::shared_ptr<ui::TextField> search = nullptr;
};

// One row of the table: a name that SCOPED_TRACE prints with any failure, and an opener that
// builds the screen on the fixture's harness.
struct BackScreenKind {
    const char* name;
    std::function<Opened(Fixture&)> open;
};

// `screen` pushed in a navigation, as the newer tabs push what they open.
std::function<bool()> pushed(Fixture& f, const std::shared_ptr<ui::ViewController>& screen) {
    // The root is a plain screen, so `screen` sits second on the stack and going back leaves the
    // root on top, which turns the probe false.
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->setNavigationBarHidden(true);
    f.harness->show(navigation);
    // An animated push. settle lets it finish before the probe is read.
    f.harness->push(*navigation, screen, true);
    f.harness->settle();
    // True only while `screen` is the top of this navigation's stack.
    return [navigation, screen] { return navigation->topViewController() == screen; };
}

// `screen` presented over a plain one, as the settings and the older screens present them.
std::function<bool()> presented(Fixture& f, const std::shared_ptr<ui::ViewController>& screen) {
    // A plain screen to present over; dismissing `screen` leaves it with nothing presented.
    auto desk = std::make_shared<ui::ViewController>();
    f.harness->show(desk);
    desk->present(screen, true);
    // The presentation is animated: finishTransitions completes it and settle lets the screen lay
    // out before the test reads the probe.
    f.harness->finishTransitions();
    f.harness->settle();
    return [desk, screen] { return desk->presentedViewController() == screen; };
}

// Built once on first call and walked in order by the test. The openers capture nothing, so the
// same table serves every run.
const std::vector<BackScreenKind>& backScreenKinds() {
    static const std::vector<BackScreenKind> kinds{
        {"the newer 메모 detail",
         [](Fixture& f) {
             auto memo = std::make_shared<MemoDetailVC>();
             // The detail screen is given a memo ID before it is pushed.
             memo->memoID = "M1";
             return Opened{pushed(f, memo)};
         }},
        {"the newer album",
         [](Fixture& f) {
             auto album = std::make_shared<AlbumVC>();
             return Opened{pushed(f, album)};
         }},
        {"the newer 조직도", [](Fixture& f) { return Opened{pushed(f, std::make_shared<OrgVC>())}; }},
        {"the newer 직원 검색",
         [](Fixture& f) {
             auto search = std::make_shared<EmpSearchVC>();
             // Only this row supplies a search field. The test types into it and checks that the
             // first Escape only ends its editing.
             return Opened{pushed(f, search), search->searchTextField};
         }},
        {"알림 설정",
         [](Fixture& f) { return Opened{presented(f, SettingsScreens::notificationSettings())}; }},
        {"IP 전화 설정", [](Fixture& f) { return Opened{presented(f, SettingsScreens::ipPhone(true))}; }},
        {"통화 기록", [](Fixture& f) { return Opened{presented(f, SettingsScreens::callHistory())}; }},
        {"북마크", [](Fixture& f) { return Opened{presented(f, SettingsScreens::bookmarks())}; }},
        {"간편 인증 변경",
         [](Fixture& f) { return Opened{presented(f, std::make_shared<PinSetupViewController>())}; }},
        {"간편 인증 변경's PIN entry",
         [](Fixture& f) {
             auto choice = std::make_shared<PinSetupViewController>();
             presented(f, choice);
             // Presents the PIN entry over the choice screen, as its option does, so that two
             // screens are stacked.
             choice->presentSimpleLoginSetup(0);
             f.harness->finishTransitions();
             f.harness->settle();
             // The entry is looked up as what the choice screen now presents. If the cast fails,
             // EXPECT_TRUE records it and the probe returns false, so the test's ASSERT on `shown`
             // stops the case.
             auto entry = std::dynamic_pointer_cast<PinViewController>(choice->presentedViewController());
             EXPECT_TRUE(entry);
             // True while the entry is still presented by the choice screen. Escape is expected to
             // take away only the entry.
             return Opened{[choice, entry] { return entry && choice->presentedViewController() == entry; }};
         }},
        {"the older 받은 메시지",
         [](Fixture& f) {
             auto detail = std::make_shared<MessageDetailViewController>();
             auto message = std::make_shared<RP_ReadMessage_R>();
             // The detail is given a message with an ID, sender and content before it is
             // presented.
             message->setMsgID(41);
             message->setSndID(std::string("minsu.kim"));
             message->setContentMsg(std::string("3시 회의 자료입니다"));
             detail->readMsg = message;
             return Opened{presented(f, detail)};
         }},
        {"the older 첨부 파일 목록",
         [](Fixture& f) {
             auto files = std::make_shared<FileListViewController>();
             files->msgId = 41;
             // An empty file list for message 41; the screen only has to open and go back.
             files->files = entity::ModelList<RP_GetMessageListItem_File_R>{};
             return Opened{presented(f, files)};
         }},
    };
    return kinds;
}

// For each kind: open it, check that it is shown, leave any search first, then check that one more
// Escape takes the screen away.
TEST_F(BackScreenKeysTest, AnEscapeNothingTakesGoesBack) {
    for (const auto& kind : backScreenKinds()) {
        // SCOPED_TRACE labels every failure in this iteration with the row's name.
        SCOPED_TRACE(kind.name);
        // Each row opens on a fresh plain screen, which the previous row's startAfresh put in
        // place.
        const auto opened = kind.open(*this);
        ASSERT_TRUE(opened.shown());
        if (opened.search) {
            // A tap gives the search field the keys, and one character goes in as a query.
            ASSERT_TRUE(harness->tap(opened.search));
            ASSERT_TRUE(harness->type("김"));
            // This first Escape is expected only to end editing in the field. The screen stays,
            // and the query "김" is kept.
            hostKey(ui::keyInputEscape);
            EXPECT_TRUE(opened.shown());
            EXPECT_FALSE(opened.search->isFirstResponder());
            EXPECT_EQ(opened.search->text(), "김");
        }
        // With no search field, or after its editing has ended, this Escape is expected to act as
        // the screen's "<".
        hostKey(ui::keyInputEscape);
        // Going back may be an animated pop or dismissal. It is completed before the probe is
        // read.
        harness->finishTransitions();
        EXPECT_FALSE(opened.shown());
        // Hides any loading overlay and shows a new plain screen, so no state carries into the
        // next row.
        startAfresh();
    }
}

}  // namespace
}  // namespace backscreens
