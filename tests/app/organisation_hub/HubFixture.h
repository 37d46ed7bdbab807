/*
 * Test support for the communication hub. hubSeed copies the chart's company and moves jiwoo.han
 * into department 211. RecordingRoomPage stands in for the chat-room page and logs each request
 * the hub makes as a string. HubTest starts one server for the suite, and for each case it signs
 * in, sets the pin key and installs that page through HubRoomPage::maker. The helpers then show
 * the hub, wait for its pages, report which title bar is on show, tap tabs and rows, and build
 * models. startWith must run before showAtRoot, so the hub gets the recording page when it asks
 * for its room page.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chatlist/buddy/ChatBuddyListLayout.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "organisation/CommunicationViewController.h"
#include "organisation/EtcFuncLayout.h"
#include "organisation/HubRoomPage.h"
#include "organisation/OrganogramListLayout.h"
#include "tests/app/organisation/OrgFixture.h"

namespace hubtest {

// The chart's company with the signed-in person (jiwoo.han) moved into the third level, 서버파트
// (211, under 플랫폼팀 21, under 개발본부 20).
inline nlohmann::json hubSeed() {
    // Copies the chart seed and sets deptId 211 on every member whose userId is jiwoo.han.
    auto seed = orgtest::chartSeed();
    for (auto& member : seed["members"])
        if (member["userId"] == "jiwoo.han")
            member["deptId"] = 211;
    return seed;
}

// A chat-room page in the hub's room page place that records what the hub asks of it.
class RecordingRoomPage : public HubRoomPage {
  public:
    // Returns the one view made with the page.
    std::shared_ptr<ui::View> view() override { return view_; }
    void setParentVC(const std::weak_ptr<BaseViewController>&) override {}
    void queryData() override { calls.push_back("queryData"); }
    void refreshData() override { calls.push_back("refreshData"); }
    void search(const std::string& keyword) override { calls.push_back("search " + keyword); }
    void clearChecks() override { calls.push_back("clearChecks"); }
    bool isSearchMode() const override { return searchMode; }
    void setSearchMode(bool on) override { searchMode = on; }
    void openRoomNameEdit() override { calls.push_back("openRoomNameEdit"); }
    void confirmExitChecked() override { calls.push_back("confirmExitChecked"); }
    // A room without an id is logged as "openChatRoom ".
    void openChatRoom(const std::shared_ptr<RP_ChatRoomListItem_R>& room) override {
        calls.push_back("openChatRoom " + room->roomId().value_or(""));
    }
    void resetRows() override {}
    // Counts exact matches, so a search must be counted with its keyword, for example "search "
    // plus the keyword.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> calls;
    bool searchMode = false;

  private:
    std::shared_ptr<ui::View> view_ = std::make_shared<ui::View>();
};

// jiwoo.han signed in against one development server for the whole program; each case shows a new
// hub at the root of a navigation controller, as the start screen does.
class HubTest : public orgtest::OrgTest {
  protected:
    static void SetUpTestSuite() {
        // One server serves the whole suite, seeded with hubSeed as text. The server's error is
        // printed if it fails to start.
        ASSERT_TRUE(server().start({.name = "hub-test", .seed = hubSeed().dump()})) << server().error();
    }

    void SetUp() override { startWith(ui::UserInterfaceIdiom::phone); }
    void startWith(ui::UserInterfaceIdiom idiom) {
        start(idiom);
        signIn();
        // Stores "Y" under AppFunc::pinActiveKey before any hub is made.
        CommonFunc::setData("Y", AppFunc::pinActiveKey);
        roomPage = std::make_shared<RecordingRoomPage>();
        // The maker returns the same recording page for any rect, so tests can read its calls.
        HubRoomPage::maker() = [page = roomPage](const ui::Rect&) { return page; };
    }
    void TearDown() override {
        // The maker is cleared before the hub is released and the base teardown runs.
        HubRoomPage::maker() = nullptr;
        hub.reset();
        OrgTest::TearDown();
    }

    // A new hub at the root of a navigation controller without a bar, as the start screen shows it.
    void showAtRoot() {
        hub = std::make_shared<CommunicationViewController>();
        navigation = std::make_shared<ui::NavigationController>(hub);
        navigation->setNavigationBarHidden(true);
        app->harness.show(navigation);
        app->harness.settle();
    }
    // The hub on screen with its first page loaded.
    void showHub() {
        showAtRoot();
        // First waits until the buddy page has rows, then for any answer still outstanding.
        ASSERT_TRUE(pumpUntil([&] { return hub->chatBuddyListLayout->dataList != nullptr; }));
        ASSERT_TRUE(waitForAnswer());
    }
    // Until the organisation page shows its first rows and knows the own department's path.
    void organisationLoaded() {
        // Also waits until the organisation page knows its own group. If it times out, the failure
        // lists every key sent.
        ASSERT_TRUE(pumpUntil([&] {
            return hub->organogramListLayout->dataList != nullptr && hub->organogramListLayout->myGroup;
        })) << sentKeys();
        ASSERT_TRUE(waitForAnswer());
    }
    std::string sentKeys() const {
        std::string keys;
        for (const auto& s : channel->sent)
            keys += s.key + (s.data ? *s.data : "") + " ";
        return keys;
    }
    // The one title bar on show.
    std::string visibleBar() const {
        std::vector<std::string> shown;
        const std::pair<std::string, std::shared_ptr<ui::View>> bars[] = {
            {"main", hub->titleBar},
            {"search", hub->searchTitleBar},
            {"buddy", hub->chatBuddyTitleBar},
            {"room", hub->chatRoomTitleBar},
            {"organisation", hub->organogramTitleBar}};
        for (const auto& [name, bar] : bars)
            if (!bar->isHidden())
                shown.push_back(name);
        // Returns the bar's name only when exactly one bar is visible.
        return shown.size() == 1 ? shown.front() : "several or none";
    }
    void tapTab(int tab) {
        const std::shared_ptr<ui::Button> buttons[] = {hub->tabBar->button1, hub->tabBar->button2,
                                                       hub->tabBar->button3, hub->tabBar->button4};
        // Tabs are numbered from 1. After the tap the clock advances 0.3 s, then the test waits
        // for the answer.
        ASSERT_TRUE(app->harness.tap(buttons[tab - 1]));
        app->harness.advance(0.3);
        ASSERT_TRUE(waitForAnswer());  // the neighbours' rows are in
    }
    int boldTab() const {
        const std::shared_ptr<ui::Button> buttons[] = {hub->tabBar->button1, hub->tabBar->button2,
                                                       hub->tabBar->button3, hub->tabBar->button4};
        int bold = 0;
        for (int i = 0; i < 4; ++i)
            if (buttons[i]->titleLabel()->font().weight() >= 700)
                bold = bold ? -1 : i + 1;
        return bold;
    }
    double pageWidth() const { return hub->pageLayout->bounds().size.width; }
    // Taps a row of a tree page: x 20 checks it, 200 opens it.
    void tapRow(const BuddyListBaseLayout& list, long row, double x) {
        list.overScrollTableView->layoutIfNeeded();
        auto cell = list.overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        // The point (x, 30) in the cell is converted for the tap, and the clock then advances 0.5
        // s.
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    long rowNamed(const BuddyListBaseLayout& list, const std::string& name) const {
        if (!list.dataList)
            return -1;
        // Rows are read through asGroup and asUser; the first one whose name matches wins.
        for (std::size_t i = 0; i < list.dataList->size(); ++i) {
            const auto& row = (*list.dataList)[i];
            auto group = BuddyListBaseLayout::asGroup(row);
            auto user = BuddyListBaseLayout::asUser(row);
            if ((group && group->gNM() == name) || (user && user->uNM() == name))
                return static_cast<long>(i);
        }
        return -1;
    }
    void checkRow(const BuddyListBaseLayout& list, const std::string& name) {
        const long row = rowNamed(list, name);
        ASSERT_GE(row, 0) << name;
        // x 20 is the check position described above.
        tapRow(list, row, 20);
    }
    static std::shared_ptr<RP_DptUser_R> person(std::optional<std::string> uID,
                                                std::optional<std::string> ruID,
                                                const std::string& name = "") {
        // Builds a member with the given optional ids and name, for cases that need a model
        // without the server.
        auto user = std::make_shared<RP_DptUser_R>();
        user->setUID(uID);
        user->setRuID(ruID);
        user->setUNM(name);
        return user;
    }
    static std::shared_ptr<RP_DptGrp_R> department(std::int32_t id) {
        auto group = std::make_shared<RP_DptGrp_R>();
        group->setGID(id);
        return group;
    }
    // The request bodies sent under a key since `from`.
    std::vector<entity::Json> bodies(const std::string& key, std::size_t from = 0) const {
        std::vector<entity::Json> found;
        for (std::size_t i = from; i < channel->sent.size(); ++i)
            if (channel->sent[i].key == key)
                found.push_back(channel->sent[i].body());
        return found;
    }

    std::shared_ptr<CommunicationViewController> hub;
    std::shared_ptr<RecordingRoomPage> roomPage;
};

}  // namespace hubtest
