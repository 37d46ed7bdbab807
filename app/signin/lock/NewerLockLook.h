#pragma once

#include <memory>
#include <string>

#include "platform/render/Color.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The look the newer lock screens share (what their interface files would hold): a dark blue
// page, a white prompt and a close control at the top left.
namespace NewerLockLook {

ui::Color pageColor();
std::shared_ptr<ui::Label> makePrompt();
std::shared_ptr<ui::Button> makeCloseButton();
// The top of the content below the status bar.
double contentTop(const ui::View& page);

}  // namespace NewerLockLook
