/*
 * Tests the older profile views and screens. The photo head opens an image viewer only for a photo
 * of the person's own, and reused profile rows reset every field. The edit row's background shows
 * whether it can be edited, and the department text drops group markers. MyProfileViewController
 * fetches getUserDetail once per presentation and writes the answer into the login data. The call
 * history detail screen's titles and times follow the call type and date, and its dial button
 * passes only a usable number to the "tel" handler. Pictures are taken on phone and tablet.
 */
#include "core/AppFunc.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "profile/MyProfileViewController.h"
#include "profile/OwnProfileRows.h"
#include "profile/ProfileEditBaseView.h"
#include "profile/ProfileTopBaseLayout.h"
#include "profile/callhistory/CallHistoryDetailViewController.h"
#include "profile_older/OlderProfileTest.h"
#include "ui/views/ImageViewer.h"

namespace olderprofile {
namespace {

class ProfileViewsTest : public OlderProfileTest {};

// A screen with only the head, presented over the root.
class HeadScreen : public BaseViewController {
  public:
    HeadScreen() {
        // The head gets a layout slot of its own height, and that slot is bound to the head before
        // the head is added as a subview.
        auto params = screenLayout->addParamsWithHeight(ProfileTopBaseLayout::height);
        head = std::make_shared<ProfileTopBaseLayout>();
        params->baseView = head;
        screenLayout->addSubview(head);
    }
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        // parentVC is set once the view has loaded, from the controller's own shared pointer cast
        // to BaseViewController.
        head->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
    }
    std::shared_ptr<ProfileTopBaseLayout> head;
};

TEST_F(ProfileViewsTest, PhotoTapOpensTheViewerOnlyForAPhotoOfItsOwn) {
    struct Case {
        std::optional<std::string> descriptor;
        bool opens;
    };
    // Only the full three-field descriptor with a real photo name is expected to open the viewer;
    // the bare and placeholder cases stay closed.
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {std::string("Thumbnail_photo-none.png,0,20200101"), false},
        {std::string("minsu.kim.jpg,1200"), false},
        {std::string("minsu.kim.jpg,1200,20200101"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor.value_or("(none)"));
        auto screen = std::make_shared<HeadScreen>();
        present(root, screen);
        screen->head->profileImageView->setPic(c.descriptor);
        tapIn(screen->head->profileImageView);
        auto viewer = std::dynamic_pointer_cast<ImageViewer>(screen->presentedViewController());
        EXPECT_EQ(viewer != nullptr, c.opens);
        if (viewer) {
            // Its own back button, at the top left, closes only the viewer.
            auto back = std::dynamic_pointer_cast<ui::Button>(viewer->view()->subviews().back());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->frame(), (ui::Rect{0, 0, 50, 50}));
            tapIn(back);
            // A full second lets the viewer's dismissal finish before the screen is checked.
            app->harness.advance(1);
            EXPECT_FALSE(screen->presentedViewController());
            EXPECT_EQ(root->presentedViewController(), screen);
        }
        // Dismissing without animation returns to a bare root before the next case.
        root->dismiss(false);
        app->harness.settle();
    }
}

TEST_F(ProfileViewsTest, ReusedRowsKeepNothingOfTheRowBefore) {
    auto cell = std::make_shared<ProfileCellBaseView>();
    cell->setFrame({0, 0, 320, 60});
    auto full = std::make_shared<ProfileData>("x.png", "제목", "내용");
    // Status 3 is expected to show the idle icon; status 7 below is expected to show the inactive
    // one.
    full->telStatus = 3;
    full->button1Image = AppFunc::loadBundleImage("list_color_icon_sms.png");
    full->button2Image = AppFunc::loadBundleImage("list_color_icon_outgoing.png");
    cell->setData(full);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentTextView->text(), "내용");
    EXPECT_FALSE(cell->telStatusImageView->isHidden());
    EXPECT_EQ(cell->telStatusImageView->image()->pngData(),
              AppFunc::loadBundleImage("call_status_idle.png")->pngData());

    auto bare = std::make_shared<ProfileData>();
    bare->telStatus = 7;
    bare->button2Image = AppFunc::loadBundleImage("list_color_icon_outgoing.png");
    int called = 0;
    bare->button2Func = [&called] { ++called; };
    // The bare row has no title, content or first image, so every field left over from the full
    // row must be cleared.
    cell->setData(bare);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->titleTextView->text(), "");
    EXPECT_EQ(cell->contentTextView->text(), "");
    EXPECT_EQ(cell->telStatusImageView->image()->pngData(),
              AppFunc::loadBundleImage("call_status_inactive.png")->pngData());
    // The button with no image is hidden and the one with an image is shown.
    EXPECT_TRUE(cell->button1->isHidden());
    EXPECT_FALSE(cell->button2->isHidden());
    // With a 320-wide cell the second button's right edge sits 50 in, at 270.
    EXPECT_EQ(cell->button2->frame().maxX(), 320 - 50);

    // Without an owning screen the buttons do nothing.
    cell->onButton2Click();
    EXPECT_EQ(called, 0);
    auto owner = std::make_shared<HeadScreen>();
    cell->parentVC = owner;
    cell->onButton2Click();
    cell->onButton1Click();
    // The count is 1 because only button2Func is set; the first click has nothing to call.
    EXPECT_EQ(called, 1);

    // An empty row hides the status icon and the second button.
    cell->setData(std::make_shared<ProfileData>());
    EXPECT_TRUE(cell->telStatusImageView->isHidden());
    EXPECT_TRUE(cell->button2->isHidden());
}

