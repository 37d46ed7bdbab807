#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Toolbar.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

// Additions every screen uses on the platform's views.

// The layer's corner radius; a radius above 0 also clips to it.
double cornerRadius(const ui::View& view);
void setCornerRadius(ui::View& view, double radius);
double borderWidth(const ui::View& view);
void setBorderWidth(ui::View& view, double width);
std::optional<ui::Color> borderColor(const ui::View& view);
void setBorderColor(ui::View& view, std::optional<ui::Color> color);
// Shows the view only in the shape of the named image (none found: an empty mask hides it).
void setImageMask(ui::View& view, const std::string& imageName);
// Jumps up by 10 points twice (layer animation "shake").
void shake(ui::View& view);
// With `cutOut` the view shows everywhere but inside `rect`, else only inside it; the dashed white
// outline of `rect` shows in both cases.
void setDashedBorder(ui::View& view, bool cutOut, const ui::Rect& rect);

// One picture of the whole of `area` (a view inside the scroll view's content), the parts scrolled
// out of sight included; the scroll position is kept.
std::shared_ptr<ui::Image> captureContent(ui::ScrollView& scrollView, const ui::View& area);

// A plain title-bar button of the newer screens: a dark grey title in the system font.
std::shared_ptr<ui::Button> titleBarButton(const std::string& title, double fontSize);

// A keyboard bar with a "Done" button that closes whichever field is being edited.
std::shared_ptr<ui::Toolbar> doneToolbar(ui::TextField& field);
void onClickDone();

// Ends editing in the controller's view, closing the keyboard.
void dismissKeyboard(ui::ViewController& controller);
