#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chatlist/buddy/ChatBuddyBaseLayout.h"
#include "chatlist/buddy/ChatBuddyHubDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/tree/CheckedCountsReceiver.h"
#include "tests/app/organisation/OrgFixture.h"
#include "ui/base/BaseViewController.h"

namespace buddytest {

// jiwoo.han's buddy tree of the shared seed with what the cases need: own groups three levels
// deep (자주 연락 > 영업 담당 > 해외 고객), an empty group, the department 모바일팀 added to the tree,
// and the two people called 김민수 (one of them a concurrent post) in 플랫폼 동료.
inline nlohmann::json buddySeed() {
    std::ifstream in(orgtest::sourceRoot() / "tools" / "devserver" / "seed" / "company.json");
    auto seed = nlohmann::json::parse(in);
    auto& groups = seed["buddyGroups"];
    for (auto& group : groups)
        if (group["id"] == 7001)
            group["members"].push_back("minsu.kim.qa");
    auto add = [&](int id, int parent, const std::string& name, int seq, std::vector<std::string> members) {
        groups.push_back({{"id", id},
                          {"owner", "jiwoo.han"},
                          {"parentId", parent},
                          {"name", name},
                          {"seq", seq},
                          {"members", members}});
    };
    add(7004, 7003, "해외 고객", 1, {"yuna.jung"});
    add(7005, 0, "빈 그룹", 3, {});
    add(1000022, 0, "모바일팀", 4, {});
    return seed;
}

// The screen a list lives in; it stands in for the hub: it hears the counts and the asks.
class BuddyHost : public BaseViewController, public CheckedCountsReceiver, public ChatBuddyHubDelegate {
  public:
    void place(const std::shared_ptr<UIRelativeLayout>& list) {
        screenLayout->addMatchParentParams()->baseView = list;
        screenLayout->addSubview(list);
    }
    void updateChatBuddyTitleBar(int ownGroups, int orgGroups, int otherUsers, int orgUsers) override {
        counts.push_back({ownGroups, orgGroups, otherUsers, orgUsers});
    }
    void updateOrganogramTitleBar(int, int) override {}
    void requestCreateChatRoom(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                               const std::optional<entity::ModelList<RP_DptUser_R>>& users,
                               const std::optional<entity::ModelList<RP_DptUser_R>>& autoInvited) override {
        ++chats;
        chatGroups = groups;
        chatUsers = users;
        chatAutoInvited = autoInvited;
    }
    void presentSendMessage(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                            const std::optional<entity::ModelList<RP_DptUser_R>>& users) override {
        ++messages;
        messageGroups = groups;
        messageUsers = users;
    }

    std::vector<std::vector<int>> counts;
    int chats = 0;
    std::optional<entity::ModelList<RP_DptGrp_R>> chatGroups;
    std::optional<entity::ModelList<RP_DptUser_R>> chatUsers;
    std::optional<entity::ModelList<RP_DptUser_R>> chatAutoInvited;
    int messages = 0;
    std::optional<entity::ModelList<RP_DptGrp_R>> messageGroups;
    std::optional<entity::ModelList<RP_DptUser_R>> messageUsers;
};

// Names of rows as shown: groups and users alike.
inline std::string rowName(const std::any& row) {
    if (auto group = BuddyListBaseLayout::asGroup(row))
        return group->gNM().value_or("");
    if (auto user = BuddyListBaseLayout::asUser(row))
        return user->uNM().value_or("");
    return "?";
}

inline std::vector<std::string> rowNames(const BuddyListBaseLayout& list) {
    std::vector<std::string> names;
    if (list.dataList)
        for (const auto& row : *list.dataList)
            names.push_back(rowName(row));
    return names;
}

// jiwoo.han signed in against a development server of the buddy seed, one server a case (the
// cases change the server's groups).
class BuddyServerTest : public orgtest::OrgTest {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    void SetUp() override { startWith(ui::UserInterfaceIdiom::phone); }
    void startWith(ui::UserInterfaceIdiom idiom) {
        ASSERT_TRUE(server().start({.name = "buddy-test", .seed = buddySeed().dump()})) << server().error();
        start(idiom);
        signIn();
    }
    void TearDown() override {
        host.reset();
        OrgTest::TearDown();
        server().stop();
    }

    // A list filling a host screen shown in the window; the host is its parent screen.
    template <class List>
    std::shared_ptr<List> showList() {
        host = std::make_shared<BuddyHost>();
        auto list = std::make_shared<List>(ui::Rect{});
        host->place(list);
        list->parentVC = host;
        app->harness.show(host);
        app->harness.settle();
        return list;
    }

    // Taps a row of a list as a person would: x from the row's left edge (the check box is at 20).
    void tapRow(const BuddyListBaseLayout& list, long row, double x) {
        list.overScrollTableView->layoutIfNeeded();
        auto cell = list.overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(app->harness.tap(cell->convertPointTo({x, 30}, nullptr)));
        app->harness.advance(0.5);
    }
    long rowOf(const BuddyListBaseLayout& list, const std::string& name) {
        const auto names = rowNames(list);
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<long>(at - names.begin());
    }
    void openRow(const BuddyListBaseLayout& list, const std::string& name) {
        const long row = rowOf(list, name);
        ASSERT_GE(row, 0) << name;
        tapRow(list, row, 200);
        ASSERT_TRUE(answered());
    }
    void checkRow(const BuddyListBaseLayout& list, const std::string& name) {
        const long row = rowOf(list, name);
        ASSERT_GE(row, 0) << name;
        tapRow(list, row, 20);
    }
    // Until the answer to what was just sent is in: the overlay comes up on the main queue first.
    bool answered() {
        app->harness.settle();
        return waitForAnswer();
    }
    // Until a list's first level is in.
    bool firstRows(const BuddyListBaseLayout& list) {
        return pumpUntil([&] { return list.dataList != nullptr; }) && answered();
    }
    bool showsText(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }

    std::shared_ptr<BuddyHost> host;
};

}  // namespace buddytest
