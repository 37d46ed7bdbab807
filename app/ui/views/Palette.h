#pragma once

#include "platform/render/Color.h"

// The colours several screens share, so that each is defined once.
namespace palette {

// Title bars of the message screens, and menu entries.
inline const ui::Color navy = ui::Color::fromRGB255(42, 65, 113);
inline const ui::Color navyPressed = ui::Color::fromRGB255(28, 44, 77);
// Titles of the setting and bookmark rows.
inline const ui::Color titleBlue = ui::Color::fromRGB255(59, 89, 152);
// Buttons and highlights of the popups.
inline const ui::Color accent = ui::Color::fromRGB255(38, 137, 232);
// List rows at rest and ticked.
inline const ui::Color rowRest = ui::Color::fromRGB255(250, 250, 250);
inline const ui::Color rowChecked = ui::Color::fromRGB255(238, 238, 238);

}  // namespace palette
