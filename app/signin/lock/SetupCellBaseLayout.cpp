/*
 * Builds the two row layouts of the older settings screens. The base row's constructor makes the
 * title, help and info labels and the grey separator, then adds all four to the row. The on/off
 * row first runs the base constructor, then adds one button whose normal image is the off icon and
 * whose selected background is the on icon. A tap on that button runs `onOffClick`, which calls
 * the virtual `onOffAction`.
 */
#include "signin/lock/SetupCellBaseLayout.h"

#include "core/AppFunc.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/ControlHelper.h"

SetupCellBaseLayout::SetupCellBaseLayout() {
    setBackgroundColor(ui::Color::whiteColor());
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 22, 8, 15, 60, 0, 15);
    helpTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::grayColor(),
                                   std::nullopt, matchParentSize, 24, 30, 15, 60, 0, 12);
    // Zero lines lets the help text wrap over as many lines as it needs.
    helpTextView->setNumberOfLines(0);
    infoTextView = ControlHelper::createLabel(*this, true, false, false, true, false, ui::Color::grayColor(),
                                              std::nullopt, 120, 22, 0, 0, 15, 0, 13);
    infoTextView->setTextAlignment(ui::TextAlignment::right);
    // The separator's layout parameters are made before the view exists, and the view is attached
    // to them through `baseView`.
    auto lineParams =
        ControlHelper::addParams(*this, false, false, true, false, matchParentSize, 1, 0, 0, 0, 0);
    bottomView = std::make_shared<ui::View>();
    bottomView->setBackgroundColor(ui::Color::fromRGB255(221, 221, 221));
    lineParams->baseView = bottomView;
    addSubview(titleTextView);
    addSubview(helpTextView);
    addSubview(infoTextView);
    addSubview(bottomView);
}

SetupOnOffCellBaseLayout::SetupOnOffCellBaseLayout() {
    onoffButton = ControlHelper::createButton(
        *this, true, false, false, true, false, std::nullopt, std::nullopt, nullptr, nullptr,
        AppFunc::loadBundleImage("list_color_icon_off.png"), nullptr, 40, 40, 0, 0, 10, 0, 0, std::nullopt);
    // The on icon shows only while the button is selected; the subclass or owner must set that
    // state.
    onoffButton->setBackgroundImage(AppFunc::loadBundleImage("list_color_icon_on.png"),
                                    ui::ControlState::selected);
    onoffButton->addAction([this](ui::Control&, const ui::Event*) { onOffClick(); },
                           ui::ControlEvent::touchUpInside);
    addSubview(onoffButton);
}

// Forwards to `onOffAction`, which does nothing unless a subclass overrides it.
void SetupOnOffCellBaseLayout::onOffClick() {
    onOffAction();
}
