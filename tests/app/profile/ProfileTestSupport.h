#pragma once

// The favourites tab and the profile screen against the development server (a process of its own),
// signed in as jiwoo.han, whose favourites are 플랫폼 동료 (4 members) and 자주 연락 (2 members and
// the group 영업 담당).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/ScreenFactory.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "profile/HotlistItemCell.h"
#include "profile/HotlistLinkCell.h"
#include "profile/HotlistMyCell.h"
#include "profile/HotlistVC.h"
#include "profile/ProfileVC.h"
#include "signin_lock/LockTestSupport.h"
#include "ui/popup/EditPopupView.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/SelectPopup.h"

namespace profiletest {

// Every test has a server of its own: renames, deletions, memos and notices change its state.
class ProfileScreenTest : public locktest::LockTest {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        LockTest::SetUpTestSuite();
        LockTest::SetUp();
        startSession();
    }
    void TearDown() override {
        hotlist.reset();
        nav.reset();
        ScreenFactory::shared() = saved;
        LockTest::TearDown();
        LockTest::TearDownTestSuite();
    }
    void startSession() {
        saved = ScreenFactory::shared();
        _Server::shared().isTest = false;
        _App::shared().isBackground = false;
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
    }
    // A tablet session instead of the phone one.
    void restartAsTablet() {
        CommHandler::disconnectTcp();
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 5);
        app->harness.application()->setDelegate(nullptr);
        app.reset();
        start(ui::UserInterfaceIdiom::pad);
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
    }

    // The tab in its navigation controller, loaded from the server.
    void showHotlist(bool expectList = true) {
        hotlist = std::make_shared<HotlistVC>();
        nav = std::make_shared<ui::NavigationController>(hotlist);
        nav->setNavigationBarHidden(true);
        app->harness.show(nav);
        settleRequests();
        if (expectList)
            pumpUntil([this] { return hotlist->dataList && !hotlist->dataList->empty(); }, 10);
        // A second appearance's answer may still be on its way: let it land before a test answers.
        settleRequests();
    }
    std::vector<std::string> listNames() const {
        std::vector<std::string> names;
        for (const auto& item : hotlist->dataList.value_or(std::vector<std::shared_ptr<Model>>{})) {
            if (auto g = std::dynamic_pointer_cast<RP_DptGrp_R>(item))
                names.push_back(g->gNM().value_or("?"));
            else if (auto u = std::dynamic_pointer_cast<RP_DptUser_R>(item))
                names.push_back(u->uNM().value_or("?"));
        }
        return names;
    }
    long rowOf(const std::string& name) const {
        const auto names = listNames();
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<long>(it - names.begin());
    }
    // The row's cell; a test fails at once on a row that is not shown.
    std::shared_ptr<HotlistItemCell> itemCell(long row) const {
        auto cell =
            std::dynamic_pointer_cast<HotlistItemCell>(hotlist->tableView->cellForRowAtIndexPath({2, row}));
        if (!cell)
            throw std::runtime_error("no favourites row " + std::to_string(row));
        return cell;
    }
    std::shared_ptr<HotlistMyCell> myCell() const {
        return std::dynamic_pointer_cast<HotlistMyCell>(hotlist->tableView->cellForRowAtIndexPath({0, 0}));
    }
    // The long-press menu's texts, in order.
    std::vector<std::string> menuTexts() const {
        std::vector<std::string> texts;
        if (auto popup = app->harness.findFirst<SelectPopup>())
            for (const auto& row : popup->datas)
                texts.push_back(row->text);
        return texts;
    }
    // Taps the long-press menu's row of that text.
    bool tapMenu(const std::string& text) {
        for (const auto& item : app->harness.findAll<SelectItem>())
            if (item->text->text() == text) {
                const bool tapped = app->harness.tap(item->target);
                app->harness.advance(0.5);
                return tapped;
            }
        return false;
    }
    void longPressRow(long row) {
        auto rect = hotlist->tableView->rectForRowAtIndexPath({2, row});
        auto point = hotlist->tableView->convertPointTo(rect.center(), app->harness.window().get());
        app->harness.longPress(point, 0.8);
        app->harness.advance(0.5);
    }
    std::shared_ptr<ProfileVC> presentedProfile() const {
        return std::dynamic_pointer_cast<ProfileVC>(nav->presentedViewController());
    }
    // Back from the presented profile. The list under it asks the server again as it reappears, and
    // its loading overlay takes the touches until the answer is in.
    void closeProfile() {
        presentedProfile()->onClickBack();
        app->harness.advance(1);
        settleRequests();
    }

    ScreenFactory saved;
    std::shared_ptr<HotlistVC> hotlist;
    std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace profiletest
