
/*
 * Checks the member profile screen against the development server. It covers the rows and head
 * buttons for each kind of person, row buttons and telephone status, the call confirmation and
 * dialling, refresh failures, memo saving, private-entry editing, chat and message hand-off, and
 * copying to device contacts. FakeHub records chat-room and composer requests in place of the
 * communication hub. open builds the screen for a server id and kind, presents it and requires the
 * fetched detail. showDetail instead fills an RP_UserDetail_R in the test and calls showProfile on
 * an unpresented screen.
 */
#include "entity/models/MemberDetailModels.h"
#include "entity/models/OrganisationModels.h"
#include "messagebox/SendMessageViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "profile/MemberProfileEditCellViewController.h"
#include "profile/MemberProfileViewController.h"
#include "profile/MyProfileViewController.h"
#include "profile_older/OlderProfileTest.h"
#include "tests/platform/services/DesktopStandIn.h"
#include "tools/devserver/HotlistService.h"

namespace olderprofile {
namespace {

// The numbers in the trailing note are the ones the call tests expect to be dialled.
constexpr char kMember[] = "minsu.kim";  // 김민수, extension 1010, office 02-555-1010, mobile 010-2009-1010

class FakeHub : public CommunicationVCDelegate {
  public:
    // Only whether groups and autoInvited were given is kept; users falls back to an empty list
    // when absent.
    void requestCreateChatRoom(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                               const std::optional<entity::ModelList<RP_DptUser_R>>& users,
                               const std::optional<entity::ModelList<RP_DptUser_R>>& autoInvited) override {
        chats.push_back(
            {groups.has_value(), users.value_or(entity::ModelList<RP_DptUser_R>{}), autoInvited.has_value()});
    }
    void presentComposer(const std::shared_ptr<ui::ViewController>& composer) override {
        composers.push_back(composer);
    }
    struct Chat {
        bool groups;
        entity::ModelList<RP_DptUser_R> users;
        bool autoInvited;
    };
    std::vector<Chat> chats;
    std::vector<std::shared_ptr<ui::ViewController>> composers;
};

class MemberProfileTest : public OlderProfileTest {
  protected:
    void TearDown() override {
        // The editor maker is a static slot shared by every test, so it goes back to null.
        // Otherwise the lambda of PrivateEntryEditPostsOnceAndKeepsTheTelephone, which holds a
        // local vector by reference, would stay installed after that test.
        MemberProfileViewController::privateAddrEditorMaker() = nullptr;
        profile.reset();
        OlderProfileTest::TearDown();
    }
    void open(const std::string& id, std::int32_t kind, const std::shared_ptr<FakeHub>& hub = nullptr) {
        profile = std::make_shared<MemberProfileViewController>();
        profile->uID = id;
        profile->uTY = kind;
        profile->communicationVCDelegate = hub;
        present(root, profile);
        // ASSERT_TRUE inside a void helper only leaves the helper, so the calling test goes on
        // after a failure here.
        ASSERT_TRUE(profile->userDetail);
    }
    // The profile shown from a detail made here instead of the server's.
    void showDetail(std::int32_t kind, const std::function<void(RP_UserDetail_R&)>& fill) {
        profile = std::make_shared<MemberProfileViewController>();
        profile->uTY = kind;
        auto detail = std::make_shared<RP_UserDetail_R>();
        detail->setUID("someone");
        detail->setUNM("누군가");
        detail->setUTY(kind);
        fill(*detail);
        profile->userDetail = detail;
        // The rows come from the hand-made detail through showProfile; the screen is never
        // presented.
        profile->showProfile();
    }
    // A null view counts as not visible.
    bool visible(const std::shared_ptr<ui::View>& view) const { return view && !view->isHidden(); }
    std::vector<std::string> alerts() const { return app->harness.alertTexts(); }
    bool alertShows(const std::string& text) const {
        const auto all = alerts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // A missing contacts folder means nothing has been saved. Otherwise the default container's
    // unified contacts are read, and an empty list stands for no answer from the store.
    std::vector<ui::Contact> savedContacts() const {
        if (!std::filesystem::exists(ui::ContactStore::folder()))
            return {};
        return ui::ContactStore()
            .unifiedContactsInContainer(ui::ContactStore::defaultContainerIdentifier)
            .value_or(std::vector<ui::Contact>{});
    }
    // Each number becomes its label and value joined by a space; a missing label leaves a leading
    // space.
    static std::vector<std::string> numbers(const ui::Contact& contact) {
        std::vector<std::string> out;
        for (const auto& n : contact.phoneNumbers)
            out.push_back(n.label.value_or("") + " " + n.value);
        return out;
    }

    std::shared_ptr<MemberProfileViewController> profile;
};

TEST_F(MemberProfileTest, RowsAndHeadButtonsFollowTheKindOfPerson) {
    struct Case {
        const char* id;
        std::int32_t kind;
        bool hub;
        std::vector<std::string> titleKeys;
        bool edit, strip, presence;
    };
    const std::vector<std::string> eight = {"MYPROFILEMESSAGE", "MYPROFILEDEPARTMENT", "MYPROFILEBIZ",
                                            "MYPROFILETEL",     "PRIVATEPROFILETEL",   "MYPROFILEMOBILE",
                                            "MYPROFILEEMAIL",   "MYPROFILEMEMO"};
    const std::vector<std::string> six = {"MYPROFILEDEPARTMENT", "MYPROFILEBIZ",   "PRIVATEPROFILETEL",
                                          "MYPROFILEMOBILE",     "MYPROFILEEMAIL", "MYPROFILEMEMO"};
    // Kind 1 shows eight rows including the notice and extension; kinds 2 and 3 show six. In these
    // cases the edit button shows for kinds 2 and 3, the button strip only with a hub and a kind
    // other than 2, and presence for every kind but 2.
    const std::vector<Case> cases = {
        {kMember, 1, true, eight, false, true, true},
        {kMember, 1, false, eight, false, false, true},
        {devserver::HotlistService::kPrivateEntryId, 2, true, six, true, false, false},
        {kMember, 3, true, six, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.hub ? " with a hub" : " without a hub"));
        auto hub = std::make_shared<FakeHub>();
        // A case without a hub passes null, which hides the strip for kind 1.
        open(c.id, c.kind, c.hub ? hub : nullptr);
        std::vector<std::string> expected;
        for (const auto& key : c.titleKeys)
            expected.push_back(text(key.c_str()));
        EXPECT_EQ(titles(*profile), expected);
        const auto& head = *profile->profileLayout;
        EXPECT_EQ(visible(head.editButton), c.edit);
        EXPECT_TRUE(visible(head.copyButton));
        EXPECT_EQ(visible(head.buttonsLayout), c.strip);
        EXPECT_EQ(visible(head.presenseImageView), c.presence);
        EXPECT_EQ(head.userNameTextView->text(), profile->userDetail->uNM().value_or("?"));
        // The detail request carries the kind the screen was opened with.
        EXPECT_EQ(channel->lastJson("getUserDetail")["uTY"], c.kind);
        root->dismiss(false);
        app->harness.settle();
    }
}

// Values made only of spaces count as empty. The extension gets no status although TelSta is 1,
// and the telephone and e-mail rows get no button. The mobile row gets two buttons, and the empty
// memo row still has its edit button.
TEST_F(MemberProfileTest, RowButtonsAndStatusFollowTheValues) {
    showDetail(1, [](RP_UserDetail_R& d) {
        d.setTel1("   ");
        d.setTelSta(1);
        d.setTel2("");
        d.setMob1("010-1111-2222");
        d.setEml1(" ");
    });
    // Rows: notice, department, work, extension, telephone, mobile, e-mail, memo.
    auto extension = rowAt(*profile, 3);
    EXPECT_FALSE(extension->telStatus);
    EXPECT_FALSE(rowAt(*profile, 4)->button1Image);
    auto mobile = rowAt(*profile, 5);
    EXPECT_TRUE(mobile->button1Image && mobile->button2Image);
    EXPECT_FALSE(rowAt(*profile, 6)->button1Image);
    auto memo = rowAt(*profile, 7);
    EXPECT_EQ(memo->content, "");
    EXPECT_TRUE(memo->button1Image);

    showDetail(1, [](RP_UserDetail_R& d) {
        d.setTel1("1234");
        d.setTelSta(2);
    });
    // With an extension present, the row's status is the TelSta value, 2 here.
    EXPECT_EQ(rowAt(*profile, 3)->telStatus, 2);
}

TEST_F(MemberProfileTest, CallDialogDialsTheRawNumberOnlyOnOk) {
    open(kMember, 1);
    auto mobileRow = cellAt(*profile, 5);
    ASSERT_TRUE(mobileRow);
    // The call button is the second, left of the text-message button.
    tapIn(mobileRow->button2);
    EXPECT_TRUE(alertShows(text("DIALOGTEXTCALLNUMBER")));
    // Cancelling the confirmation dials nothing.
    ASSERT_TRUE(app->harness.tapAlertAction(text("COMMON_CANCEL")));
    app->harness.advance(0.5);
    EXPECT_TRUE(dialled.empty());

    tapIn(cellAt(*profile, 4)->button1);
    ASSERT_TRUE(app->harness.tapAlertAction(text("COMMON_OK")));
    app->harness.advance(0.5);
    tapIn(mobileRow->button2);
    ASSERT_TRUE(app->harness.tapAlertAction(text("COMMON_OK")));
    app->harness.advance(0.5);
    app->harness.settle();
    EXPECT_EQ(dialled, (std::vector<std::string>{"tel://02-555-1010", "tel://010-2009-1010"}));

    // A number that is more than a phone number never reaches the dialler.
    profile->userDetail->setMob1("010-1111?x=1");
    // Calling dialMobile directly with a number that carries a query leaves the dialled list at
    // two.
    profile->dialMobile();
    app->harness.settle();
    EXPECT_EQ(dialled.size(), 2u);
}

// With no tel handler registered, the URL goes to the desktop object, which records it. After OK
// the app shows an English message naming the number, with a single OK action, and nothing reaches
// dialled.
TEST_F(MemberProfileTest, ACallNoApplicationOnTheComputerTakesIsToldAfterTheConfirmation) {
    ui::Application::shared()->registerURLHandler("tel", nullptr);
    ui::test::DesktopStandIn desktop;  // a desktop without a dialler
    open(kMember, 1);
    tapIn(cellAt(*profile, 5)->button2);
    EXPECT_TRUE(alertShows(text("DIALOGTEXTCALLNUMBER")));
    ASSERT_TRUE(app->harness.tapAlertAction(text("COMMON_OK")));
    app->harness.finishTransitions();
    EXPECT_EQ(alerts(),
              (std::vector<std::string>{"No application on this computer can call 010-2009-1010.", "OK"}));
    picture("older_profile_call_no_application");
    ASSERT_TRUE(app->harness.tapAlertAction("OK"));
    EXPECT_FALSE(app->harness.topAlert());
    EXPECT_EQ(desktop.handed, std::vector<std::string>{"tel://010-2009-1010"});
    EXPECT_TRUE(dialled.empty());
}

// Each case makes the next getUserDetail fail through the counting channel. Presenting the screen
// again fetches again, and the matching alert shows while the rows keep their earlier values.
TEST_F(MemberProfileTest, FailedRefreshKeepsTheRows) {
    open(kMember, 1);
    const auto before = contents(*profile);
    struct Case {
        std::int32_t status;
        std::optional<std::string> code;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{{995, std::nullopt, "ALERT_TIMEOUT_ERROR"},
                                           {0, std::string("sve0"), "ALERT_SERVER_COMMUNICATION_ERROR"}}) {
        SCOPED_TRACE(c.message);
        channel->fail["getUserDetail"] = {c.status, c.code};
        root->dismiss(false);
        app->harness.settle();
        present(root, profile);
        EXPECT_TRUE(alertShows(text(c.message)));
        EXPECT_EQ(contents(*profile), before);
        app->harness.tapAlertAction(text("COMMON_OK"));
        app->harness.settle();
    }
}

TEST_F(MemberProfileTest, MemoIsSavedForBothKindsAndOnlyTheMemoRowChanges) {
    // Three entries are covered: the member of kind 1, the private entry and a third id of kind 2.
    for (const auto& [id, kind] : std::vector<std::pair<std::string, std::int32_t>>{
             {kMember, 1}, {devserver::HotlistService::kPrivateEntryId, 2}, {"pa.1001", 2}}) {
        SCOPED_TRACE(id);
        open(id, kind);
        const auto before = contents(*profile);
        // The memo row is last in both layouts (eight or six rows), and its editor always receives
        // index 6.
        tapIn(cellAt(*profile, rowCount(profile->dataList) - 1)->button1);
        auto editor = std::dynamic_pointer_cast<MemberProfileEditCellViewController>(
            profile->presentedViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->currentIndex, 6);
        editor->titleEditText->setText(" 점심 약속 " + std::to_string(kind) + " ");
        tapIn(editor->confirmButton);
        settleRequests();

        const auto sent = channel->lastJson("setUserMemo");
        EXPECT_EQ(sent["uID"], id);
        EXPECT_EQ(sent["uTY"], kind);
        // The memo travels as a JSON string inside the request body, so it is parsed a second
        // time.
        const auto memo = entity::Json::parse(sent["memo"].get<std::string>());
        EXPECT_EQ(memo["memo"], "점심 약속 " + std::to_string(kind));
        // Only the last row may change, and its cell shows the trimmed memo.
        auto expected = before;
        expected.back() = "점심 약속 " + std::to_string(kind);
        EXPECT_EQ(contents(*profile), expected);
        EXPECT_EQ(cellAt(*profile, rowCount(profile->dataList) - 1)->contentTextView->text(),
                  expected.back());
        // Clearing the record keeps the next case's lastJson from seeing this case's request.
        channel->sent.clear();
        root->dismiss(false);
        app->harness.settle();
    }
}

TEST_F(MemberProfileTest, PrivateEntryEditPostsOnceAndKeepsTheTelephone) {
    std::vector<MemberProfileViewController::PrivateAddrEdit> opened;
    // The maker records each edit request and returns a plain controller, so no real editor opens.
    MemberProfileViewController::privateAddrEditorMaker() = [&opened](const auto& edit) {
        opened.push_back(edit);
        return std::make_shared<ui::ViewController>();
    };
    open(devserver::HotlistService::kPrivateEntryId, 2);
    // A gID set on the screen is passed into the edit request along with the user's name and
    // mobile.
    profile->gID = 77;
    tapIn(profile->profileLayout->editButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].gID, 77);
    EXPECT_EQ(opened[0].user->uNM(), profile->userDetail->uNM());
    EXPECT_EQ(opened[0].user->mob1(), profile->userDetail->mob1());
    profile->dismiss(false);
    app->harness.settle();

