/*
 * Checks how CommonDialog builds and presents alerts through makeDialog and showDialog. The
 * fixture shows a root view controller in the app harness. Tests settle the run loop before
 * reading alert texts or tapping actions, because presentation happens later. The Recorder
 * delegate logs each (button index, tag) pair it is given, so a test can compare the whole
 * sequence of results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/LocalizedMessage.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/popup/CommonDialog.h"

namespace {

// Appends in callback order, so the expected vectors below also check the order in which dialogs
// answered.
class Recorder : public CommonDialogDelegate {
  public:
    void onDialogResult(int buttonIndex, int tag) override { results.emplace_back(buttonIndex, tag); }
    std::vector<std::pair<int, int>> results;
};

class CommonDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        root = std::make_shared<ui::ViewController>();
        app.harness.show(root);
    }

    uitest::AppFixture app;
    std::shared_ptr<ui::ViewController> root;
    // Passed as the delegate to showDialog; the same recorder gathers results across several
    // dialogs in one test.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// 99 ASCII letters plus a three-byte syllable make 100 characters in 102 bytes. That text still
// stays the message, so the limit counts characters, not bytes. One more letter, 101 characters,
// empties the message and moves the whole text into an attributed title set in an 8-point font,
// without the passed "Title".
TEST_F(CommonDialogTest, HundredCharactersStayTheMessageAndMoreBecomeASmallTitle) {
    std::string hundred(99, 'a');
    hundred += "\xea\xb0\x80";  // one Hangul syllable: three bytes, one character
    auto shortDialog =
        CommonDialog::makeDialog(root, nullptr, std::string("Title"), hundred, "OK", std::nullopt, 0);
    EXPECT_EQ(shortDialog->message(), hundred);
    EXPECT_FALSE(shortDialog->attributedTitle());
    EXPECT_EQ(shortDialog->title(), "Title");

    auto longText = hundred + "b";
    auto longDialog =
        CommonDialog::makeDialog(nullptr, nullptr, std::string("Title"), longText, "OK", std::nullopt, 0);
    EXPECT_EQ(longDialog->message(), "");
    ASSERT_TRUE(longDialog->attributedTitle());
    EXPECT_EQ(longDialog->attributedTitle()->text(), longText);
    auto font = longDialog->attributedTitle()->attributesAt(0).font;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 8);
}

// Tapping "Yes", the second button, reports index 1 and tapping "No" reports 0, each with the tag
// of its own dialog. Afterwards no alert remains on top.
TEST_F(CommonDialogTest, ButtonsReportTheirIndexAndTheTag) {
    CommonDialog::showDialog(root, recorder, std::nullopt, "Leave?", "No", "Yes", 7);
    app.harness.settle();
    EXPECT_EQ(app.harness.alertTexts(), (std::vector<std::string>{"Leave?", "No", "Yes"}));
    ASSERT_TRUE(app.harness.tapAlertAction("Yes"));
    CommonDialog::showDialog(root, recorder, std::nullopt, "Leave?", "No", "Yes", 8);
    app.harness.settle();
    ASSERT_TRUE(app.harness.tapAlertAction("No"));
    EXPECT_EQ(recorder->results, (std::vector<std::pair<int, int>>{{1, 7}, {0, 8}}));
    EXPECT_FALSE(app.harness.topAlert());
}

// A lone second button keeps index 1; the index follows the slot the button was passed in, not its
// position on screen.
TEST_F(CommonDialogTest, OnlyASecondButtonReportsIndexOne) {
    CommonDialog::showDialog(root, recorder, std::nullopt, "Notice", std::nullopt, "Fine", 3);
    app.harness.settle();
    ASSERT_TRUE(app.harness.tapAlertAction("Fine"));
    EXPECT_EQ(recorder->results, (std::vector<std::pair<int, int>>{{1, 3}}));
}

// With neither button given, a localized COMMON_OK button is added so the dialog can close, and it
// reports index 0.
TEST_F(CommonDialogTest, DialogWithoutButtonsStillCloses) {
    CommonDialog::showDialog(root, recorder, std::nullopt, "Stuck?", std::nullopt, std::nullopt, 4);
    app.harness.settle();
    auto ok = localizedMessage("COMMON_OK");
    EXPECT_EQ(app.harness.alertTexts(), (std::vector<std::string>{"Stuck?", ok}));
    ASSERT_TRUE(app.harness.tapAlertAction(ok));
    EXPECT_EQ(recorder->results, (std::vector<std::pair<int, int>>{{0, 4}}));
}

// The root already presents another controller. The dialog is not presented when makeDialog
// returns; after one settle and the transitions, it sits on the presented controller, the topmost
// one.
TEST_F(CommonDialogTest, PresentsOneTurnLaterOnWhatTheRootPresents) {
    auto presented = std::make_shared<ui::ViewController>();
    root->present(presented, false);
    app.harness.settle();
    auto dialog = CommonDialog::makeDialog(nullptr, nullptr, std::nullopt, "Hello", "OK", std::nullopt, 0);
    EXPECT_FALSE(dialog->presentingViewController());
    app.harness.settle();
    app.harness.finishTransitions();
    EXPECT_EQ(dialog->presentingViewController(), presented);
    EXPECT_EQ(presented->presentedViewController(), dialog);
}

// Without a root or a delegate, the dialog still appears, and its button only dismisses it.
TEST_F(CommonDialogTest, WithoutADelegateTheButtonOnlyCloses) {
    CommonDialog::showDialog(nullptr, nullptr, std::nullopt, "Plain", "OK", std::nullopt, 0);
    app.harness.settle();
    ASSERT_TRUE(app.harness.tapAlertAction("OK"));
    EXPECT_FALSE(app.harness.topAlert());
}

}  // namespace
