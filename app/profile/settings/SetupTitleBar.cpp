/*
 * Builds the older settings screen's title bar: a menu button, the settings icon and the localized
 * settings title, on the same background colour as the change-password title bar. A tap on the
 * menu button goes through onMenuClick to the parent screen, which is held weakly and set by the
 * owner.
 */
#include "profile/settings/SetupTitleBar.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "profile/SetupViewController.h"
#include "ui/layout/ControlHelper.h"

SetupTitleBar::SetupTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    menuButton =
        ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_launcher.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    menuButton->setImageEdgeInsets({10, 10, 10, 10});
    // The button is this bar's own subview: it never outlives the bar.
    menuButton->addAction([this](ui::Control&, const ui::Event*) { onMenuClick(); },
                          ui::ControlEvent::touchUpInside);
    auto imageParams = ControlHelper::addParams(*this, false, false, false, false, 30, 30, 10, 50, 0, 0);
    titleImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("navigation_setting.png"));
    // The params are made before the icon and are then attached to it, and the icon is added as a
    // subview below.
    imageParams->baseView = titleImage;
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 85, 50, 0, 18);
    titleTextView->setText(localizedMessage("MENU_SETTINGS"));
    addSubview(menuButton);
    addSubview(titleImage);
    addSubview(titleTextView);
}

void SetupTitleBar::onMenuClick() {
    // parentVC is weak. If the screen is gone, or was never set, the tap does nothing.
    if (auto parent = parentVC.lock())
        parent->openMenu(true);
}
