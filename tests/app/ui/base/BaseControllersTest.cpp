/*
 * Tests for the base view controllers: the older BaseViewController (layout below the status bar,
 * keyboard resizing, app-state notifications, toasts, error texts and loading-view counting), the
 * EditBaseViewController popup's geometry and tap dismissal, ScrollBaseViewController's centred
 * content, and BaseVC's keyboard hooks. Each test builds a uitest::AppFixture and shows a screen
 * through its harness. Taps, posted notifications and harness settle/advance calls then drive the
 * run loop and clock. Outcomes are read back from frames, counters and the harness's view
 * look-ups.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/LocalizedMessage.h"
#include "core/TopViewController.h"
#include "core/_Server.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/base/BaseVC.h"
#include "ui/base/BaseViewController.h"
#include "ui/base/EditBaseViewController.h"
#include "ui/base/ScrollBaseViewController.h"
#include "ui/layout/ControlHelper.h"

namespace {

// An older screen with one field at the top of its layout.
class FieldScreen : public BaseViewController {
  public:
    // The field is built by ControlHelper, which also registers its layout params with
    // screenLayout. Adding it as a subview is what lets the relative layout place it. It gets
    // match-parent width, 40 high, margins top 10, left 10, right 10, bottom 0, font size 14 and
    // the placeholder "Name".
    FieldScreen() {
        field = ControlHelper::createTextField(*screenLayout, false, false, false, false, false, std::nullopt,
                                               std::nullopt, matchParentSize, 40, 10, 10, 10, 0, 14, "Name");
        screenLayout->addSubview(field);
    }
    // Each override only counts its calls, so the tests can check how many times the base class
    // fired each hook.
    void keyboardShown(const ui::Notification&) override { ++shown; }
    void keyboardHidden(const ui::Notification&) override { ++hidden; }
    void innerAppDidBecomeActive(const ui::Notification&) override { ++becameActive; }
    void hideKeyboard() override { ++hideCalls; }

    std::shared_ptr<InsetTextField> field;
    int shown = 0;
    int hidden = 0;
    int becameActive = 0;
    int hideCalls = 0;
};

// Every test gets a fresh fixture and a FieldScreen already shown in the app window.
class BaseViewControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        screen = std::make_shared<FieldScreen>();
        app.harness.show(screen);
    }
    ui::Window& window() { return *app.harness.appWindow(); }
    // The height screenLayout is expected to fill is the window height less the status bar,
    // falling back to 20 when the bar reports 0. For example, an 800-high window with a hidden bar
    // gives 780.
    double fullHeight() {
        double statusBar = window().statusBarHeight();
        return window().bounds().size.height - (statusBar == 0 ? 20 : statusBar);
    }

    uitest::AppFixture app;
    std::shared_ptr<FieldScreen> screen;
};

// The layout's top is at 20 even though the asserted bar is taller, while its height subtracts the
// real bar height. Once the bar is hidden, the content height uses the 20 fallback.
TEST_F(BaseViewControllerTest, ScreenLayoutFillsTheWindowBelowTheStatusBar) {
    ASSERT_GT(window().statusBarHeight(), 20);
    EXPECT_EQ(screen->screenLayout->frame(), (ui::Rect{0, 20, window().bounds().size.width, fullHeight()}));
    window().setStatusBarHidden(true);
    EXPECT_EQ(screen->contentFrame().size.height, window().bounds().size.height - 20);
    EXPECT_EQ(screen->modalPresentationStyle(), ui::ModalPresentationStyle::overFullScreen);
}

// Tapping the field makes it first responder, and the keyboard notification cuts phoneHeight off
// the layout. Resigning and settling gives the height back, and each hook runs exactly once.
TEST_F(BaseViewControllerTest, KeyboardShrinksTheLayoutByItsHeightAndHidingRestoresIt) {
    ASSERT_TRUE(app.harness.tap(screen->field));
    EXPECT_TRUE(screen->isKeyboardVisible);
    EXPECT_EQ(screen->keyboardHeight, ui::Keyboard::phoneHeight);
    EXPECT_EQ(screen->screenLayout->frame().size.height, fullHeight() - ui::Keyboard::phoneHeight);
    EXPECT_EQ(screen->shown, 1);

    screen->field->resignFirstResponder();
    app.harness.settle();
    EXPECT_FALSE(screen->isKeyboardVisible);
    EXPECT_EQ(screen->keyboardHeight, 0);
    EXPECT_EQ(screen->screenLayout->frame().size.height, fullHeight());
    EXPECT_EQ(screen->hidden, 1);
}

// A show notice with no user info still sets the visible flag and calls the hook, but leaves the
// height at 0, so the layout is not shrunk.
TEST_F(BaseViewControllerTest, KeyboardNoticeWithoutUserInfoOnlyMarksItShown) {
    ui::NotificationCenter::defaultCenter().post(ui::Keyboard::willShowNotification);
    EXPECT_TRUE(screen->isKeyboardVisible);
    EXPECT_EQ(screen->keyboardHeight, 0);
    EXPECT_EQ(screen->shown, 1);
}

// While the screen is on top, becoming active calls innerAppDidBecomeActive and entering the
// background calls hideKeyboard. Once another controller is shown over it, neither these notices
// nor a keyboard notice reach its hooks.
TEST_F(BaseViewControllerTest, ApplicationStateHooksFollowTheScreenOnScreen) {
    auto& center = ui::NotificationCenter::defaultCenter();
    center.post("AppDidBecomeActive");
    center.post("AppDidEnterBackground");
    EXPECT_EQ(screen->becameActive, 1);
    EXPECT_EQ(screen->hideCalls, 1);

    app.harness.show(std::make_shared<ui::ViewController>());
    center.post("AppDidBecomeActive");
    center.post(ui::Keyboard::willShowNotification);
    EXPECT_EQ(screen->becameActive, 1);
    EXPECT_EQ(screen->shown, 0);
}

// isNew is written into the shared _Server flag, which decides whether the window's bottom
// safe-area inset lifts the toast. seconds is passed to showToast, and shownFor is how long the
// toast is expected to stay opaque.
struct ToastCase {
    bool isNew;
    float seconds;
    double shownFor;
};

class ToastTest : public BaseViewControllerTest, public testing::WithParamInterface<ToastCase> {};

// The shared flag is global, so it is restored after settling; settling is needed because the
// toast does not exist until the run loop turns. The frame is inset 25 on each side with 10 of
// padding above and below text measured at window width less 70. Its bottom sits 50 above the view
// bottom plus any inset. For example, an 800-high view, 17-high text and no inset give y = 800 -
// 17 - 20 - 50 = 713.
TEST_P(ToastTest, SitsAboveTheBottomAndFadesAfterItsDuration) {
    const auto& c = GetParam();
    bool wasNew = _Server::shared().isNew;
    _Server::shared().isNew = c.isNew;
    const std::string message = "The note was saved to the box.";
    screen->showToast(message, ui::Color(0, 0, 0, 0.8), ui::Color::whiteColor(), c.seconds);
    EXPECT_FALSE(app.harness.findByText(message));
    app.harness.settle();
    _Server::shared().isNew = wasNew;

    auto popups = app.harness.findAll<BaseViewController::MessagePopup>();
    ASSERT_EQ(popups.size(), 1u);
    auto popup = popups.front();
    auto view = screen->view()->frame().size;
    double textHeight =
        CommonFunc::getSize(message, window().bounds().size.width - 70, ui::Font::named("Helvetica", 14))
            .height;
    double bottom = c.isNew ? windowSafeAreaInsets().bottom : 0;
    EXPECT_EQ(popup->frame(),
              (ui::Rect{25, view.height - textHeight - 20 - 50 - bottom, view.width - 50, textHeight + 20}));
    EXPECT_EQ(popup->layer().cornerRadius, 5);
    EXPECT_EQ(popup->messageTextView->text(), message);
    // The toast is the last subview, so it is drawn above the screen's own views.
    EXPECT_EQ(screen->view()->subviews().back(), popup);

    // Just before the duration the toast is fully opaque, and just after it alpha is 0 while the
    // view is still attached.
    app.harness.advance(c.shownFor - 0.01);
    EXPECT_EQ(popup->alpha(), 1);
    app.harness.advance(0.02);
    EXPECT_EQ(popup->alpha(), 0);
    EXPECT_TRUE(popup->superview());
    // Removal from the superview comes only after a further 0.3 seconds.
    app.harness.advance(0.3);
    EXPECT_FALSE(popup->superview());
}

// A duration of 0 falls back to five seconds on screen.
INSTANTIATE_TEST_SUITE_P(Durations, ToastTest,
                         testing::Values(ToastCase{true, 2.5f, 2.5}, ToastCase{false, 2.5f, 2.5},
                                         ToastCase{false, 0, 5}));

// Three transport codes have their own localized texts; any other code, including 0 and 500, maps
// to the server communication text.
TEST_F(BaseViewControllerTest, ErrorTextsByTransportStatus) {
    const std::vector<std::pair<std::int32_t, const char*>> table = {
        {994, "ALERT_FILENOTFOUND_ERROR"},         {995, "ALERT_TIMEOUT_ERROR"},
        {999, "ALERT_INTERNET_CONNECTION_ERROR"},  {0, "ALERT_SERVER_COMMUNICATION_ERROR"},
        {500, "ALERT_SERVER_COMMUNICATION_ERROR"},
    };
    for (const auto& [code, key] : table) {
        EXPECT_EQ(BaseViewController::errorMessageKey(code), localizedMessage(key)) << code;
    }
}

// The error dialog shows the mapped text and a single OK button, in that order.
TEST_F(BaseViewControllerTest, ErrorDialogShowsTheTextWithOneButton) {
    screen->showErrorDialog(995);
    app.harness.settle();
    EXPECT_EQ(app.harness.alertTexts(), (std::vector<std::string>{localizedMessage("ALERT_TIMEOUT_ERROR"),
                                                                  localizedMessage("COMMON_OK")}));
}

// Every start raises the shared loading view's refCnt. One stop drops it straight to 0, and the
// view is gone from the window within 0.2 seconds.
TEST_F(BaseViewControllerTest, StopLoadingViewEndsEveryStart) {
    screen->startLoadingView();
    screen->startLoadingView();
    screen->startLoadingView();
    app.harness.settle();
    EXPECT_EQ(app.delegate->loadingView->refCnt, 3);
    screen->stopLoadingView();
    app.harness.advance(0.2);
    EXPECT_EQ(app.delegate->loadingView->refCnt, 0);
    EXPECT_FALSE(app.delegate->loadingView->superview());
}

// --- the edit popup

class EditPopupTest : public testing::Test {
  protected:
    // The popup is presented without animation over a plain root and settled, so its frames are
    // final before each test.
    void SetUp() override {
        root = std::make_shared<ui::ViewController>();
        app.harness.show(root);
        popup = std::make_shared<EditBaseViewController>();
        root->present(popup, false);
        app.harness.settle();
    }
    uitest::AppFixture app;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<EditBaseViewController> popup;
};

// The box is inset 30 on each side, 110 high and centred vertically; a 700-high layout puts it at
// y 295. The edit text leaves 70 on the right for the 40-wide confirm button, which sits 10 from
// the box's right edge. The 2-high underline starts where the edit text ends (62 + 35 = 97).
TEST_F(EditPopupTest, BoxIsCentredWithRoomForTheConfirmButton) {
    auto layout = popup->screenLayout->frame().size;
    EXPECT_EQ(popup->baseLayout->frame(), (ui::Rect{30, (layout.height - 110) / 2, layout.width - 60, 110}));
    double boxWidth = layout.width - 60;
    EXPECT_EQ(popup->titleEditText->frame(), (ui::Rect{10, 62, boxWidth - 70, 35}));
    EXPECT_EQ(popup->titleBottomView->frame(), (ui::Rect{10, 97, boxWidth - 70, 2}));
    EXPECT_EQ(popup->confirmButton->frame(), (ui::Rect{boxWidth - 50, 60, 40, 40}));
    EXPECT_EQ(popup->titleTextView->font().name(), "Helvetica-Bold");
    EXPECT_EQ(popup->titleEditText->traits().returnKeyType, ui::ReturnKeyType::done);
}

// The first tap lands inside the box, below the underline and left of the confirm button, and the
// popup stays. The second lands 40 above the box, which dismisses it once a second has passed.
TEST_F(EditPopupTest, TapInTheBoxKeepsThePopupAndOutsideClosesIt) {
    auto box = popup->baseLayout->convertRectTo(popup->baseLayout->bounds(), nullptr);
    app.harness.tap(ui::Point{box.origin.x + box.size.width - 100, box.origin.y + 105});
    app.harness.advance(1);
    EXPECT_EQ(root->presentedViewController(), popup);

    app.harness.tap(ui::Point{10, box.origin.y - 40});
    app.harness.advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

// With the box and its edit text hidden, a tap where the box was counts as outside and closes the
// popup.
TEST_F(EditPopupTest, HiddenExceptViewDoesNotSpareTheKeyboard) {
    popup->baseLayout->setHidden(true);
    popup->titleEditText->setHidden(true);
    auto box = popup->baseLayout->convertRectTo(popup->baseLayout->bounds(), nullptr);
    app.harness.tap(ui::Point{box.origin.x + 20, box.origin.y + 20});
    app.harness.advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

// --- the scroll base

class TallScreen : public ScrollBaseViewController {
  public:
    // scrollHeight is set before the screen is shown, so the first layout already uses 1000.
    TallScreen() { scrollHeight = 1000; }
};

// On both idioms the content column is 320 wide and centred; a 390-wide layout gives x = 35. The
// scroll content is full width by scrollHeight, and the scroll layout fills screenLayout.
TEST(ScrollBaseTest, ContentIsCentredAt320PointsAndScrollsItsHeight) {
    for (auto idiom : {ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad}) {
        uitest::AppFixture app(idiom);
        auto screen = std::make_shared<TallScreen>();
        app.harness.show(screen);
        double width = screen->screenLayout->frame().size.width;
        EXPECT_EQ(screen->baseLayout->frame(), (ui::Rect{(width - 320) / 2, 0, 320, 1000}));
        EXPECT_EQ(screen->scrollLayout->contentSize(), (ui::Size{width, 1000}));
        EXPECT_EQ(screen->scrollLayout->frame().size, screen->screenLayout->frame().size);
    }
}

// --- the newer base

class NewerScreen : public BaseVC {
  public:
    // The base loadView runs first so that view() exists before the field is added.
    void loadView() override {
        BaseVC::loadView();
        field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
        view()->addSubview(field);
    }
    // Each call is stored as height, duration and the option bits cast to a number, so the test
    // can compare plain vectors.
    void onKeyboardShow(double height, double duration, ui::AnimationOptions options) override {
        shows.push_back({height, duration, static_cast<double>(static_cast<unsigned>(options))});
    }
    void onKeyboardHide(double height, double duration, ui::AnimationOptions options) override {
        hides.push_back({height, duration, static_cast<double>(static_cast<unsigned>(options))});
    }
    std::shared_ptr<ui::TextField> field;
    std::vector<std::vector<double>> shows;
    std::vector<std::vector<double>> hides;
};

// The show hook gets the keyboard height, the animation duration, and the curve shifted left 16
// bits as its options. After another controller is shown, a further show notice adds no entry, so
// shows stays at two.
TEST(BaseVCTest, KeyboardHooksGetHeightDurationAndCurveOptions) {
    uitest::AppFixture app;
    auto screen = std::make_shared<NewerScreen>();
    app.harness.show(screen);
    ASSERT_TRUE(app.harness.tap(screen->field));
    ASSERT_EQ(screen->shows.size(), 1u);
    EXPECT_EQ(screen->shows[0],
              (std::vector<double>{ui::Keyboard::phoneHeight, ui::Keyboard::animationDuration,
                                   static_cast<double>(ui::Keyboard::animationCurve << 16)}));

    // A tap on the bare screen ends editing; the hide hook gets the end frame's height as given.
    app.harness.tap(ui::Point{300, 600});
    // Tapping bare screen ends editing, which triggers exactly one hide call.
    EXPECT_FALSE(screen->field->isFirstResponder());
    ASSERT_EQ(screen->hides.size(), 1u);
    EXPECT_EQ(screen->hides[0][1], ui::Keyboard::animationDuration);

    ui::NotificationCenter::defaultCenter().post(ui::Keyboard::willShowNotification);
    // A notice with no user info still calls the show hook, with all three values 0.
    EXPECT_EQ(screen->shows.back(), (std::vector<double>{0, 0, 0}));

    app.harness.show(std::make_shared<ui::ViewController>());
    ui::NotificationCenter::defaultCenter().post(ui::Keyboard::willShowNotification);
    EXPECT_EQ(screen->shows.size(), 2u);
}

}  // namespace
