/*
 * Builds the title bar shared by the older lock screens. It has a 50 by 50 back button whose image
 * is inset 10 points on each side, and a white title label beside it. A tap on the button, or
 * escape through ModalKeys, goes to the subclass's onBackClick.
 */
#include "signin/lock/LockTitleBar.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ModalKeys.h"
#include "ui/layout/ControlHelper.h"

LockTitleBar::LockTitleBar(const std::string& titleKey) {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 0, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    // The title is looked up in the application's current language; a key with no message leaves
    // the title empty.
    titleTextView->setText(localizedMessage(titleKey, CommonFunc::getLanguage()).value_or(""));
    addSubview(backButton);
    addSubview(titleTextView);
    backButton->addAction([this](ui::Control&, const ui::Event*) { onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
}
