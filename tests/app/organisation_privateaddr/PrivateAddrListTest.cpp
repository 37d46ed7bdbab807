// The private address book list against the development server: rows, folders, creating a folder,
// deleting checked rows, and edited contacts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PrivateAddrFixture.h"
#include "core/AppFunc.h"
#include "platform/foundation/NotificationCenter.h"

namespace privateaddrtest {
namespace {

using ::testing::ElementsAre;

// The root fetch asks for gTY 3 and gID 2. Folders come before contacts, the title bar shows the
// section's title, and a repeated query with nothing changed sends nothing.
TEST_F(PrivateAddrTest, TheRootListsFoldersThenContactsWithTheirDepartment) {
    showBook();
    const auto lists = bodies("dptList");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]["gTY"], 3);
    EXPECT_EQ(lists[0]["gID"], 2);
    // Folders first, then contacts, in the server's order (other cases may add folders).
    const auto root = names();
    ASSERT_GE(root.size(), 3u);
    EXPECT_EQ(root[0], "거래처");
    EXPECT_EQ(root[1], "연동 부서");
    EXPECT_EQ(root.back(), "윤도현");
    EXPECT_EQ(list->groupTitleBar->groupNameTextView->text(), localizedMessage("CHAT_TITLE_SECTION4"));
    // A second call without a change asks nothing.
    list->queryData();
    EXPECT_EQ(bodies("dptList").size(), 1u);

    openFolder("거래처");
    EXPECT_THAT(names(), ElementsAre("협력사", "빈 폴더", "최서윤", "배준영"));
    auto contact = contactNamed("최서윤");
    // A contact's gNM holds the same text as its department.
    EXPECT_EQ(contact->dept(), contact->gNM());
    EXPECT_EQ(contact->dept(), "구매팀");
}

// Opening an empty folder shows a toast and puts back the previous folder: its rows, its id and
// name, and a parent stack holding only the root (2).
TEST_F(PrivateAddrTest, AnEmptySubfolderIsUndoneWithAToast) {
    showBook();
    const auto root = names();
    openFolder("거래처");
    const auto before = names();
    openFolder("빈 폴더");
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGUSERLIST")));
    EXPECT_EQ(names(), before);
    EXPECT_EQ(list->currentGroupId, 301);
    EXPECT_EQ(list->currentGroupName, "거래처");
    ASSERT_EQ(list->arrParentGroup.size(), 1u);
    EXPECT_EQ(list->arrParentGroup[0]->gID, 2);
    // One level up from there is the root again.
    list->goToParentGroup();
    ASSERT_TRUE(answered());
    EXPECT_EQ(names(), root);
}

TEST_F(PrivateAddrTest, AFailedFetchKeepsThePlaceOfTheRowsShown) {
    showBook();
    const auto root = names();
    // A failed fetch leaves the current folder (2), the empty parent stack and the rows as they
    // were. The next queryData sends a new request for gID 2, so the failure did not block later
    // queries.
    channel->failNextWith = 995;
    ASSERT_NO_FATAL_FAILURE(tapRow("거래처", 200));
    ASSERT_TRUE(answered());
    EXPECT_TRUE(shows(localizedMessage("ALERT_TIMEOUT_ERROR")));
    EXPECT_EQ(list->currentGroupId, 2);
    EXPECT_TRUE(list->arrParentGroup.empty());
    EXPECT_EQ(names(), root);
    // The next query asks again.
    list->queryData();
    ASSERT_TRUE(answered());
    EXPECT_EQ(bodies("dptList").back()["gID"], 2);
}

// At the root, the add button opens a create editor under folder 2. The trimmed new folder is
// appended after the rows shown. In folder 302 (rgID 1), the same button shows a toast and sends
// nothing.
TEST_F(PrivateAddrTest, AFolderIsAddedWhereTheOpenFolderAllowsIt) {
    showBook();
    auto after = names();
    after.push_back("새 폴더");
    // At the root: the folder editor opens for a folder under the root.
    ASSERT_TRUE(app->harness.tap(list->addGroupButton));
    app->harness.advance(0.5);
    auto editor = std::dynamic_pointer_cast<PrivateAddrGrpEditViewController>(presented());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->isCreate, true);
    EXPECT_EQ(editor->parentGroupId, 2);
    ASSERT_TRUE(app->harness.type("  새 폴더 "));
    ASSERT_TRUE(app->harness.pressReturn());
    ASSERT_TRUE(answered());
    app->harness.advance(0.5);
    EXPECT_FALSE(presented());
    // Appended below the rows shown.
    EXPECT_EQ(names(), after);

    // In a folder that stands for a department: a toast, no editor, nothing sent.
    openFolder("연동 부서");
    EXPECT_EQ(list->currentRgID, 1);
    const auto sent = channel->sent.size();
    ASSERT_TRUE(app->harness.tap(list->addGroupButton));
    app->harness.advance(0.5);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(shows(localizedMessage("TOASTWARNINGCREATEBUDDYLISTGROUP")));
    EXPECT_EQ(channel->sent.size(), sent);
}

