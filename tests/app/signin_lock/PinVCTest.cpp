#include "signin/lock/PinVC.h"

#include <filesystem>
#include <fstream>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/FileManager.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StackView.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using locktest::LockTest;

class PinVCPresenter : public ui::ViewController, public PinViewControllerDelegate {
  public:
    void onAuthSuccess() override { events.push_back("onAuthSuccess"); }
    void onAuthCancel() override { events.push_back("onAuthCancel"); }
    std::vector<std::string> events;
};

class PinVCTest : public LockTest {
  protected:
    // Setup use, presented by a screen that hears the outcome.
    std::shared_ptr<PinVC> presentSetup() {
        presenter = std::make_shared<PinVCPresenter>();
        app->harness.show(presenter);
        auto pin = std::make_shared<PinVC>();
        pin->delegate = presenter;
        pin->isBackButton = true;
        pin->step = 0;
        pin->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        presenter->present(pin, false);
        app->harness.settle();
        return pin;
    }
    // Unlock use, the window's root, reporting to the application's delegate.
    std::shared_ptr<PinVC> showUnlock() {
        auto pin = std::make_shared<PinVC>();
        pin->delegate = std::static_pointer_cast<PinViewControllerDelegate>(delegate);
        pin->isBackButton = false;
        pin->step = 0;
        app->harness.show(pin);
        app->harness.settle();
        return pin;
    }
    void type(PinVC& pin, const std::string& digits) {
        for (char c : digits)
            ASSERT_TRUE(app->harness.tap(pin.numbers[static_cast<std::size_t>(c - '0')])) << c;
    }
    std::size_t filledDots(PinVC& pin) {
        std::size_t n = 0;
        for (const auto& dot : pin.pinView->subviews())
            n += dot->backgroundColor() == ui::Color::whiteColor() ? 1 : 0;
        return n;
    }

    std::shared_ptr<PinVCPresenter> presenter;
};

TEST_F(PinVCTest, RegistrationAsksTwiceStoresOnlyWhatTheServerAcceptedAndTheServerThenOpensTheLock) {
    signIn();
    auto pin = presentSetup();
    EXPECT_EQ(pin->helpTextView->text(), localizedMessage("TEXTNUMBERLOCKCONTENT"));
    EXPECT_FALSE(pin->close->isHidden());

    type(*pin, "135790");
    EXPECT_EQ(pin->step, 1);
    EXPECT_EQ(pin->inputPasscode, "135790");
    EXPECT_EQ(pin->helpTextView->text(), localizedMessage("TEXTCONFIRMNUMBERLOCKCONTENT"));
    EXPECT_EQ(filledDots(*pin), 0u);

    // A different confirmation starts over.
    type(*pin, "135791");
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGINVALIDSIMPLEPASSWORD")));
    EXPECT_EQ(pin->step, 0);
    EXPECT_EQ(pin->inputPasscode, "");
    EXPECT_EQ(pin->helpTextView->text(), localizedMessage("TEXTNUMBERLOCKCONTENT"));

    type(*pin, "135790");
    type(*pin, "135790");
    // Sent, and nothing stored before the server answered.
    EXPECT_FALSE(CommonFunc::getPin());
    EXPECT_EQ(delegate->loginManager->inputAuthType(), "1");
    EXPECT_EQ(delegate->loginManager->inputAuthHash(), CommonFunc::sha256("135790"));
    ASSERT_TRUE(pumpUntil([&] { return !presenter->events.empty(); }));
    app->harness.finishTransitions();

    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_EQ(CommonFunc::getPin(), "135790");
    EXPECT_EQ(AppFunc::lastPinType(), "0");
    EXPECT_TRUE(AppFunc::isPinActive());
    // The PIN is sealed, not written in the clear anywhere in the documents folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(bytes.find("135790"), std::string::npos) << entry.path();
    }

    // The registration carried this user, type and hash: the server opens the lock with them.
    disconnect();
    auto lock = showUnlock();
    type(*lock, "135790");
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_TRUE(CommHandler::isTcpConnected());
}

