/*
 * Checks that each kind of popup, sheet and presented menu takes the keys from a text field
 * beneath it and answers Escape and Return as a desktop user would expect. Desk builds a screen
 * with a hardware keyboard attached and a focused field already holding "draft", and each
 * PopupKind opens one popup on it whose callbacks all feed the shared Answers recorder. The test
 * runs every kind once per key, each time in a fresh Desk. It types a letter to show the field no
 * longer gets it, presses the key, and compares the recorded answers with the table; where the
 * popup closes, it checks that the field has focus and takes typing again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "tests/app/ui_popups/PopupFixture.h"
#include "ui/popup/CommonActionSheetViewController.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/EditPopupView.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/PeriodMenuViewController.h"
#include "ui/popup/PresencePopupViewController.h"
#include "ui/popup/SelectPopup.h"
#include "ui/popup/SubMenuViewController.h"

namespace {

// Everything the popups of one screen answer, in order.
class Answers : public CommonDialogDelegate,
                public CommonActionSheetViewControllerDelegate,
                public SubMenuVCDelegate,
                public PeriodMenuVCDelegate,
                public editPopupDelegate {
  public:
    // Every delegate callback is reduced to a short labelled string, so a whole run's answers
    // compare as one string. The dialog's second argument plays no part.
    void onDialogResult(int buttonIndex, int) override { add("button " + std::to_string(buttonIndex)); }
    void onSelectAction(int code) override { add("code " + std::to_string(code)); }
    void selectSubMenu(int tag) override { add("menu " + std::to_string(tag)); }
    void onSelectPeriod(int tag) override { add("period " + std::to_string(tag)); }
    void requestPersonalNoti(const std::string& text) override { add("notice " + text); }
    void requestSetUserMemo(const std::string& text) override { add("memo " + text); }
    // The ", " goes in only after the first answer, so one answer reads "button 0" and two read
    // "button 0, code -1". An empty string means nothing was answered.
    void add(const std::string& answer) { said += (said.empty() ? "" : ", ") + answer; }
    std::string said;
};

// A screen on a desktop whose field holds a draft and has the keys.
struct Desk {
    // The keyboard is marked attached before the field is tapped, so the field takes keys as it
    // would on a desktop. Tap and type are only EXPECTed, so a failure here is reported but the
    // case still runs.
    Desk() {
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
        root = std::make_shared<ui::ViewController>();
        app.harness.show(root);
        field = std::make_shared<ui::TextField>(ui::Rect{20, 120, 250, 32});
        root->view()->addSubview(field);
        EXPECT_TRUE(app.harness.tap(field));
        EXPECT_TRUE(app.harness.type("draft"));
    }
    // Keyboard::shared() is process-wide, so detaching here keeps the next Desk from inheriting an
    // attached keyboard.
    ~Desk() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }

    // Only direct subviews of the root view are searched for a UIPopup. Presented controllers are
    // not subviews, so the test checks them separately.
    bool popupShown() const {
        const auto& views = root->view()->subviews();
        return std::any_of(views.begin(), views.end(),
                           [](const auto& v) { return std::dynamic_pointer_cast<UIPopup>(v) != nullptr; });
    }

    uitest::AppFixture app;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::TextField> field;
    // Held by shared_ptr so that delegates taking a shared_ptr can keep it. The lambdas in
    // popupKinds capture the raw pointer, which stays valid as long as the Desk does.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

struct PopupKind {
    const char* name;
    std::function<void(Desk&)> open;
    // What the popup answers to the key ("" for nothing). Escape always closes it; Return closes it
    // where it answers and leaves it up where it does not.
    std::string onEscape;
    std::string onReturn;
};

// Each button records its own label, so the expected Escape answer is simply the Cancel label, as
// the table's first two rows show. The raw pointer is captured by value so that the closures do
// not own the Answers.
void showMessage(Desk& desk, const std::string& ok, const std::string& cancel) {
    auto* answers = desk.answers.get();
    MessagePopup::showMessagePopup([=](MessagePopup& popup) {
        popup.setTwoButtons(
            std::nullopt, std::string("확인하시겠습니까?"), ok, [=] { answers->add(ok); }, cancel,
            [=] { answers->add(cancel); }, 0);
    });
}

// The harness is advanced by the sheet's slide time so that the sheet has finished moving in
// before the test types on it.
void showSheet(Desk& desk, const std::shared_ptr<CommonActionSheetViewController>& sheet) {
    sheet->actionSheetDelegate = desk.answers;
    CommonActionSheetViewController::show(desk.root, sheet);
    desk.app.harness.advance(CommonActionSheetViewController::slideSeconds);
}

// Built once as a function-local static and shared by every loop iteration. The table's own open
// lambdas hold no state, so sharing is harmless.
const std::vector<PopupKind>& popupKinds() {
    static const std::vector<PopupKind> kinds{
        {"leaving a room", [](Desk& d) { showMessage(d, "예", "아니오"); }, "아니오", ""},
        {"deleting a favourite group", [](Desk& d) { showMessage(d, "삭제", "취소"); }, "취소", ""},
        {"a notice popup",
         [](Desk& d) {
             auto* answers = d.answers.get();
             MessagePopup::showMessagePopup([=](MessagePopup& popup) {
                 popup.message->setText("저장했습니다");
                 popup.onOk = [=] { answers->add("확인"); };
             });
         },
         "확인", "확인"},
        {"a bottom menu",
         [](Desk& d) {
             auto* answers = d.answers.get();
             SelectPopup::show([=](SelectPopup& popup) {
                 popup.setDatas({std::make_shared<SelectPopup::Data>("edit", "대화방 편집"),
                                 std::make_shared<SelectPopup::Data>("out", "대화방 나가기")},
                                [=](int row) { answers->add("row " + std::to_string(row)); });
             });
             // Like the sheets, the bottom menu slides in, so time is advanced past its slide
             // before the test goes on.
             d.app.harness.advance(SelectPopup::slideSeconds);
         },
         "", ""},
        {"the memo editor",
         [](Desk& d) {
             auto popup = EditPopupView::loadFromNib();
             popup->editType = EditPopupView::editMemo;
             popup->previousString = "팀장님";
             // The editor's own field takes the keys, so the "q" the test types lands after
             // previousString. That is why the expected Return answer is the memo text followed by
             // q.
             popup->delegate2 = d.answers;
             popup->show();
         },
         "", "memo 팀장님q"},
        {"a sub-menu",
         [](Desk& d) {
             auto menu = std::make_shared<SubMenuViewController>();
             menu->delegate = d.answers;
             menu->addMenu("list_icon_folder1_green.png", "편집", 32);
             d.root->present(menu, false);
         },
         "", ""},
        {"the period menu",
         [](Desk& d) {
             auto menu = std::make_shared<PeriodMenuViewController>();
             menu->delegate = d.answers;
             d.root->present(menu, false);
         },
         "", ""},
        {"an action sheet",
         [](Desk& d) {
             auto sheet = std::make_shared<CommonActionSheetViewController>();
             sheet->titleStr = "방 나가기";
             sheet->addActionButton(nullptr, "나가기", 10);
             // The button's code is 10, but Escape must not pick it: the expected Escape answer is
             // code -1.
             showSheet(d, sheet);
         },
         "code -1", ""},
        {"the presence sheet", [](Desk& d) { showSheet(d, std::make_shared<PresencePopupViewController>()); },
         "code -1", ""},
        {"a question",
         [](Desk& d) {
             CommonDialog::showDialog(d.root, d.answers, std::nullopt, "나갈까요?", "아니오", "예", 0);
         },
         "button 0", ""},
        {"a dialog's notice",
         [](Desk& d) {
             CommonDialog::showDialog(d.root, d.answers, std::nullopt, "저장했습니다", std::nullopt,
                                      std::nullopt, 0);
         },
         "button 0", "button 0"},
    };
    return kinds;
}

// Every popup and sheet has the keys while it is up: a letter typed reaches no field below it (an
// editor's own field has them), Escape answers as its Cancel or No does (a notice as its one button
// does, else it only closes), Return answers a popup with one button; and once it has gone the field
// has the keys again.
TEST(PopupKeys, EscapeAndReturnAnswerThePopupAndTheKeysComeBackAfterIt) {
    // Points the bundle and images at the repository resources, so that nibs and pictures load,
    // and gives the run a private documents folder that is removed when the test ends.
    popuptest::TempDocuments documents;
    for (const auto& kind : popupKinds()) {
        for (const char* key : {ui::keyInputEscape, ui::keyInputReturn}) {
            const bool escape = std::string(key) == ui::keyInputEscape;
            SCOPED_TRACE(std::string(kind.name) + (escape ? " / Escape" : " / Return"));
            // A fresh Desk for each kind and key keeps focus, keyboard state and recorded answers
            // from leaking between runs.
            Desk desk;
            kind.open(desk);
            desk.app.harness.settle();
            // Menus and sheets are presented controllers rather than subviews, so "shown" checks
            // both.
            auto shown = [&] { return desk.popupShown() || desk.root->presentedViewController(); };
            ASSERT_TRUE(shown());

            // Typed while the popup is up: the field must still read "draft" and must have given
            // up first responder.
            desk.app.harness.type("q");
            EXPECT_EQ(desk.field->text(), "draft");
            EXPECT_FALSE(desk.field->isFirstResponder());

            // As the desktop host hands the key on.
            ui::Responder::pressKey(key);
            // Advancing one second lets any closing animation finish before the answer and the
            // visibility are checked.
            desk.app.harness.advance(1);
            const std::string& expected = escape ? kind.onEscape : kind.onReturn;
            EXPECT_EQ(desk.answers->said, expected);
            // Escape always closes. Return closes only where the popup answers it. For "a bottom
            // menu" with Return, expected is "", so closes is false: the popup must still be up,
            // and the case ends there.
            const bool closes = escape || !expected.empty();
            EXPECT_EQ(shown(), !closes);
            if (!closes)
                continue;
            // With the popup gone, focus returns to the field, so "!" is appended to give
            // "draft!".
            EXPECT_TRUE(desk.field->isFirstResponder());
            desk.app.harness.type("!");
            EXPECT_EQ(desk.field->text(), "draft!");
        }
    }
}

}  // namespace
