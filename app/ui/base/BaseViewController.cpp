/*
 * Base of the older screens. At construction it chooses the presentation style and creates a
 * relative layout; `loadView` adds that layout to the view. The layout's frame follows
 * `contentFrame`, which subtracts the status bar and the current keyboard height from the window.
 * Layout and keyboard notifications both reset that frame. Keyboard and app-lifecycle observers
 * are added when the screen appears and removed when it disappears. Dialogs and toasts are posted
 * to the main queue. The gesture delegate refuses touches that land on visible views listed in
 * `exceptHideKeyboard`.
 */
#include "ui/base/BaseViewController.h"

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "core/TopViewController.h"
#include "core/_Server.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "frameworks/quenbylib/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"

namespace {

constexpr const char* appDidBecomeActiveName = "AppDidBecomeActive";
constexpr const char* appDidEnterBackgroundName = "AppDidEnterBackground";

}  // namespace

BaseViewController::BaseViewController() {
    initScreenLayout();
}

BaseViewController::~BaseViewController() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<BaseViewController> BaseViewController::sharedBase() {
    return std::static_pointer_cast<BaseViewController>(sharedController());
}

std::weak_ptr<ui::GestureRecognizerDelegate> BaseViewController::asGestureDelegate() {
    auto self = sharedBase();
    if (!self) {
        return {};
    }
    // The aliasing constructor shares the controller's ownership but points at its
    // gesture-delegate base; before the controller is owned by a shared pointer the result is
    // empty.
    return std::shared_ptr<ui::GestureRecognizerDelegate>(self,
                                                          static_cast<ui::GestureRecognizerDelegate*>(this));
}

void BaseViewController::initScreenLayout() {
    // A major OS version below 8 gets currentContext, and any later version gets overFullScreen.
    setModalPresentationStyle(Device::getMajorVersion() < 8 ? ui::ModalPresentationStyle::currentContext
                                                            : ui::ModalPresentationStyle::overFullScreen);
    screenLayout = std::make_shared<UIRelativeLayout>(ui::Rect{});
    // No view exists yet, so this first frame uses the default status bar offset;
    // `viewDidLayoutSubviews` sets it again.
    screenLayout->setFrame(contentFrame());
    // The view is made by loadView, which adds the layout to it.
}

void BaseViewController::loadView() {
    ui::ViewController::loadView();
    // The layout made in the constructor joins the view only here, after the base class has
    // created the view.
    viewIfLoaded()->addSubview(screenLayout);
}

ui::Size BaseViewController::appWindowSize() {
    auto window = AppDelegate::sharedWindow();
    return window ? window->bounds().size : ui::Window::mainScreenBounds().size;
}

double BaseViewController::appStatusBarHeight() {
    auto window = AppDelegate::sharedWindow();
    const double height = window ? window->statusBarHeight() : 0;
    // A status bar height of 0, from a missing window or a hidden bar, is replaced by the default
    // height.
    return height == 0 ? defaultStatusBarHeight : height;
}

ui::Rect BaseViewController::contentFrame() {
    const ui::Size windowSize = appWindowSize();
    const double statusBar = appStatusBarHeight();
    auto view = viewIfLoaded();
    double viewY = view ? view->frame().origin.y : 0;
    // The top is the view's own origin, or the default status bar height when that origin is 0.
    // The height is the window height minus the status bar and the keyboard: a window 812 high, a
    // bar of 44 and a keyboard of 300 give 468.
    double y = viewY == 0 ? defaultStatusBarHeight : viewY;
    return {0, y, windowSize.width, windowSize.height - statusBar - keyboardHeight};
}

void BaseViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    screenLayout->setFrame(contentFrame());
}

void BaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& center = ui::NotificationCenter::defaultCenter();
    std::weak_ptr<BaseViewController> weak = sharedBase();
    // `on` wraps a member handler in a closure that holds the screen weakly and calls it only
    // while the screen still exists.
    auto on = [weak](void (BaseViewController::*handler)(const ui::Notification&)) {
        return [weak, handler](const ui::Notification& notification) {
            if (auto self = weak.lock()) {
                ((*self).*handler)(notification);
            }
        };
    };
    center.addObserver(this, ui::Keyboard::willShowNotification, on(&BaseViewController::keyboardWillShow));
    center.addObserver(this, ui::Keyboard::willHideNotification, on(&BaseViewController::keyboardWillHide));
    center.addObserver(this, appDidBecomeActiveName, on(&BaseViewController::appDidBecomeActive));
    center.addObserver(this, appDidEnterBackgroundName, on(&BaseViewController::appDidEnterBackground));
}

void BaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    auto& center = ui::NotificationCenter::defaultCenter();
    for (const char* name : {ui::Keyboard::willShowNotification, ui::Keyboard::willHideNotification,
                             appDidBecomeActiveName, appDidEnterBackgroundName}) {
        center.removeObserver(this, name);
    }
}

