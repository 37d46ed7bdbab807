#pragma once

#include <memory>

#include "platform/render/Geometry.h"

namespace ui {
class ViewController;
}

// The controller really on top starting from `controller`: through navigation controllers'
// visible controllers, tab bar controllers' selected ones and presented controllers.
std::shared_ptr<ui::ViewController> topViewController(const std::shared_ptr<ui::ViewController>& controller);
// From the key window's root controller; none without a key window.
std::shared_ptr<ui::ViewController> topViewController();
// The safe-area insets of the application's first window; zero without a window.
ui::EdgeInsets windowSafeAreaInsets();
