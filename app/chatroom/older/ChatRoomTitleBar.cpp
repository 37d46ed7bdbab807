/*
 * Builds the room's top bar as a relative layout holding a back button, a white title label and a
 * set-up button, and sends their taps to the screen held in parentVC. The taps reach the screen
 * only through that weak pointer, so parentVC must be set after construction for either button to
 * act, and a bar whose screen is gone does nothing.
 */
#include "chatroom/older/ChatRoomTitleBar.h"

#include "chatroom/older/ChatRoomViewController.h"
#include "core/AppFunc.h"
#include "platform/render/Color.h"
#include "ui/layout/ControlHelper.h"

ChatRoomTitleBar::ChatRoomTitleBar() : ChatRoomTitleBar(ui::Rect{}) {}

ChatRoomTitleBar::ChatRoomTitleBar(const ui::Rect& frame) : UIRelativeLayout(frame) {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    // The 10-point insets on every side draw the back arrow inside the button's frame; the set-up
    // button at 26 uses 10 and 5.
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    addSubview(titleTextView);
    setupButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_setting.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    setupButton->setImageEdgeInsets({10, 5, 10, 5});
    addSubview(setupButton);
    // Both taps are registered with the bar's own alive_ token, which is created with the bar and
    // goes with it.
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onBackClick(); }, ui::ControlEvent::touchUpInside);
    setupButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onSetUp(); }, ui::ControlEvent::touchUpInside);
}

// Closes the screen animated; with no screen set, or the screen already gone, nothing happens.
void ChatRoomTitleBar::onBackClick() {
    if (auto screen = parentVC.lock())
        screen->dismiss(true);
}

// Opens the screen's set-up panel, under the same rule: no live screen, no action.
void ChatRoomTitleBar::onSetUp() {
    if (auto screen = parentVC.lock())
        screen->openSetupPanel();
}