TEST_F(ProfileViewsTest, EditRowShowsWhetherItCanBeEdited) {
    auto cell = std::make_shared<ProfileEditBaseView>();
    auto editable = std::make_shared<ProfileData>("list_color_icon_notice.png", "a", "b", true);
    cell->setData(editable);
    // Editable rows are white and rows that cannot be edited are grey (221, 221, 223).
    EXPECT_EQ(cell->backgroundColor(), ui::Color::fromRGB255(255, 255, 255));
    cell->setData(std::make_shared<ProfileData>("list_color_icon_notice.png", "c", "d", false));
    EXPECT_EQ(cell->backgroundColor(), ui::Color::fromRGB255(221, 221, 223));
    cell->setData(editable);
    // A default ProfileData after an editable one must go grey again and clear the content and
    // chat icon.
    cell->setData(std::make_shared<ProfileData>());
    EXPECT_EQ(cell->backgroundColor(), ui::Color::fromRGB255(221, 221, 223));
    EXPECT_EQ(cell->contentTextView->text(), "");
    EXPECT_TRUE(cell->chatImageView->isHidden());
}

TEST_F(ProfileViewsTest, DepartmentPathLosesEveryGroupMarker) {
    const std::string marker = text("REPLACEMENTFORGROUP");
    ASSERT_FALSE(marker.empty());
    // Every marker is removed and the rest of the path, spaces and separators included, is kept.
    EXPECT_EQ(OwnProfileRows::departmentText("본사" + marker + " > 개발" + marker), "본사 > 개발");
    EXPECT_EQ(OwnProfileRows::departmentText(std::string("본사 > 개발")), "본사 > 개발");
    EXPECT_EQ(OwnProfileRows::departmentText(std::nullopt), "");
}

TEST_F(ProfileViewsTest, OwnProfileAsksOnceAndTakesTheAnswerIntoTheLoginData) {
    const auto login = delegate->loginManager;
    // An odd status value shows that the answer overwrites it with 1.
    login->loginData()->setStatus(99);
    auto profile = std::make_shared<MyProfileViewController>();
    present(root, profile);
    ASSERT_EQ(channel->count("getUserDetail"), 1);
    const auto body = channel->lastJson("getUserDetail");
    EXPECT_EQ(body["uID"], locktest::kUser);
    // The request asks for the signed-in user with uTY 1.
    EXPECT_EQ(body["uTY"], 1);
    ASSERT_EQ(rowCount(profile->dataList), 6);
    EXPECT_EQ(login->getStatus(), 1);
    EXPECT_EQ(login->getUserName(), "한지우");
    EXPECT_EQ(profile->profileLayout->userNameTextView->text(), "한지우");
    EXPECT_EQ(contents(*profile)[4], login->getMobile().value_or("?"));
    // Row 4 holds the mobile number and row 3 the extension.
    EXPECT_EQ(contents(*profile)[3], "1011");  // the extension

    // A failed refresh keeps rows and login data.
    const auto before = contents(*profile);
    // The next getUserDetail is answered with status 0 and code "sve0".
    channel->fail["getUserDetail"] = {0, std::string("sve0")};
    // A local change to the mobile number shows that the failed answer leaves the login data
    // alone.
    login->setMobile(std::string("changed"));
    root->dismiss(false);
    app->harness.settle();
    // Presenting the same controller again sends a new request.
    present(root, profile);
    const auto alerts = app->harness.alertTexts();
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), text("ALERT_SERVER_COMMUNICATION_ERROR")),
              alerts.end());
    EXPECT_EQ(contents(*profile), before);
    EXPECT_EQ(login->getMobile(), "changed");
    // The alert is closed before dismissing so the next step starts without an alert.
    app->harness.tapAlertAction(text("COMMON_OK"));
    root->dismiss(false);
    app->harness.settle();

    // Without login data a new record takes the answer.
    login->setLoginData(nullptr);
    // The answer is fed straight to the screen, keyed as getUserDetail, while no login record
    // exists.
    profile->responseTcpData(0, 0, "svok", R"({"uID":"x","uNM":"새 이름","sta":2,"mob1":"010"})", false,
                             std::nullopt, RequestKey(std::string("getUserDetail")));
    ASSERT_TRUE(login->loginData());
    EXPECT_EQ(login->getUserName(), "새 이름");
    EXPECT_EQ(login->getMobile(), "010");
}

