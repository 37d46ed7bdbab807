/*
 * Builds the notification settings title bar from ControlHelper factories and routes its buttons
 * to the owning screen through a weak link. Back dismisses the screen with animation; the hidden
 * on/off button flips the app-wide notification flag on the device, redraws the screen's switches
 * and posts a notification for other listeners.
 */
#include "profile/settings/NotiSetupTitleBar.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ModalKeys.h"
#include "profile/settings/NotiSetupViewController.h"
#include "ui/layout/ControlHelper.h"

NotiSetupTitleBar::NotiSetupTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    // The insets shrink the 50-point button's image to a 30-point icon.
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    // The buttons are this bar's own subviews: they never outlive it.
    backButton->addAction([this](ui::Control&, const ui::Event*) { onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    titleTextView->setText(localizedMessage("TEXTAPPALARMTITLE"));
    onOffButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_toggle_off.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    // The selected state carries the on image, so setSelected alone switches the icon.
    onOffButton->setImage(AppFunc::loadBundleImage("navigation_toggle_on.png"), ui::ControlState::selected);
    onOffButton->setImageEdgeInsets({10, 5, 10, 5});
    onOffButton->addAction([this](ui::Control&, const ui::Event*) { onOffClick(); },
                           ui::ControlEvent::touchUpInside);
    addSubview(backButton);
    addSubview(titleTextView);
    addSubview(onOffButton);
    // Hidden from the start; the screen still marks it selected on each refresh.
    onOffButton->setHidden(true);
}

void NotiSetupTitleBar::onBackClick() {
    // Does nothing once the screen is gone.
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

void NotiSetupTitleBar::toggleAllNotifications() {
    AppFunc::setNotiActive(!AppFunc::isNotiActive());
    if (auto parent = parentVC.lock())
        parent->refreshSwitches();
    // Posted even when the screen is already gone.
    ui::NotificationCenter::defaultCenter().post("NotiToggleNotiActive");
}
