#pragma once

#include <functional>
#include <memory>

#include "frameworks/bottomsheet/SheetPanelController.h"
#include "platform/render/Geometry.h"

// The screens' side of the bottom-sheet panel: its surface and where it rests after a drag.

// Corner radius 15, clear background and border.
void setSheetSurfaceAppearance(SheetPanelController& panel);

// A downward fling of at least this many points per second rests the panel low.
inline constexpr double sheetFlingVelocity = 50;

// The layout for the end of a drag: low (downSheetPanelLayout) after a fast downward fling, high
// (CustomSheetPanelLayout) otherwise; from the bottom edge, fully open.
std::shared_ptr<SheetPanelLayout> sheetLayoutAfterDrag(ui::Point velocity);

// Presents `content` in a panel over `host`: the common surface, the content fitted to the panel,
// `delegate` told of drags and `onBackdropTap` run by a tap on the dimmed backdrop (unless the
// content is a composer holding typed text); from the bottom edge, fully open.
std::shared_ptr<SheetPanelController> presentInSheetPanel(
    ui::ViewController& host, std::shared_ptr<ui::ViewController> content,
    std::weak_ptr<SheetPanelControllerDelegate> delegate, std::function<void()> onBackdropTap);

// Dismisses, animated, the panel `host` presents; anything else it presents stays.
void dismissPresentedSheetPanel(ui::ViewController& host);