void BaseViewController::keyboardWillShow(const ui::Notification& notification) {
    isKeyboardVisible = true;
    // Without userInfo the previous keyboard height and frame stay as they were, but the flag and
    // `keyboardShown` still run.
    if (!notification.userInfo.empty()) {
        auto end = ui::Keyboard::endFrame(notification);
        keyboardHeight = end ? end->size.height : 0;
        screenLayout->setFrame(contentFrame());
    }
    keyboardShown(notification);
}

void BaseViewController::keyboardWillHide(const ui::Notification& notification) {
    isKeyboardVisible = false;
    // Hiding always resets the height to zero and restores the full content frame, whatever the
    // notification carries.
    keyboardHeight = 0;
    screenLayout->setFrame(contentFrame());
    keyboardHidden(notification);
}

void BaseViewController::appDidBecomeActive(const ui::Notification& notification) {
    innerAppDidBecomeActive(notification);
}

void BaseViewController::appDidEnterBackground(const ui::Notification&) {
    // Entering the background only hides the keyboard.
    hideKeyboard();
}

void BaseViewController::addExceptHideKeyboard(std::shared_ptr<ui::View> view) {
    if (!exceptHideKeyboard) {
        // The list is created on the first added view; while it is absent, every touch counts as
        // outside.
        exceptHideKeyboard.emplace();
    }
    exceptHideKeyboard->push_back(std::move(view));
}

bool BaseViewController::isTouchOutsideExceptViews(ui::GestureRecognizer& recognizer) {
    if (!exceptHideKeyboard) {
        return true;
    }
    for (const auto& view : *exceptHideKeyboard) {
        // Hidden views are skipped, and the touch point is converted into each view's own
        // coordinates before the hit test.
        if (!view->isHidden() && view->bounds().contains(recognizer.locationInView(view.get()))) {
            return false;
        }
    }
    return true;
}

bool BaseViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    // The recognizer starts only for touches outside every visible excepted view, so taps on those
    // views leave the keyboard up.
    return isTouchOutsideExceptViews(recognizer);
}

void BaseViewController::showDialog(const std::string& message,
                                    const std::shared_ptr<CommonDialogDelegate>& delegate, int tag) {
    auto self = sharedBase();
    // The captured shared pointer keeps the controller alive until the queued dialog is shown.
    ui::RunLoop::main().async([self, message, delegate, tag] {
        CommonDialog::showDialog(self, delegate, std::nullopt, message, localizedMessage("COMMON_OK"),
                                 std::nullopt, tag);
    });
}

void BaseViewController::showErrorDialog(std::int32_t code) {
    showDialog(errorMessageKey(code), nullptr, 0);
}

void BaseViewController::showErrorDialogWithDelegate(std::int32_t code,
                                                     const std::shared_ptr<CommonDialogDelegate>& delegate,
                                                     int tag) {
    showDialog(errorMessageKey(code), delegate, tag);
}

std::string BaseViewController::errorMessageKey(std::int32_t code) {
    return _Utils::shared().errorMessageKey(code);
}

ui::Rect BaseViewController::toastFrame(double textHeight, ui::Size viewSize, double bottomInset) {
    // The toast sits 25 in from each side and is 20 taller than its text, with its bottom 50 plus
    // the inset above the view's bottom. A 375x667 view, text 40 high and no inset give {25, 557,
    // 325, 60}.
    return {25, viewSize.height - textHeight - 20 - 50 - bottomInset, viewSize.width - 50, textHeight + 20};
}

void BaseViewController::showToast(const std::string& message, const ui::Color& backgroundColor,
                                   const ui::Color& textColor, float duration) {
    auto self = sharedBase();
    ui::RunLoop::main().async([self, message, backgroundColor, textColor, duration] {
        auto window = AppDelegate::sharedWindow();
        double windowWidth = window ? window->bounds().size.width : ui::Window::mainScreenBounds().size.width;
        // Text is measured 70 narrower than the window, the width the popup's text view has to
        // wrap in.
        double textHeight = CommonFunc::getSize(message, windowWidth - 70,
                                                ui::Font::named("Helvetica", _Utils::toastFontSize))
                                .height;
        // The safe-area bottom inset is added only when `_Server`'s `isNew` flag is set.
        double bottomInset = _Server::shared().isNew ? windowSafeAreaInsets().bottom : 0;
        auto view = self->view();
        auto popup = std::make_shared<MessagePopup>(toastFrame(textHeight, view->frame().size, bottomInset));
        popup->messageTextView->setText(message);
        popup->setBackgroundColor(backgroundColor);
        popup->messageTextView->setTextColor(textColor);
        popup->setClipsToBounds(true);
        popup->layer().cornerRadius = 5;
        view->addSubview(popup);
        view->bringSubviewToFront(popup);
        // A duration of 0 means `_Utils`' default toast time.
        double seconds = duration == 0 ? _Utils::defaultToastSeconds : duration;
        ui::Timer::scheduledTimer(seconds, false,
                                  [popup](ui::Timer&) { popup->dismissWithAlphaAnimation(); });
    });
}

void BaseViewController::startLoadingView() {
    // These two are thin wrappers that older callers use for the shared loading indicator.
    showLoading();
}

void BaseViewController::stopLoadingView() {
    hideLoading();
}
