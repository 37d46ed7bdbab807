#pragma once

#include <map>

#include "frameworks/bottomsheet/SheetPanelLayout.h"

// Rests the bottom-sheet panel low: fully open covers 20 % of the container from its bottom edge.
class downSheetPanelLayout : public SheetPanelLayout {
  public:
    static constexpr double fullInset = 0.2;

    SheetPanelPosition position() const override { return position_; }
    void setPosition(SheetPanelPosition position) { position_ = position; }
    SheetPanelState initialState() const override { return initialState_; }
    void setInitialState(SheetPanelState state) { initialState_ = state; }
    std::map<SheetPanelState, SheetPanelLayoutAnchor> anchors() const override;

  private:
    SheetPanelPosition position_ = SheetPanelPosition::bottom;
    SheetPanelState initialState_ = SheetPanelState::full;
};
