/*
 * Declares the static factories in four families by container: UIRelativeLayout,
 * UIRelativeTableViewCell, UIRelativeCollectionViewCell and UILinearLayout. The relative families
 * take the four alignment flags, where both centre flags together override the margins. The linear
 * family takes no flags and places by margins alone. The collection-cell family has only a
 * parameter factory.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/LayoutParams.h"

class UIRelativeLayout;
class UIRelativeTableViewCell;
class UIRelativeCollectionViewCell;
class UILinearLayout;

// Makes the controls of the older screens in one call: the control in the system's font and the
// given colours and images, and its parameters in the container pointing at it. The caller still
// adds the control with the container's addSubview.
//
// Arguments in order: container; alignment flags (centre vertically, centre horizontally, parent's
// bottom, parent's right); bold; colours; images; width; height; top, left, right and bottom
// margins; font size; title or placeholder.
class ControlHelper {
  public:
    using OptColor = std::optional<ui::Color>;
    using ImagePtr = std::shared_ptr<ui::Image>;
    using OptText = std::optional<std::string>;

    // Points of corner radius given to every button the factories make, with clipping turned on.
    static constexpr double buttonCornerRadius = 4;

    // Returns new parameters already in the layout's params list but with no view; the caller sets
    // baseView, as AddingIcon does for its three image views.
    static std::shared_ptr<RelativeLayoutParams> addParams(UIRelativeLayout& container, bool centerVertical,
                                                           bool centerHorizontal, bool alignBottom,
                                                           bool alignRight, double width, double height,
                                                           double top, double left, double right,
                                                           double bottom);
    // Same as addParams but for a table cell's own params list.
    static std::shared_ptr<RelativeLayoutParams> addCellParams(UIRelativeTableViewCell& container,
                                                               bool centerVertical, bool centerHorizontal,
                                                               bool alignBottom, bool alignRight,
                                                               double width, double height, double top,
                                                               double left, double right, double bottom);
    // Same as addParams but for a collection cell's params list; no control factory exists for
    // this container.
    static std::shared_ptr<RelativeLayoutParams> addCollectionCellParams(
        UIRelativeCollectionViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
        bool alignRight, double width, double height, double top, double left, double right, double bottom);

    // AddingIcon passes matchParentSize as the width here to span the chip.
    static std::shared_ptr<ui::Label> createLabel(UIRelativeLayout& container, bool centerVertical,
                                                  bool centerHorizontal, bool alignBottom, bool alignRight,
                                                  bool bold, OptColor textColor, OptColor backgroundColor,
                                                  double width, double height, double top, double left,
                                                  double right, double bottom, double fontSize);
    // The table-cell form of createLabel, with the same argument order.
    static std::shared_ptr<ui::Label> createCellLabel(UIRelativeTableViewCell& container, bool centerVertical,
                                                      bool centerHorizontal, bool alignBottom,
                                                      bool alignRight, bool bold, OptColor textColor,
                                                      OptColor backgroundColor, double width, double height,
                                                      double top, double left, double right, double bottom,
                                                      double fontSize);
    // Styled like a label; it takes no placeholder.
    static std::shared_ptr<ui::TextView> createTextView(UIRelativeLayout& container, bool centerVertical,
                                                        bool centerHorizontal, bool alignBottom,
                                                        bool alignRight, bool bold, OptColor textColor,
                                                        OptColor backgroundColor, double width, double height,
                                                        double top, double left, double right, double bottom,
                                                        double fontSize);
    // The placeholder is applied only when it holds a value.
    static std::shared_ptr<InsetTextField> createTextField(
        UIRelativeLayout& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
        bool alignRight, bool bold, OptColor textColor, OptColor backgroundColor, double width, double height,
        double top, double left, double right, double bottom, double fontSize, OptText placeholder);
    // The table-cell form of createTextField.
    static std::shared_ptr<InsetTextField> createCellTextField(
        UIRelativeTableViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
        bool alignRight, bool bold, OptColor textColor, OptColor backgroundColor, double width, double height,
        double top, double left, double right, double bottom, double fontSize, OptText placeholder);
    // Empty colours and null images leave that control state unset; the title is passed to the
    // button regardless.
    static std::shared_ptr<ui::Button> createButton(UIRelativeLayout& container, bool centerVertical,
                                                    bool centerHorizontal, bool alignBottom, bool alignRight,
                                                    bool bold, OptColor titleColor,
                                                    OptColor highlightedTitleColor, ImagePtr image,
                                                    ImagePtr highlightedImage, ImagePtr backgroundImage,
                                                    ImagePtr highlightedBackgroundImage, double width,
                                                    double height, double top, double left, double right,
                                                    double bottom, double fontSize, OptText title);
    // The table-cell form of createButton, with the same argument order.
    static std::shared_ptr<ui::Button> createCellButton(
        UIRelativeTableViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
        bool alignRight, bool bold, OptColor titleColor, OptColor highlightedTitleColor, ImagePtr image,
        ImagePtr highlightedImage, ImagePtr backgroundImage, ImagePtr highlightedBackgroundImage,
        double width, double height, double top, double left, double right, double bottom, double fontSize,
        OptText title);
    // Like createButton but without alignment flags, since the linear layout orders its children
    // itself.
    static std::shared_ptr<ui::Button> createLinearButton(
        UILinearLayout& container, bool bold, OptColor titleColor, OptColor highlightedTitleColor,
        ImagePtr image, ImagePtr highlightedImage, ImagePtr backgroundImage,
        ImagePtr highlightedBackgroundImage, double width, double height, double top, double left,
        double right, double bottom, double fontSize, OptText title);
    // A linear label, placed by margins only.
    static std::shared_ptr<ui::Label> createLinearLabel(UILinearLayout& container, bool bold,
                                                        OptColor textColor, OptColor backgroundColor,
                                                        double width, double height, double top, double left,
                                                        double right, double bottom, double fontSize);
    // A plain view with only an optional background colour, placed by margins only.
    static std::shared_ptr<ui::View> createLinearView(UILinearLayout& container, OptColor backgroundColor,
                                                      double width, double height, double top, double left,
                                                      double right, double bottom);
    // The image is given to the image view when it is created.
    static std::shared_ptr<ui::ImageView> createLinearImageView(UILinearLayout& container, ImagePtr image,
                                                                double width, double height, double top,
                                                                double left, double right, double bottom);

    // "Helvetica", or "Helvetica-Bold" when bold.
    static ui::Font font(bool bold, double size);
};