    int posted = 0;
    std::shared_ptr<void> object;
    // The observer counts PrivateAddrInfoUpdated posts and keeps the last object, so a double post
    // would show.
    auto token = ui::NotificationCenter::defaultCenter().addObserverForName(
        "PrivateAddrInfoUpdated", nullptr, false, [&](const ui::Notification& n) {
            ++posted;
            object = n.object;
        });
    auto change = std::make_shared<RP_UserAddModify_S>();
    change->setUID(devserver::HotlistService::kPrivateEntryId);
    change->setUNM("한가람 부장");
    change->setMob1("010-0000-0001");
    change->setTel2("02-000-0000");
    change->setMemo("새 메모");
    const auto tel2Before = profile->userDetail->tel2();
    // The delegate is held weakly, so the profile must still be alive for lock to succeed.
    opened[0].delegate.lock()->onContactModified(change);
    ui::NotificationCenter::defaultCenter().removeObserver(token);
    // One post carries the change itself. The name takes the new value, and rows 3 and 5 take the
    // new mobile and memo. Row 2 keeps the old telephone although the change sets Tel2.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(object, change);
    EXPECT_EQ(profile->profileLayout->userNameTextView->text(), "한가람 부장");
    EXPECT_EQ(rowAt(*profile, 2)->content, tel2Before.value_or(""));
    EXPECT_EQ(rowAt(*profile, 3)->content, "010-0000-0001");
    EXPECT_EQ(rowAt(*profile, 5)->content, "새 메모");
}

// The chat button dismisses the profile and asks the hub for a room with just this member and no
// groups. The message button likewise closes the profile and hands the hub a
// SendMessageViewController addressed to the member.
TEST_F(MemberProfileTest, ChatAndMessageGoThroughTheHubAfterClosing) {
    auto hub = std::make_shared<FakeHub>();
    open(kMember, 1, hub);
    tapIn(profile->profileLayout->chatButton);
    EXPECT_FALSE(root->presentedViewController());
    ASSERT_EQ(hub->chats.size(), 1u);
    EXPECT_FALSE(hub->chats[0].groups);
    ASSERT_EQ(hub->chats[0].users.size(), 1u);
    EXPECT_EQ(hub->chats[0].users[0]->uID(), kMember);

    present(root, profile);
    tapIn(profile->profileLayout->msgButton);
    EXPECT_FALSE(root->presentedViewController());
    ASSERT_EQ(hub->composers.size(), 1u);
    auto composer = std::dynamic_pointer_cast<SendMessageViewController>(hub->composers[0]);
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->__users);
    EXPECT_EQ(composer->__users->at(0)->uNM(), profile->userDetail->uNM());
    EXPECT_FALSE(composer->__groups);
}