TEST_F(PrivateAddrTest, CheckedRowsAreDeletedAfterTheConfirmation) {
    showBook();
    openFolder("거래처");
    // An x of 20 checks rows. Here one folder and one contact are checked.
    ASSERT_NO_FATAL_FAILURE(tapRow("협력사", 20));
    ASSERT_NO_FATAL_FAILURE(tapRow("배준영", 20));
    const auto from = channel->sent.size();
    // The negative button sends nothing.
    list->onDialogResult(0, 0);
    EXPECT_EQ(channel->sent.size(), from);
    list->onDialogResult(1, 0);
    ASSERT_TRUE(answered());
    app->harness.advance(0.5);
    const auto groups = bodies("groupDelete", from);
    const auto users = bodies("userDelete", from);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(groups[0], entity::Json::parse(R"({"gTY":3,"gID":"303"})"));
    EXPECT_EQ(users[0], entity::Json::parse(R"({"gTY":3,"uID":"pa.1002"})"));
    EXPECT_THAT(names(), ElementsAre("빈 폴더", "최서윤"));
    // The server forgot them too.
    list->goToParentGroup();
    ASSERT_TRUE(answered());
    openFolder("거래처");
    EXPECT_THAT(names(), ElementsAre("빈 폴더", "최서윤"));
}

TEST_F(PrivateAddrTest, AnEditedContactChangesItsRowAndTheProfilesNoticeDoesToo) {
    showBook();
    openFolder("거래처");
    auto contact = contactNamed("최서윤");
    ASSERT_TRUE(contact);
    contact->setIsCheck(true);
    auto change = std::make_shared<RP_UserAddModify_S>();
    change->setUID(std::string("pa.1001"));
    change->setUNM(std::string("최서윤"));
    change->setDept(std::string("자재팀"));
    change->setPoz(std::string("차장"));
    // Updates the row object in place. The department also becomes its gNM, and its check mark is
    // cleared.
    list->onContactModified(change);
    EXPECT_EQ(contact->poz(), "차장");
    EXPECT_EQ(contact->dept(), "자재팀");
    EXPECT_EQ(contact->gNM(), "자재팀");
    EXPECT_FALSE(contact->isCheck());

    change->setPoz(std::string("부장"));
    // The notification with a contact object has the same effect. A different type or a null
    // object changes nothing.
    ui::NotificationCenter::defaultCenter().post("PrivateAddrInfoUpdated", change);
    EXPECT_EQ(contact->poz(), "부장");
    // Any other object is no contact.
    ui::NotificationCenter::defaultCenter().post("PrivateAddrInfoUpdated", std::make_shared<RP_DptGrp_R>());
    ui::NotificationCenter::defaultCenter().post("PrivateAddrInfoUpdated", std::shared_ptr<void>());
    EXPECT_EQ(contact->poz(), "부장");
}

TEST_F(PrivateAddrTest, TheButtonFollowsTheScrollDirectionAndFoldersShowWhetherTheyHoldRows) {
    showBook();
    // An argument of 1 hides the add button, and 0 shows it again.
    list->onScrollUpDown(1);
    EXPECT_TRUE(list->addGroupButton->isHidden());
    list->onScrollUpDown(0);
    EXPECT_FALSE(list->addGroupButton->isHidden());
    // Images are new objects each time: told apart by their pixels.
    auto samePicture = [](const std::shared_ptr<ui::Image>& a, const std::string& file) {
        auto b = AppFunc::loadBundleImage(file);
        if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
            return false;
        for (int y = 0; y < a->pixelHeight(); ++y)
            for (int x = 0; x < a->pixelWidth(); ++x)
                if (!(a->pixel(x, y) == b->pixel(x, y)))
                    return false;
        return true;
    };
    // With a second argument of 0 the grey folder icon is used, and with 2 the yellow one.
    EXPECT_TRUE(samePicture(list->groupRowImage(0, 0), "list_icon_folder1_grey.png"));
    EXPECT_TRUE(samePicture(list->groupRowImage(0, 2), "list_icon_folder1_yellow.png"));
    EXPECT_FALSE(samePicture(list->groupRowImage(0, 2), "list_icon_folder1_grey.png"));
}

