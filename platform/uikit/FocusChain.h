#pragma once

#include <memory>
#include <vector>

namespace ui {

class View;

// Tab and Shift+Tab on a desktop: the keyboard moves through the fields of what is shown, in
// reading order (top to bottom, then left to right), round at either end. A field is a view that
// takes typed text (a text field, an editable text view, a keypad field) and that a tap would reach.
class FocusChain {
  public:
    // The fields in `root` (a window) in reading order.
    static std::vector<std::shared_ptr<View>> fields(View& root);
    // Moves the keyboard to the next (previous) field after the first responder, within the first
    // responder's window or else the key window. False when there is no field to move to.
    static bool move(bool backward);
    static bool move(View& root, bool backward);
    // Gives the field the keyboard as a tap would; true when it took it.
    static bool focus(View& field);
};

}  // namespace ui