TEST_F(MemberProfileTest, CopyToContactsFollowsThePermission) {
    using Status = ui::ContactAuthorizationStatus;
    struct Case {
        Status status;
        bool answer;
        bool saved;
        const char* dialog;
    };
    // When the status is not determined, the access answer decides whether a contact is saved.
    // Denied shows a one-button dialog. Restricted saves nothing and shows nothing. Authorized
    // saves at once.
    const std::vector<Case> cases = {
        {Status::notDetermined, true, true, nullptr},
        {Status::notDetermined, false, false, nullptr},
        {Status::denied, true, false, "DIALOGCANNOTACCESSCONTACTS"},
        {Status::restricted, true, false, nullptr},
        {Status::authorized, true, true, nullptr},
    };
    open(kMember, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        // Removing the folder starts each case with no contacts, so no same-name prompt
        // interferes.
        std::filesystem::remove_all(ui::ContactStore::folder());
        ui::ContactStore::setAuthorizationStatus(c.status);
        ui::ContactStore::setAccessAnswer(c.answer);
        tapIn(profile->profileLayout->copyButton);
        app->harness.advance(0.5);
        app->harness.settle();
        EXPECT_EQ(savedContacts().size(), c.saved ? 1u : 0u);
        EXPECT_EQ(toastShown(text("TOASTWARNINGADDRESSSAVED")), c.saved);
        if (c.dialog) {
            EXPECT_TRUE(alertShows(text(c.dialog)));
            EXPECT_EQ(app->harness.topAlert()->actions().size(), 1u);
            app->harness.tapAlertAction(text("COMMON_OK"));
        } else {
            EXPECT_TRUE(alerts().empty());
        }
        app->harness.advance(3);
        app->harness.settle();
    }
}