TEST_F(PinVCTest, ARefusedRegistrationKeepsTheFirstEntryAndStoresNothing) {
    // Not signed in: the server refuses the registration.
    auto pin = presentSetup();
    type(*pin, "246801");
    type(*pin, "246801");
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    waitForOverlayGone();
    EXPECT_TRUE(presenter->events.empty());
    EXPECT_EQ(pin->step, 1);
    EXPECT_EQ(pin->inputPasscode, "246801");
    EXPECT_EQ(pin->userInput, "");
    EXPECT_FALSE(CommonFunc::getPin());
    EXPECT_EQ(AppFunc::lastPinType(), "");
    EXPECT_FALSE(AppFunc::isPinActive());
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));

    // Once signed in, the same PIN once more is sent again without the first entry.
    signIn();
    type(*pin, "246801");
    ASSERT_TRUE(pumpUntil([&] { return !presenter->events.empty(); }));
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(CommonFunc::getPin(), "246801");
}

TEST_F(PinVCTest, TheEntryStopsAtSixDigitsAndDeleteOnEmptyChangesNothing) {
    CommonFunc::savePin("111111");
    auto pin = showUnlock();
    app->harness.tap(pin->backButton);
    EXPECT_EQ(pin->userInput, "");
    type(*pin, "12345");
    EXPECT_EQ(filledDots(*pin), 5u);
    app->harness.tap(pin->backButton);
    EXPECT_EQ(pin->userInput, "1234");
    type(*pin, "56");
    // The wrong PIN was checked at the sixth digit and cleared; six is the most an entry holds.
    EXPECT_EQ(pin->userInput, "");
    EXPECT_EQ(pin->curFailCount, 1);
    pin->userInput = "99999";
    type(*pin, "9");  // completes; the check clears
    pin->userInput = "123456";
    pin->onClickNumber(*pin->numbers[7]);
    EXPECT_EQ(pin->userInput, "123456");
}

TEST_F(PinVCTest, TheKeyboardTypesOnThePadAndTheWrongPinToastLeavesTheKeysFree) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    ASSERT_TRUE(pin->isFirstResponder());
    // Digits and Backspace are the pad's keys; other characters are no keys of it.
    ASSERT_TRUE(app->harness.type("12a3"));
    EXPECT_EQ(pin->userInput, "123");
    EXPECT_EQ(filledDots(*pin), 3u);
    ASSERT_TRUE(app->harness.backspace());
    EXPECT_EQ(pin->userInput, "12");
    ASSERT_TRUE(app->harness.type("0000"));
    EXPECT_EQ(pin->userInput, "");
    EXPECT_EQ(pin->curFailCount, 1);
    auto toast = app->harness.findByText("Wrong PIN. (1/5)");
    ASSERT_TRUE(toast);
    auto window = app->harness.window().get();
    const ui::Rect toastFrame = toast->convertRectTo(toast->bounds(), window);
    for (const auto& key : pin->numbers) {
        EXPECT_FALSE(key->convertRectTo(key->bounds(), window).intersects(toastFrame))
            << key->title(ui::ControlState::normal).value_or("");
    }
    EXPECT_FALSE(pin->backButton->convertRectTo(pin->backButton->bounds(), window).intersects(toastFrame));
    ASSERT_TRUE(
        app->harness.snapshot()->writePng(uitest::screensFolder() / "signin_lock_pin_wrong_phone.png"));
    // The right PIN from the keyboard opens the lock.
    signIn();
    ASSERT_TRUE(app->harness.type("424242"));
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

TEST_F(PinVCTest, TheRightPinWhileConnectedEndsAtOnceWithoutARequest) {
    signIn();
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    type(*pin, "424242");
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
}

