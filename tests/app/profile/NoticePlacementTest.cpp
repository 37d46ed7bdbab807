/*
 * Checks that notices laid over the application's screens leave a chosen label readable and end
 * above the main tab bar. Each case builds its own screen through showMainTabs, which shows the
 * tab controller and waits for the favourites list. The case then raises its notice and returns it
 * together with the label to check and an object to keep alive. The loop compares the notice and
 * label in window coordinates, writes a screenshot and dismisses any presented screen before the
 * next case. The fixture copies the shared server settings when it is built and puts them back in
 * TearDown, since one case changes them.
 */
#include "ProfileTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/BaseMainVC.h"
#include "core/_Utils.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TabBar.h"
#include "signin/LoginVC.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/app/ui/support/ListShown.h"
#include "ui/popup/ReconnectingIndicator.h"
#include "ui/popup/ReconnectingView.h"

namespace profiletest {
namespace {

using apptest::windowRect;

// The main tabs as the application shows them, the favourites tab first, whose top row carries the
// person's own name.
class NoticePlacementTest : public ProfileScreenTest {
  protected:
    void showMainTabs() {
        HotlistVC::registerFactory();
        tabs = std::make_shared<BaseMainVC>();
        app->harness.show(tabs);
        settleRequests();
        // No time limit is given and the result is not checked: if the list never fills, the test
        // goes on and fails at the checks that follow.
        pumpUntil([] {
            auto shown = HotlistVC::current();
            return shown && shown->dataList && !shown->dataList->empty();
        });
        // Settled again so that requests sent while the list appears are answered before the case
        // raises its notice.
        settleRequests();
    }
    std::shared_ptr<ui::Label> ownName() const {
        auto list = HotlistVC::current();
        // Gives null when there is no favourites screen, or when its top row is not the own-name
        // cell.
        auto cell =
            list ? std::dynamic_pointer_cast<HotlistMyCell>(list->tableView->cellForRowAtIndexPath({0, 0}))
                 : nullptr;
        return cell ? cell->lblName : nullptr;
    }

    void TearDown() override {
        // Restored before the base teardown, because the session-ended case sets isTest and type
        // on the shared settings.
        _Server::shared() = savedConfig;
        ProfileScreenTest::TearDown();
    }

    std::shared_ptr<BaseMainVC> tabs;
    // Copied when the fixture is constructed, which is before SetUp signs in.
    const _Server savedConfig = _Server::shared();
};

// A notice the application lays over a screen stays clear of the screen's names, titles and tabs:
// it floats where toasts do, above the main screen's tab bar.
TEST_F(NoticePlacementTest, ANoticeCoversNoNameLabelOrTab) {
    struct Shown {
        std::shared_ptr<ui::View> notice;
        std::shared_ptr<ui::Label> label;  // what it must leave readable
        // Owns the object that shows the notice, so the notice stays alive after the lambda
        // returns, until the checks are done.
        std::shared_ptr<void> keep;
    };
    struct Kind {
        const char* name;
        std::function<Shown()> show;
    };
    auto& config = _Server::shared();
    const Kind kinds[] = {
        {"reconnecting_over_own_name",
         [&] {
             showMainTabs();
             auto pill =
                 std::make_shared<ReconnectingIndicator>(app->harness.appWindow(), [] { return true; });
             pill->update();
             app->harness.settle();
             // The label to keep clear is the own name in the favourites' top row.
             return Shown{pill->shownView(), ownName(), pill};
         }},
        {"session_ended_over_server",
         [&] {
             // A test build names its server at the foot of the sign-in screen.
             config.isTest = true;
             config.type = ServerType::Live;
             showMainTabs();
             delegate->loginManager->setLastErrorMessage("session: another connection logged in");
             auto screen = std::make_shared<LoginVC>();
             screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
             tabs->present(screen, false);
             app->harness.settle();
             app->harness.advance(0.1);
             // The label to keep clear is the sign-in screen's server label; the screen itself is
             // kept so its popup stays up.
             return Shown{app->harness.findFirst<_Utils::MessagePopup>(), screen->server, screen};
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const Shown shown = kind.show();
        ASSERT_TRUE(shown.notice);
        ASSERT_TRUE(shown.label);
        EXPECT_FALSE(shown.label->isHidden());
        // Window coordinates let the notice and a label from another view hierarchy be compared
        // directly.
        const ui::Rect notice = windowRect(shown.notice);
        EXPECT_FALSE(notice.intersects(windowRect(shown.label)))
            << "the notice covers " << shown.label->text();
        // Touching is allowed: a notice ending at y 700 over a tab bar starting at y 700 passes.
        EXPECT_LE(notice.maxY(), windowRect(tabs->tabBar()).minY()) << "the notice covers the tabs";
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      (std::string("notice_") + kind.name + "_phone.png")));
        // Only the sign-in case presents a screen; dismissing it lets the next case start from the
        // tabs alone.
        if (tabs->presentedViewController())
            tabs->dismiss(false);
        app->harness.settle();
    }
}

}  // namespace
}  // namespace profiletest