// The first copy saves one contact with given name, organisation, main and mobile numbers, and an
// e-mail labelled other.
TEST_F(MemberProfileTest, SameNameAsksFirstAndTheSavedContactHasNoPlaceholderPhoto) {
    ui::ContactStore::setAuthorizationStatus(ui::ContactAuthorizationStatus::authorized);
    open(devserver::HotlistService::kPrivateEntryId, 2);
    tapIn(profile->profileLayout->copyButton);
    ASSERT_EQ(savedContacts().size(), 1u);
    const auto saved = savedContacts()[0];
    EXPECT_EQ(saved.givenName, "한가람");
    EXPECT_EQ(saved.organizationName, "가람상사");
    EXPECT_EQ(numbers(saved), (std::vector<std::string>{"main 02-777-1201", "mobile 010-7777-1202"}));
    ASSERT_EQ(saved.emailAddresses.size(), 1u);
    EXPECT_EQ(saved.emailAddresses[0].label, "other");
    // The placeholder the photo view shows is no photo of the person.
    EXPECT_FALSE(saved.imageData);
    app->harness.advance(3);

    // The second tap finds the first contact.
    tapIn(profile->profileLayout->copyButton);
    EXPECT_TRUE(alertShows(text("DIALOGTEXTSAMENAMEEXISTONCONTACT")));
    app->harness.tapAlertAction(text("COMMON_CANCEL"));
    app->harness.advance(0.5);
    EXPECT_EQ(savedContacts().size(), 1u);
    tapIn(profile->profileLayout->copyButton);
    app->harness.tapAlertAction(text("COMMON_YES"));
    app->harness.advance(0.5);
    app->harness.settle();
    EXPECT_EQ(savedContacts().size(), 2u);

    // A differently spaced name is another person; a mobile number alone is saved alone.
    std::filesystem::remove_all(ui::ContactStore::folder());
    // The copy saved under the spaced name and without a telephone is compared with the plain
    // name. The tap then saves without a prompt, and both contacts hold only the mobile.
    profile->userDetail->setUNM("한 가람");
    profile->userDetail->setTel2(std::nullopt);
    profile->saveToDeviceContacts();
    profile->userDetail->setUNM("한가람");
    tapIn(profile->profileLayout->copyButton);
    EXPECT_TRUE(alerts().empty());
    ASSERT_EQ(savedContacts().size(), 2u);
    for (const auto& contact : savedContacts())
        EXPECT_EQ(numbers(contact), (std::vector<std::string>{"mobile 010-7777-1202"}));
}

