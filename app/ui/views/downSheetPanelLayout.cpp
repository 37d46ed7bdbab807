/*
 * Gives the low layout one anchor: fully open, inset 0.2 from the bottom, against the superview.
 */
#include "ui/views/downSheetPanelLayout.h"

std::map<SheetPanelState, SheetPanelLayoutAnchor> downSheetPanelLayout::anchors() const {
    return {{SheetPanelState::full, SheetPanelLayoutAnchor(fullInset, SheetPanelPosition::bottom,
                                                           SheetPanelReferenceGuide::superview)}};
}