TEST_F(ProfileViewsTest, OwnProfilePictures) {
    // The phone pass runs first, because restartAsTablet replaces root and the session.
    for (const bool tablet : {false, true}) {
        if (tablet)
            restartAsTablet();
        const std::string size = tablet ? "tablet" : "phone";
        auto profile = std::make_shared<MyProfileViewController>();
        present(root, profile);
        picture("older_own_profile_" + size);
        tapIn(profile->profileLayout->editButton);
        settleRequests();
        auto edit = profile->presentedViewController();
        ASSERT_TRUE(edit);
        // Tapping the editor's first row opens its edit view for the second picture.
        tapIn(std::dynamic_pointer_cast<TableBaseViewController>(edit)
                  ->overScrollTableView->cellForRowAtIndexPath({0, 0}));
        app->harness.advance(0.5);
        picture("older_own_profile_editor_" + size);
        root->dismiss(false);
        app->harness.settle();
    }
}

class CallDetailTest : public OlderProfileTest {
  protected:
    // callListItem is set before presenting, so the screen has its call when it loads.
    std::shared_ptr<CallHistoryDetailViewController> show(const std::shared_ptr<RP_GetCallListItem_R>& call) {
        auto screen = std::make_shared<CallHistoryDetailViewController>();
        screen->callListItem = call;
        present(root, screen);
        return screen;
    }
    // Every call shares the same name, number and duration; only the type and the date vary.
    static std::shared_ptr<RP_GetCallListItem_R> call(std::int32_t type, std::optional<std::string> date) {
        auto item = std::make_shared<RP_GetCallListItem_R>();
        item->setCallType(type);
        item->setUserName("김민수");
        item->setPhoneNumber("010-2009-1010");
        item->setDate(std::move(date));
        item->setDuration("00:03:15");
        return item;
    }
};

TEST_F(CallDetailTest, TitlesFollowTheKindOfCall) {
    struct Case {
        std::int32_t type;
        const char* title;
        const char* timeTitle;
    };
    // Only type 1 uses the send-time title. Type 9 has no call title and is expected to show an
    // empty one.
    const std::vector<Case> cases = {{1, "TEXTSENDCALL", "TEXTCALLLOGDETAILSENDTIME"},
                                     {2, "TEXTRECEIVECALL", "TEXTCALLLOGDETAILRECEIVETIME"},
                                     {3, "TEXTUNANSWEREDCALL", "TEXTCALLLOGDETAILRECEIVETIME"},
                                     {9, nullptr, "TEXTCALLLOGDETAILRECEIVETIME"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto screen = show(call(c.type, std::nullopt));
        EXPECT_EQ(screen->profileLayout->titleTextView->text(), c.title ? text(c.title) : "");
        EXPECT_EQ(screen->profileLayout->userNameTextView->text(), "김민수");
        EXPECT_TRUE(screen->profileLayout->presenseImageView->isHidden());
        ASSERT_EQ(rowCount(screen->dataList), 6);
        EXPECT_EQ(rowAt(*screen, 1)->title, text(c.timeTitle));
        // Without a date, the time row (1) and row 5 are empty.
        EXPECT_EQ(rowAt(*screen, 1)->content, "");
        EXPECT_EQ(rowAt(*screen, 5)->content, "");
        root->dismiss(false);
        app->harness.settle();
    }
}

TEST_F(CallDetailTest, TimesAreListTimesAndTheDialButtonCallsTheNumber) {
    const auto now = ui::now();
    for (const double back : {0.0, 86400.0 * 2}) {
        SCOPED_TRACE(back);
        const auto when = ui::fromTimeIntervalSince1970(ui::timeIntervalSince1970(now) - back);
        // The server date is written in Seoul time as yyyyMMddHHmmss with a fixed POSIX locale.
        const std::string server =
            ui::DateFormatter("yyyyMMddHHmmss", ui::Locale("en_US_POSIX"), ui::TimeZone::seoul())
                .stringFromDate(when);
        auto screen = show(call(2, server));
        EXPECT_EQ(rowAt(*screen, 1)->content, AppFunc::listTimeText(AppFunc::parseServerDate(server)));
        // A call from now gives list text without '-', and a call two days back gives text
        // containing one.
        EXPECT_EQ(rowAt(*screen, 1)->content->find('-') != std::string::npos, back > 0);
        root->dismiss(false);
        app->harness.settle();
    }
    auto screen = show(call(1, std::nullopt));
    tapIn(cellAt(*screen, 0)->button1);
    EXPECT_EQ(dialled, (std::vector<std::string>{"tel://010-2009-1010"}));
    screen->callListItem->setPhoneNumber("  ");
    screen->callPhoneNumber();
    screen->callListItem->setPhoneNumber("010;drop");
    // A blank number and one containing ';' are not dialled, so dialled keeps its single entry.
    screen->callPhoneNumber();
    app->harness.settle();
    EXPECT_EQ(dialled.size(), 1u);
    picture("older_call_detail_phone");
    restartAsTablet();
    // The tablet session has a fresh root, so the screen is shown again before the picture.
    show(call(1, std::nullopt));
    picture("older_call_detail_tablet");
}

}  // namespace
}  // namespace olderprofile
