/*
 * Adds the on/off button to the older settings row. The off image is passed in at creation and the
 * on image is set as the selected-state background, so the owner shows a state by setting the
 * button's selected flag. Each tap goes through onOffClick to the subclass's onOffAction.
 */
#include "profile/settings/SetupOnOffCellBaseLayout.h"

#include "core/AppFunc.h"
#include "platform/uikit/Button.h"
#include "ui/layout/ControlHelper.h"

SetupOnOffCellBaseLayout::SetupOnOffCellBaseLayout() {
    onoffButton = ControlHelper::createButton(
        *this, false, false, false, true, false, std::nullopt, std::nullopt, nullptr, nullptr,
        AppFunc::loadBundleImage("list_color_icon_off.png"), nullptr, 40, 40, 10, 0, 15, 0, 14, std::nullopt);
    onoffButton->setBackgroundImage(AppFunc::loadBundleImage("list_color_icon_on.png"),
                                    ui::ControlState::selected);
    onoffButton->layer().cornerRadius = 0;
    // The button is this row's own subview: it never outlives the row.
    onoffButton->addAction([this](ui::Control&, const ui::Event*) { onOffClick(); },
                           ui::ControlEvent::touchUpInside);
    addSubview(onoffButton);
}

void SetupOnOffCellBaseLayout::onOffClick() {
    // The base onOffAction does nothing, so a row with no override ignores taps.
    onOffAction();
}