TEST_F(PinVCTest, AConnectionThatIsNotSignedInIsNoSessionToOpen) {
    CommHandler::startTcp();
    ASSERT_TRUE(pumpUntil([] { return CommHandler::isTcpConnected(); }));
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    type(*pin, "424242");
    // Not opened at once: the server is asked to sign in again, and with no lock registered for
    // this device it refuses.
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_EQ(delegate->loginManager->scrDelegate().get(), static_cast<LoginScreenDelegate*>(pin.get()));
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(PinVCTest, APasswordRecheckGoesToTheServerEvenWhileConnected) {
    signIn();
    CommonFunc::savePin("424242");
    delegate->pwdCheck = 1;
    auto pin = showUnlock();
    type(*pin, "424242");
    EXPECT_EQ(delegate->pwdCheck, 0);
    // The server is asked: no local pass, and with no registration it refuses.
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_EQ(delegate->loginManager->scrDelegate().get(), static_cast<LoginScreenDelegate*>(pin.get()));
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_EQ(app->harness.alertTexts(),
              (std::vector<std::string>{"안내", "다른기기에 등록된 아이디 입니다. 초기 인증으로 돌아갑니다.",
                                        "확인"}));
}

TEST_F(PinVCTest, NotConnectedTheUnlockPreparesTheSessionThenSignsInAgain) {
    CommonFunc::savePin("424242");
    auto pin = showUnlock();
    auto& manager = *delegate->loginManager;
    EXPECT_FALSE(manager.commandCodesRegistered());
    type(*pin, "424242");
    // In order before the re-sign-in: application delegate, command codes, this screen, type and
    // hash, the overlay, the session started.
    EXPECT_EQ(manager.laDelegate().get(), static_cast<LoginApplicationDelegate*>(delegate.get()));
    EXPECT_TRUE(manager.commandCodesRegistered());
    EXPECT_EQ(manager.scrDelegate().get(), static_cast<LoginScreenDelegate*>(pin.get()));
    EXPECT_EQ(manager.inputAuthType(), "1");
    EXPECT_EQ(manager.inputAuthHash(), CommonFunc::sha256("424242"));
    EXPECT_GT(delegate->loadingView->refCnt, 0);
    EXPECT_TRUE(CommHandler::isTcpStarted());
    // No user signed in on this device yet: the server refuses the hash ("sve1"), which ends in
    // the sign-out alert, never in a counted failure.
    ASSERT_TRUE(pumpUntil([&] { return app->harness.topAlert() != nullptr; }));
    EXPECT_EQ(pin->curFailCount, 0);
    ASSERT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
}

TEST_F(PinVCTest, WrongPinsCountWithAToastAndTheFifthSignsOutAcrossARestart) {
    CommonFunc::savePin("424242");
    CommonFunc::saveAesPw1("session-key");
    CommonFunc::saveUserPw("cipher");
    AppFunc::setPinActive(true);
    const auto kept = ui::FileManager::documentsDirectory() / "CHATFILE" / "report.pdf";
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept) << "downloaded";
    auto pin = showUnlock();
    for (int i = 1; i <= 3; ++i)
        type(*pin, "000000");
    EXPECT_TRUE(toastShown("Wrong PIN. (3/5)"));

    // A new run of the program keeps the count.
    app->harness.show(std::make_shared<ui::ViewController>());
    pin = showUnlock();
    type(*pin, "000000");
    EXPECT_TRUE(toastShown("Wrong PIN. (4/5)"));
    EXPECT_TRUE(delegate->events.empty());
    type(*pin, "000000");
    EXPECT_FALSE(toastShown("Wrong PIN. (5/5)"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthCancel"});
    EXPECT_EQ(delegate->loginManager->lastErrorMessage(),
              localizedMessage("ALERT_SIMPLEAUTHENTICATION_MAXCOUNT_ERROR"));
    // Only what opens the lock or resumes the session is gone.
    EXPECT_EQ(CommonFunc::getPin(), std::nullopt);
    EXPECT_EQ(CommonFunc::getAesPw1(), std::nullopt);
    EXPECT_EQ(CommonFunc::getSavedUserPw(), "cipher");
    EXPECT_TRUE(AppFunc::isPinActive());
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(PinVCTest, AShortStoredPinLeadsBackToThePasswordSignIn) {
    CommonFunc::savePin("1234");
    showUnlock();
    ASSERT_TRUE(app->harness.topAlert());
    EXPECT_EQ(app->harness.alertTexts(),
              (std::vector<std::string>{"안내", "핀번호가 6자리로 바뀌었습니다. 초기인증으로 돌아갑니다.",
                                        "확인"}));
    ASSERT_TRUE(app->harness.tapAlertAction("확인"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onLogout"});
}

TEST_F(PinVCTest, CloseInSetupTellsThePresenter) {
    auto pin = presentSetup();
    ASSERT_TRUE(app->harness.tap(pin->close));
    app->harness.finishTransitions();
    EXPECT_EQ(presenter->events, std::vector<std::string>{"onAuthCancel"});
}

}  // namespace
