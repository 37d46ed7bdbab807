/*
 * Builds the own-profile block of the slide-out menu and turns a tap on it into opening the own
 * profile. The constructor creates the background, the round photo button, the presence image and
 * three white labels, gives each one layout parameters, adds them as subviews and attaches one tap
 * recognizer to the whole block. openMyProfile reaches the menu only through the weak parentVC, so
 * the tap does nothing until an owner sets it, or after the menu controller is gone.
 */
#include "core/MenuProfileLayout.h"

#include "core/AppFunc.h"
#include "core/MenuBaseViewController.h"
#include "core/ScreenFactory.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

MenuProfileLayout::MenuProfileLayout() {
    backImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("drawer_background.png"));
    backImageView->setContentMode(ui::ContentMode::aspectFill);
    backImageView->setClipsToBounds(true);
    ControlHelper::addParams(*this, false, false, false, false, matchParentSize, matchParentSize, 0, 0, 0, 0)
        ->baseView = backImageView;
    profileButton = std::make_shared<ProfileButton>();
    profileButton->setClipsToBounds(true);
    // A radius of 25 is half the 50-point size given on the next line, so the clipped photo shows
    // as a circle.
    profileButton->layer().cornerRadius = 25;
    ControlHelper::addParams(*this, false, true, false, false, 50, 50, 30, 0, 0, 0)->baseView = profileButton;
    // Starts with the online image; nothing in this block changes it afterwards.
    presenseImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("presence_online.png"));
    ControlHelper::addParams(*this, false, false, false, false, 20, 20, 65, 135, 0, 0)->baseView =
        presenseImageView;
    userNameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, true, ui::Color::whiteColor(),
                                   ui::Color::clearColor(), matchParentSize, 18, 90, 0, 0, 0, 14);
    deptNameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   ui::Color::clearColor(), matchParentSize, 18, 110, 0, 0, 0, 10);
    lastStatusTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   ui::Color::clearColor(), matchParentSize, 18, 125, 0, 0, 0, 10);
    // One pass gives all three labels centred text after they are created.
    for (const auto& label : {userNameTextView, deptNameTextView, lastStatusTextView})
        label->setTextAlignment(ui::TextAlignment::center);

    addSubview(backImageView);
    addSubview(profileButton);
    addSubview(presenseImageView);
    addSubview(userNameTextView);
    addSubview(deptNameTextView);
    addSubview(lastStatusTextView);

    // The closure captures a raw pointer, not a shared one, so the recognizer the block owns does
    // not keep the block alive; alive_ is handed over with it.
    auto* raw = this;
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        alive_, [raw](ui::GestureRecognizer&) { raw->openMyProfile(); }));
}

void MenuProfileLayout::openMyProfile() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // The menu is closed before the screen is looked up, so it closes even when no profile screen
    // follows.
    parent->closeMenu();
    // An empty maker or a maker that answers null both present nothing.
    auto& maker = ScreenFactory::shared().myProfile;
    if (auto screen = maker ? maker() : nullptr)
        parent->present(screen, true);
}
