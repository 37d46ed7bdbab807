/*
 * Builds a cover view holding a logo and a centred label, and lays it over the whole screen. The
 * constructor makes the cover and its children before any view exists. loadView then puts the
 * cover on top of the base view, and every layout pass stretches it to screenLayout's frame. It
 * starts hidden, so it shows only once something unhides it.
 */
#include "signin/lock/AuthBaseViewController.h"

#include "core/AppFunc.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/ControlHelper.h"

AuthBaseViewController::AuthBaseViewController() {
    baseCoverView = std::make_shared<UIRelativeLayout>();
    baseCoverView->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    auto logoParams =
        ControlHelper::addParams(*baseCoverView, true, true, false, false, 134, 134, 0, 0, 0, 0);
    logoImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("login_logo.png"));
    logoParams->baseView = logoImage;
    copyRightTextView =
        ControlHelper::createLabel(*baseCoverView, false, false, true, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 0, 0, 0, 10, 12);
    copyRightTextView->setTextAlignment(ui::TextAlignment::center);
    copyRightTextView->setText("Kavro Messenger");
    baseCoverView->addSubview(logoImage);
    baseCoverView->addSubview(copyRightTextView);
    baseCoverView->setHidden(true);
}

void AuthBaseViewController::loadView() {
    BaseViewController::loadView();
    view()->addSubview(baseCoverView);
    // Raised above whatever the base class added, so the cover hides all of it once shown.
    view()->bringSubviewToFront(baseCoverView);
}

void AuthBaseViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // Done on every layout pass rather than once, so the cover follows any change of the screen
    // layout's frame.
    baseCoverView->setFrame(screenLayout->frame());
    baseCoverView->setNeedsLayout();
}
