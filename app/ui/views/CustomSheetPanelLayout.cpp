/*
 * Gives the sheet panel one anchor, the full state, placed at fullInset from the bottom of its
 * superview.
 */
#include "ui/views/CustomSheetPanelLayout.h"

std::map<SheetPanelState, SheetPanelLayoutAnchor> CustomSheetPanelLayout::anchors() const {
    return {{SheetPanelState::full, SheetPanelLayoutAnchor(fullInset, SheetPanelPosition::bottom,
                                                           SheetPanelReferenceGuide::superview)}};
}
