/*
 * Builds the picker's title bar and forwards its two button taps to the owning controller. The
 * constructor lays out back, title and confirm through ControlHelper and starts with confirm
 * hidden. The controller shows or hides confirm as it switches between the album list and the
 * grid. Taps reach onBack or onConfirm only while parentVC still points to a live controller.
 */
#include "chatroom/photo/PhotoBucketTitleBar.h"

#include "chatroom/photo/PhotoBucketViewController.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "ui/layout/ControlHelper.h"

PhotoBucketTitleBar::PhotoBucketTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onBackClick(); }, ui::ControlEvent::touchUpInside);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    titleTextView->setTextAlignment(ui::TextAlignment::center);
    titleTextView->setText(localizedMessage("TITLETEXTSELECTALBUM"));
    confirmButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_confirm.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    confirmButton->setImageEdgeInsets({10, 10, 10, 10});
    confirmButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onConfirmClick(); },
        ui::ControlEvent::touchUpInside);
    // Hidden until an album is opened; selectBucket and showGrid reveal it.
    confirmButton->setHidden(true);
    addSubview(backButton);
    addSubview(titleTextView);
    addSubview(confirmButton);
}

void PhotoBucketTitleBar::onBackClick() {
    // A tap after the controller is gone does nothing.
    if (auto picker = parentVC.lock())
        picker->onBack();
}

void PhotoBucketTitleBar::onConfirmClick() {
    if (auto picker = parentVC.lock())
        picker->onConfirm();
}
