/*
 * Sets up the bottom-sheet panel for the app's screens: one surface look, the layout picked from
 * how a drag ends, presenting content in a panel and dismissing it. presentInSheetPanel styles and
 * loads the panel, wires the backdrop tap, presents it over the host and only then gives it the
 * high layout.
 */
#include "ui/views/SheetPanelSupport.h"

#include "platform/uikit/Composer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/views/CustomSheetPanelLayout.h"
#include "ui/views/downSheetPanelLayout.h"

void setSheetSurfaceAppearance(SheetPanelController& panel) {
    SheetSurfaceAppearance appearance;
    appearance.cornerRadius = 15;
    appearance.backgroundColor = ui::Color::clearColor();
    appearance.borderColor = ui::Color::clearColor();
    panel.surfaceView()->setAppearance(appearance);
}

// The comparison is inclusive: a velocity.y of exactly 50 takes the low branch, while 49.9 or any
// upward (negative) fling keeps the high layout.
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

std::shared_ptr<SheetPanelController> presentInSheetPanel(
    ui::ViewController& host, std::shared_ptr<ui::ViewController> content,
    std::weak_ptr<SheetPanelControllerDelegate> delegate, std::function<void()> onBackdropTap) {
    auto panel = std::make_shared<SheetPanelController>();
    setSheetSurfaceAppearance(*panel);
    panel->setContentMode(SheetPanelController::ContentMode::fitToBounds);
    panel->setDelegate(std::move(delegate));
    panel->setContentViewController(std::move(content));
    // Loads the panel's views so that backdropView() is reached on a loaded panel when the tap
    // recognizer is added to it.
    panel->loadViewIfNeeded();
    // The tap closure holds the panel weakly, so the recognizer does not keep the panel alive
    // through it; if the panel is gone, the composer check finds nothing and onBackdropTap still
    // runs.
    std::weak_ptr<SheetPanelController> weak = panel;
    panel->backdropView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [weak, tap = std::move(onBackdropTap)](ui::GestureRecognizer&) {
            auto shown = weak.lock();
            // A click beside a composer never drops what was typed in it; its own ✕ closes it.
            auto composer =
                std::dynamic_pointer_cast<ui::Composer>(shown ? shown->contentViewController() : nullptr);
            if (tap && !(composer && composer->holdsTypedText()))
                tap();
        }));
    host.present(panel, true);
    // Set after present; this is the same high layout that sheetLayoutAfterDrag returns for a slow
    // drag.
    auto layout = std::make_shared<CustomSheetPanelLayout>();
    layout->setPosition(SheetPanelPosition::bottom);
    layout->setInitialState(SheetPanelState::full);
    panel->setLayout(layout);
    return panel;
}

void dismissPresentedSheetPanel(ui::ViewController& host) {
    // A null or non-panel presented controller leaves the host as it is.
    if (std::dynamic_pointer_cast<SheetPanelController>(host.presentedViewController()))
        host.dismiss(true);
}
