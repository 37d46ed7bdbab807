#include "profile/MemberProfileViewController.h"

#include "core/AppFunc.h"
#include "ui/layout/ControlHelper.h"

void MemberProfileViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    backButton = ControlHelper::createButton(*screenLayout, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { dismiss(true); }, ui::ControlEvent::touchUpInside);
    nameTextView =
        ControlHelper::createLabel(*screenLayout, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 30, 60, 15, 15, 0, 16);
    nameTextView->setText(uID.value_or(""));
    screenLayout->addSubview(backButton);
    screenLayout->addSubview(nameTextView);
}
