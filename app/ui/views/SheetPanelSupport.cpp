#include "ui/views/SheetPanelSupport.h"

#include "ui/views/CustomSheetPanelLayout.h"
#include "ui/views/downSheetPanelLayout.h"

void setSheetSurfaceAppearance(SheetPanelController& panel) {
    SheetSurfaceAppearance appearance;
    appearance.cornerRadius = 15;
    appearance.backgroundColor = ui::Color::clearColor();
    appearance.borderColor = ui::Color::clearColor();
    panel.surfaceView()->setAppearance(appearance);
}

std::shared_ptr<SheetPanelLayout> sheetLayoutAfterDrag(ui::Point velocity) {
    if (velocity.y >= sheetFlingVelocity) {
        auto layout = std::make_shared<downSheetPanelLayout>();
        layout->setPosition(SheetPanelPosition::bottom);
        layout->setInitialState(SheetPanelState::full);
        return layout;
    }
    auto layout = std::make_shared<CustomSheetPanelLayout>();
    layout->setPosition(SheetPanelPosition::bottom);
    layout->setInitialState(SheetPanelState::full);
    return layout;
}
