#pragma once

#include "platform/uikit/Label.h"

// The caption of a message bar ("보낸 사람", "받는 사람" ...) keeps its frame; where its text is
// wider than the room before the bar's names, its font shrinks until the whole caption fits there.
namespace barcaption {

// Points left clear between a caption and the names after it.
constexpr double gapBeforeNames = 4;
constexpr double smallestFontSize = 8;

// `captionLeft` and `namesLeft` are where the caption and the names start in their bar.
void fit(ui::Label& caption, double captionLeft, double namesLeft);

}  // namespace barcaption
