/*
 * Shows toasts and one-button alerts on the top controller, and maps transport status codes and
 * presence codes to message keys and image names. showToast() measures the text, builds a
 * MessagePopup from toastFrame(), lifts it above the main tab bar that the main screen recorded,
 * and lets a timer fade it out. Popup work and alerts run in blocks posted to the main run loop.
 * The singletons and the recorded tab bar live in heap statics that are never destroyed.
 */
#include "core/_Utils.h"

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "ui/popup/CommonDialog.h"

namespace {

// Held weakly so the main screen is not kept alive by this record; once it is gone the tab bar
// height reads as 0.
std::weak_ptr<ui::TabBarController>& mainTabBar() {
    static auto* controller = new std::weak_ptr<ui::TabBarController>;
    return *controller;
}

ui::Font toastFont() {
    return ui::Font::named("Helvetica", _Utils::toastFontSize);
}

}  // namespace

_Utils& _Utils::shared() {
    static _Utils* utils = new _Utils;
    return *utils;
}

_Utils::MessagePopup::MessagePopup(const ui::Rect& frame) : UIRelativeLayout(frame) {
    // The label fills the layout, inset by sideMargin on the left and right.
    auto params = addMatchParentParams();
    params->leftMargin = sideMargin;
    params->rightMargin = sideMargin;
    messageTextView = std::make_shared<ui::Label>();
    messageTextView->setFont(toastFont());
    messageTextView->setTextColor(ui::Color::whiteColor());
    messageTextView->setBackgroundColor(ui::Color::clearColor());
    messageTextView->setTextAlignment(ui::TextAlignment::center);
    // Zero lines lets the label wrap to as many lines as the measured height gives it.
    messageTextView->setNumberOfLines(0);
    params->baseView = messageTextView;
    addSubview(messageTextView);
}

void _Utils::MessagePopup::dismissWithAlphaAnimation() {
    // Both closures capture the popup, so it stays alive until it has faded and been removed.
    auto self = std::static_pointer_cast<MessagePopup>(shared_from_this());
    ui::View::animate(
        toastFadeSeconds, 0, ui::AnimationOptions::curveEaseOut, [self] { self->setAlpha(0); },
        [self](bool) { self->removeFromSuperview(); });
}

// Example: textHeight 40 on a 375×667 view with a 49-point tab bar gives y = 667−40−20−50−49 =
// 508, width 325 and height 60; the 20 is the label's top and bottom padding.
ui::Rect _Utils::toastFrame(double textHeight, ui::Size viewSize, double tabBarHeight) {
    // 50 points above the bottom (or above the main tab bar), 25 points from each side.
    return {{25, viewSize.height - textHeight - 20 - 50 - tabBarHeight},
            {viewSize.width - 50, textHeight + 20}};
}

void _Utils::setMainTabBarController(const std::shared_ptr<ui::TabBarController>& controller) {
    mainTabBar() = controller;
}

double _Utils::mainTabBarHeight() {
    // Reads the bar's current frame at each call, so a hidden or resized bar is reflected.
    auto controller = mainTabBar().lock();
    return controller ? controller->tabBar()->frame().size.height : 0;
}

void _Utils::showBriefToast(const std::string& message) {
    showToast(message, ui::Color::fromRGBA(0, 0, 0, 0.8), ui::Color::whiteColor(), 2.5f);
}

void _Utils::showToast(const std::string& message, const ui::Color& backgroundColour,
                       const ui::Color& textColour, float durationSeconds) {
    // Everything is captured by value because the block runs later on the main loop, after the
    // caller's arguments are gone.
    ui::RunLoop::main().async([message, backgroundColour, textColour, durationSeconds] {
        auto top = topViewController();
        auto delegate = AppDelegate::shared();
        // Without a top controller or a window the toast is dropped silently.
        if (!top || !delegate || !delegate->window)
            return;
        double windowWidth = delegate->window->bounds().size.width;
        // 70 is the 50 points the frame loses to its 25-point sides plus the label's two 10-point
        // margins.
        double height = CommonFunc::getSize(message, windowWidth - 70, toastFont()).height;
        auto view = top->view();
        // The frame uses the top view's size, while the text was measured against the window's
        // width.
        auto popup =
            std::make_shared<MessagePopup>(toastFrame(height, view->bounds().size, mainTabBarHeight()));
        popup->messageTextView->setText(message);
        popup->setBackgroundColor(backgroundColour);
        popup->messageTextView->setTextColor(textColour);
        popup->setClipsToBounds(true);
        // clipsToBounds keeps the popup's content inside the rounded corners.
        popup->layer().cornerRadius = 5;
        view->addSubview(popup);
        view->bringSubviewToFront(popup);
        // A duration of 0 means defaultToastSeconds (5); showBriefToast passes 2.5.
        double seconds = durationSeconds == 0 ? defaultToastSeconds : durationSeconds;
        // The timer holds the popup until it fades.
        ui::Timer::scheduledTimer(seconds, false,
                                  [popup](ui::Timer&) { popup->dismissWithAlphaAnimation(); });
    });
}

void _Utils::showAlert(const std::string& message, const std::shared_ptr<CommonDialogDelegate>& delegate,
                       int tag) {
    // topViewController() is read on the main loop when the block runs, not when showAlert is
    // called.
    ui::RunLoop::main().async([message, delegate, tag] {
        CommonDialog::showDialog(topViewController(), delegate, std::nullopt, message,
                                 localizedMessage("COMMON_OK"), std::nullopt, tag);
    });
}

// Any status other than 994, 995 and 999, including 0, maps to the general server-communication
// key.
std::string _Utils::errorKeyOf(std::int32_t status) {
    switch (status) {
        case 994:
            return "ALERT_FILENOTFOUND_ERROR";
        case 995:
            return "ALERT_TIMEOUT_ERROR";
        case 999:
            return "ALERT_INTERNET_CONNECTION_ERROR";
        default:
            return "ALERT_SERVER_COMMUNICATION_ERROR";
    }
}

std::string _Utils::errorMessageKey(std::int32_t status) {
    return localizedMessage(errorKeyOf(status));
}

// Several codes share an image: 1 and 11 are online, 4 and 9 busy, 5 and 8 vacation; unknown codes
// show offline.
std::string _Utils::presenceImageName(std::int32_t presence) {
    switch (presence) {
        case 1:
        case 11:
            return "status_online";
        case 2:
            return "status_out";
        case 3:
            return "status_lunch";
        case 4:
        case 9:
            return "status_busy";
        case 5:
        case 8:
            return "status_vacation";
        case 6:
            return "status_meeting";
        case 20:
            return "status_home";
        default:
            return "status_offline";
    }
}

std::shared_ptr<ui::Image> _Utils::presenceImage(std::int32_t presence) {
    return ui::Image::named(presenceImageName(presence));
}
