#include "core/MenuProfileLayout.h"

#include "core/MenuBaseViewController.h"
#include "core/ScreenFactory.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

namespace {

const ui::Color brandColor = ui::Color::fromRGB255(59, 89, 152);

}  // namespace

MenuProfileLayout::MenuProfileLayout() {
    setBackgroundColor(brandColor);

    profileButton = std::make_shared<ProfileButton>();
    ControlHelper::addParams(*this, false, false, false, false, 64, 64, 36, 16, 0, 0)->baseView =
        profileButton;
    presenseImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addParams(*this, false, false, false, false, 16, 16, 84, 64, 0, 0)->baseView =
        presenseImageView;
    userNameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 22, 38, 92, 10, 0, 16);
    deptNameTextView = ControlHelper::createLabel(*this, false, false, false, false, false,
                                                  ui::Color::fromRGB255(220, 228, 245), std::nullopt,
                                                  matchParentSize, 18, 62, 92, 10, 0, 12);
    lastStatusTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 36, 108, 16, 16, 0, 12);
    lastStatusTextView->setNumberOfLines(2);

    addSubview(profileButton);
    addSubview(presenseImageView);
    addSubview(userNameTextView);
    addSubview(deptNameTextView);
    addSubview(lastStatusTextView);

    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { onTap(); }));
}

void MenuProfileLayout::onTap() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    parent->closeMenu();
    auto& maker = ScreenFactory::shared().myProfile;
    if (auto screen = maker ? maker() : nullptr)
        parent->present(screen, true);
}