// Replies built by hand: parts the list cannot read name nothing, and nothing ends the program.
class PrivateAddrRepliesTest : public PrivateAddrTest {
  protected:
    // Folders are named "g" plus their id, and contacts use their id as their name, so names()
    // shows which rows remain.
    static std::shared_ptr<RP_DptGrp_R> folder(std::int32_t id) {
        auto g = std::make_shared<RP_DptGrp_R>();
        g->setGID(id);
        g->setGNM("g" + std::to_string(id));
        return g;
    }
    static std::shared_ptr<RP_DptUser_R> contact(const std::string& id) {
        auto u = std::make_shared<RP_DptUser_R>();
        u->setUID(id);
        u->setUNM(id);
        return u;
    }
    // Fills dataList directly with three folders and three contacts, without any server fetch.
    // reloadData makes the table's rows match.
    void showRows() {
        host = std::make_shared<BookHost>();
        list = std::make_shared<PrivateAddrListLayout>(ui::Rect{});
        host->place(list);
        list->parentVC = host;
        app->harness.show(host);
        list->dataList = std::make_shared<ListRows>(
            ListRows{folder(12), folder(13), folder(15), contact("a01"), contact("b02"), contact("c03")});
        list->overScrollTableView->reloadData();
        app->harness.settle();
    }
};

// For groupDelete, the gID list is split on commas and empty or non-numeric parts are skipped, so
// "12,,x,15" removes 12 and 15. An unknown id or a body that is not JSON removes nothing. For
// userDelete, each part removes the contact named after its colon. A part without a colon, or with
// nothing after it, removes nothing.
TEST_F(PrivateAddrRepliesTest, DeleteRepliesRemoveOnlyTheRowsTheyName) {
    struct Case {
        const char* key;
        const char* reply;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"groupDelete", R"({"gID":"12,,x,15"})", {"g13", "a01", "b02", "c03"}},
        {"groupDelete", R"({"gID":"99"})", {"g12", "g13", "g15", "a01", "b02", "c03"}},
        {"groupDelete", "not json", {"g12", "g13", "g15", "a01", "b02", "c03"}},
        {"userDelete", R"({"ID":"4:a01,4:b02"})", {"g12", "g13", "g15", "c03"}},
        {"userDelete", R"({"ID":"a01,,7:c03,:"})", {"g12", "g13", "g15", "a01", "b02"}},
        {"userDelete", R"({"ID":""})", {"g12", "g13", "g15", "a01", "b02", "c03"}},
        {"userDelete", "[1,2", {"g12", "g13", "g15", "a01", "b02", "c03"}},
    };
    for (const auto& c : cases) {
        showRows();
        list->handlePrivateAddrResponse(0, std::string("svok"), std::string(c.reply), c.key);
        app->harness.settle();
        EXPECT_EQ(names(), c.left) << c.key << " " << c.reply;
        // The table's row count must follow the list after each reply.
        EXPECT_EQ(list->overScrollTableView->numberOfRowsInSection(0), static_cast<long>(c.left.size()));
    }
}

TEST_F(PrivateAddrRepliesTest, NothingCheckedSendsNothingAndIdsStandJoinedByCommas) {
    showRows();
    const auto from = channel->sent.size();
    // With nothing checked, deleteChecked sends no request.
    list->deleteChecked();
    EXPECT_EQ(channel->sent.size(), from);
    BuddyListBaseLayout::asGroup((*list->dataList)[0])->setIsCheck(true);
    BuddyListBaseLayout::asGroup((*list->dataList)[2])->setIsCheck(true);
    BuddyListBaseLayout::asUser((*list->dataList)[3])->setIsCheck(true);
    list->deleteChecked();
    const auto groups = bodies("groupDelete", from);
    const auto users = bodies("userDelete", from);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(users.size(), 1u);
    // Checked folder ids are joined by commas in list order, and the single checked contact is
    // sent alone.
    EXPECT_EQ(groups[0]["gID"], "12,15");
    EXPECT_EQ(users[0]["uID"], "a01");
    EXPECT_EQ(users[0]["gTY"], 3);
    // Waits for both replies before the test ends.
    ASSERT_TRUE(answered());
}

}  // namespace
}  // namespace privateaddrtest
