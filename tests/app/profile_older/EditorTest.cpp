/*
 * Exercises the profile field editors: the own-profile editor sends changes to the server, and the
 * member editor only hands the text back. RecordingEdits takes the place of both delegates and
 * records each index and text it is given. openEditor presents a fresh editor from root with the
 * index set and empty content. confirm types text, taps confirm and settles requests. The tests
 * check trimming, the request code, key and JSON body, the values LoginManager keeps, failure
 * alerts that leave the editor open, and the date helpers' formatting.
 */
#include <ctime>

#include "entity/Json.h"
#include "frameworks/communication/LoginManager.h"
#include "profile/DateFromString.h"
#include "profile/MemberProfileEditCellViewController.h"
#include "profile/MyProfileEditCellViewController.h"
#include "profile/MyProfileEditViewController.h"
#include "profile/MyProfileViewController.h"
#include "profile/ProfileEditBaseView.h"
#include "profile_older/OlderProfileTest.h"

namespace olderprofile {
namespace {

class RecordingEdits : public MyProfileEditCellVCDelegate, public MemberProfileEditCellVCDelegate {
  public:
    // Calls are kept in order; an empty vector means the delegate was never called.
    void onProfileEdited(int index, const std::string& text) override { edits.emplace_back(index, text); }
    std::vector<std::pair<int, std::string>> edits;
};

class EditorTest : public OlderProfileTest {
  public:
    std::shared_ptr<MyProfileEditCellViewController> openEditor(int index,
                                                                std::shared_ptr<RecordingEdits> to) {
        auto editor = std::make_shared<MyProfileEditCellViewController>();
        editor->delegate = std::move(to);
        editor->currentIndex = index;
        editor->currentTitle = "title";
        editor->currentContent = "";
        present(root, editor);
        return editor;
    }
    // Settling after the tap lets the save request be answered before the test reads results.
    void confirm(const std::shared_ptr<EditBaseViewController>& editor, const std::string& typed) {
        editor->titleEditText->setText(typed);
        tapIn(editor->confirmButton);
        settleRequests();
    }
    std::shared_ptr<LoginManager> login() const { return delegate->loginManager; }
};

TEST_F(EditorTest, SavedNoticeIsTrimmedAndShownDecodedOnBothScreensWithoutAnotherRequest) {
    auto profile = std::make_shared<MyProfileViewController>();
    present(root, profile);
    tapIn(profile->profileLayout->editButton);
    settleRequests();
    auto edit = std::dynamic_pointer_cast<MyProfileEditViewController>(profile->presentedViewController());
    ASSERT_TRUE(edit);
    ASSERT_EQ(rowCount(edit->dataList), 6);
    // Two getUserDetail requests have gone out by this point. The later checks hold the count
    // there, so saving and closing ask for no fresh detail.
    EXPECT_EQ(channel->count("getUserDetail"), 2);

    tapIn(edit->overScrollTableView->cellForRowAtIndexPath({0, 0}));
    auto editor = std::dynamic_pointer_cast<MyProfileEditCellViewController>(edit->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleTextView->text(), text("MYPROFILEMESSAGE"));
    // The surrounding spaces are trimmed before sending, while the percent sign inside the text is
    // kept.
    confirm(editor, "  회의 중 100% 집중  ");

    const auto sent = channel->sent.back();
    EXPECT_EQ(sent.code, 0x01000007u);
    EXPECT_EQ(sent.key, "personalNoti");
    EXPECT_EQ(channel->lastJson("personalNoti")["noti"], "회의 중 100% 집중");
    // The server answers the notice percent-encoded ("%20" for each space); it is decoded once.
    const std::string shown = "회의 중 100% 집중";
    // The same decoded notice appears in row 0 of the edit screen, in row 0 of the profile, and in
    // LoginManager, and the editor has closed.
    EXPECT_EQ(rowAt(*edit, 0)->content, shown);
    EXPECT_EQ(rowAt(*profile, 0)->content, shown);
    EXPECT_EQ(login()->getPersonalNotice(), shown);
    EXPECT_FALSE(edit->presentedViewController());
    EXPECT_EQ(channel->count("getUserDetail"), 2);

    // Closing the edit screen asks nothing more.
    tapIn(edit->profileLayout->backButton);
    settleRequests();
    EXPECT_EQ(channel->count("getUserDetail"), 2);
}

// Text made only of spaces trims to an empty notice, which is still sent. The return key takes the
// same path as the button, so the delegate gets index 0 with empty text.
TEST_F(EditorTest, EmptyNoticeIsSentAndReturnKeySavesLikeTheButton) {
    auto edits = std::make_shared<RecordingEdits>();
    auto editor = openEditor(0, edits);
    editor->titleEditText->setText("   ");
    editor->textFieldShouldReturn(*editor->titleEditText);
    settleRequests();
    EXPECT_EQ(channel->lastJson("personalNoti")["noti"], "");
    ASSERT_EQ(edits->edits.size(), 1u);
    EXPECT_EQ(edits->edits[0], std::make_pair(0, std::string()));
}

// Index 4 edits the mobile number with a phone keypad. The myinfo body carries the login id, the
// stored password and only mob1, with no e-mail field.
TEST_F(EditorTest, MobileIsSavedWithTheOwnPasswordAndTheAnswersValueIsHandedOn) {
    auto edits = std::make_shared<RecordingEdits>();
    auto editor = openEditor(4, edits);
    EXPECT_EQ(editor->titleEditText->traits().keyboardType, ui::KeyboardType::phonePad);
    confirm(editor, " 010-3333-4444 ");
    const auto body = channel->lastJson("myinfo");
    EXPECT_EQ(channel->sent.back().code, 0x01000004u);
    EXPECT_EQ(body["loginId"], locktest::kUser);
    EXPECT_EQ(body["pwd"], locktest::kPassword);
    EXPECT_EQ(body["mob1"], "010-3333-4444");
    EXPECT_FALSE(body.contains("eml1"));
    ASSERT_EQ(edits->edits.size(), 1u);
    EXPECT_EQ(edits->edits[0], std::make_pair(4, std::string("010-3333-4444")));
    EXPECT_EQ(login()->getMobile(), "010-3333-4444");

    // What the server answers is what is shown, not what was typed.
    auto second = openEditor(4, edits);
    second->titleEditText->setText("typed");
    second->responseTcpData(0, 0, "svok", R"({"loginId":"jiwoo.han","mob1":"010-9999-0000"})", false,
                            std::nullopt, RequestKey(std::string("myinfo")));
    settleRequests();
    EXPECT_EQ(edits->edits.back(), std::make_pair(4, std::string("010-9999-0000")));
    EXPECT_EQ(login()->getMobile(), "010-9999-0000");
}

TEST_F(EditorTest, FailuresKeepTheEditorOpenWithItsText) {
    struct Case {
        int index;
        std::function<void(EditorTest&)> arrange;
        const char* message;
    };
    // Each case prepares one failure, opens the editor at its index, confirms, and expects the
    // named alert.
    const std::vector<Case> cases = {
        {0,
         [](EditorTest& t) {
             // The counting channel answers the next personalNoti request itself with transport
             // status 999. The test expects the connection-error alert for it.
             t.channel->fail["personalNoti"] = {999, std::nullopt};
         },
         "ALERT_INTERNET_CONNECTION_ERROR"},
        // A wrong password is refused by the server.
        {5, [](EditorTest& t) { t.login()->setInputUserPw(std::string("wrong")); },
         "ALERT_SERVER_COMMUNICATION_ERROR"},
    };
    // A failure must leave the delegate uncalled and the editor presented with its typed text. The
    // alert's first action is tapped and root dismissed so the next case starts with nothing
    // shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        c.arrange(*this);
        auto edits = std::make_shared<RecordingEdits>();
        auto editor = openEditor(c.index, edits);
        confirm(editor, "new value");
        const auto alerts = app->harness.alertTexts();
        EXPECT_NE(std::find(alerts.begin(), alerts.end(), text(c.message)), alerts.end());
        EXPECT_TRUE(edits->edits.empty());
        EXPECT_EQ(root->presentedViewController(), editor);
        EXPECT_EQ(editor->titleEditText->text(), "new value");
        app->harness.tapAlertAction(app->harness.topAlert()->actions().front()->title());
        root->dismiss(false);
        app->harness.settle();
    }
}

// The member editor starts with the current content. Leading newline and trailing tab are trimmed,
// nothing is sent, and the editor closes.
TEST_F(EditorTest, MemberEditorHandsBackTheTrimmedTextAndSendsNothing) {
    auto edits = std::make_shared<RecordingEdits>();
    auto editor = std::make_shared<MemberProfileEditCellViewController>();
    editor->delegate = edits;
    editor->currentIndex = 6;
    editor->currentContent = "old memo";
    present(root, editor);
    EXPECT_EQ(editor->titleEditText->text(), "old memo");
    const auto before = channel->sent.size();
    confirm(editor, "\n 새 메모 \t");
    ASSERT_EQ(edits->edits.size(), 1u);
    EXPECT_EQ(edits->edits[0], std::make_pair(6, std::string("새 메모")));
    EXPECT_EQ(channel->sent.size(), before);
    EXPECT_FALSE(root->presentedViewController());
}

TEST(DateTextTest, LettersGiveTheEpochAndWeekdaysAreKorean) {
    // Text that does not match the pattern yields the epoch, an interval of 0, rather than a
    // failure.
    EXPECT_EQ(ui::timeIntervalSince1970(dateFromString("yyyy-MM-dd HH:mm:ss", "abcdefg")), 0);
    const auto date = dateFromString("yyyy-MM-dd HH:mm:ss", "2024-03-04 09:30:15");
    EXPECT_EQ(stringFromDate("yyyy-MM-dd HH:mm:ss", date), "2024-03-04 09:30:15");
    // 2024-03-04 was a Monday.
    EXPECT_EQ(stringFromDate("yyyy-MM-dd(E) HH:mm:ss", date), "2024-03-04(월) 09:30:15");
}

}  // namespace
}  // namespace olderprofile