TEST_F(MemberProfileTest, ProfilePictures) {
    // Phone pictures come first, because restartAsTablet replaces the app for the second pass.
    for (const bool tablet : {false, true}) {
        if (tablet)
            restartAsTablet();
        const std::string size = tablet ? "tablet" : "phone";
        open(kMember, 1, std::make_shared<FakeHub>());
        picture("older_member_profile_member_" + size);
        root->dismiss(false);
        app->harness.settle();
        open(devserver::HotlistService::kPrivateEntryId, 2);
        picture("older_member_profile_private_" + size);
        root->dismiss(false);
        app->harness.settle();
    }
}

// Every row title is drawn whole in a column as wide as the widest, clear of the status icon, and
// the values start after the column.
TEST_F(MemberProfileTest, RowTitlesFitTheirColumnInKoreanAndEnglish) {
    // The destructor restores the default locale even when an assertion leaves the test early.
    struct LocaleGuard {
        ~LocaleGuard() { ui::Locale::setCurrent(std::nullopt); }
    } guard;
    // An ASSERT in this lambda only returns from the lambda. The text end is the title's left edge
    // plus its fitted width: with left 16 and a fitted width of 70 it is 86, which must not pass
    // the title's right edge, the status icon or the value column.
    auto checkRows = [](const TableBaseViewController& screen) {
        ASSERT_GT(rowCount(screen.dataList), 0);
        std::optional<double> contentLeft;
        for (long i = 0; i < rowCount(screen.dataList); ++i) {
            const auto cell = cellAt(screen, i);
            ASSERT_TRUE(cell);
            const auto& title = *cell->titleTextView;
            SCOPED_TRACE(title.text());
            EXPECT_EQ(title.text(), rowAt(screen, i)->title.value_or("?"));
            EXPECT_FALSE(title.isTruncated());
            const double textEnd = title.frame().minX() + title.sizeThatFits({}).width;
            EXPECT_LE(textEnd, title.frame().maxX());
            EXPECT_LT(title.frame().maxX(), cell->contentTextView->frame().minX());
            if (!cell->telStatusImageView->isHidden()) {
                EXPECT_LE(textEnd, cell->telStatusImageView->frame().minX());
            }
            if (contentLeft) {
                // The first row sets the value column, and every later row must start its value at
                // the same x.
                EXPECT_EQ(cell->contentTextView->frame().minX(), *contentLeft)
                    << "the values stand in one column";
            }
            contentLeft = cell->contentTextView->frame().minX();
        }
    };
    for (const bool tablet : {false, true}) {
        if (tablet)
            restartAsTablet();
        const std::string size = tablet ? "tablet" : "phone";
        for (const auto* language : {"ko_KR", "en_US"}) {
            SCOPED_TRACE(std::string(language) + " " + size);
            ui::Locale::setCurrent(language);
            // The suffix joins the language letters and the device size, for example "ko_phone".
            const std::string suffix = std::string(language).substr(0, 2) + "_" + size;
            auto own = std::make_shared<MyProfileViewController>();
            present(root, own);
            picture("older_own_profile_" + suffix);
            checkRows(*own);
            root->dismiss(false);
            app->harness.settle();
            open(kMember, 1, std::make_shared<FakeHub>());
            picture("older_member_profile_member_" + suffix);
            checkRows(*profile);
            root->dismiss(false);
            app->harness.settle();
        }
    }
}

}  // namespace
}  // namespace olderprofile
