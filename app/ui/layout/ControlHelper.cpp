/*
 * Builds the controls of the older screens from long positional argument lists. For relative
 * containers (layout, table cell, collection cell), place appends new parameters to the
 * container's own params list and turns the four alignment flags into rules; for linear layouts,
 * placeLinear gets them from addLinearLayoutParams and sets margins only. Each public create
 * function then makes one control, points the parameters' baseView at it and styles it through
 * styleText or makeButton. It returns the control without adding it as a subview.
 */
#include "ui/layout/ControlHelper.h"

#include <vector>

#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeCollectionViewCell.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"

namespace {

// Fields follow the order of the public functions' alignment arguments, which fill this struct by
// brace order.
struct Flags {
    bool centerVertical;
    bool centerHorizontal;
    bool alignBottom;
    bool alignRight;
};

// Filled by brace order from the top, left, right, bottom arguments, so this field order must stay
// as it is or every margin lands on the wrong side.
struct Margins {
    double top;
    double left;
    double right;
    double bottom;
};

// Centred both ways is one rule and drops the margins; otherwise margins, then each flag's rule.
std::shared_ptr<RelativeLayoutParams> place(std::vector<std::shared_ptr<RelativeLayoutParams>>& list,
                                            Flags flags, double width, double height, Margins margins) {
    // The parameters join the container's list before any rule is added, so they are kept even on
    // the early centred return.
    auto params = std::make_shared<RelativeLayoutParams>(width, height);
    list.push_back(params);
    // Both centre flags give the single centerInParent rule and skip the margins and the other two
    // flags; top 10 with both centre flags leaves topMargin at its initial value.
    if (flags.centerVertical && flags.centerHorizontal) {
        params->addRule(centerInParent);
        return params;
    }
    // Otherwise all four margins are copied, then each set flag adds its own rule; centerVertical
    // with alignRight, for instance, gives two rules plus the margins.
    params->topMargin = margins.top;
    params->leftMargin = margins.left;
    params->rightMargin = margins.right;
    params->bottomMargin = margins.bottom;
    if (flags.centerVertical) {
        params->addRule(centerVertical);
    }
    if (flags.centerHorizontal) {
        params->addRule(centerHorizontal);
    }
    if (flags.alignBottom) {
        params->addRule(alignParentBottom);
    }
    if (flags.alignRight) {
        params->addRule(alignParentRight);
    }
    return params;
}

std::shared_ptr<LinearLayoutParams> placeLinear(UILinearLayout& container, double width, double height,
                                                Margins margins) {
    // The linear container creates and keeps the parameters itself; only margins are set, since
    // this path has no alignment flags.
    auto params = container.addLinearLayoutParams(width, height);
    params->topMargin = margins.top;
    params->leftMargin = margins.left;
    params->rightMargin = margins.right;
    params->bottomMargin = margins.bottom;
    return params;
}

template <class Styled>
void styleText(Styled& control, bool bold, double fontSize, const ControlHelper::OptColor& textColor,
               const ControlHelper::OptColor& backgroundColor) {
    // The font is always set; a colour left empty leaves the control's own default in place.
    control.setFont(ControlHelper::font(bold, fontSize));
    if (textColor) {
        control.setTextColor(*textColor);
    }
    if (backgroundColor) {
        control.setBackgroundColor(*backgroundColor);
    }
}

std::shared_ptr<InsetTextField> makeTextField(LayoutParamsBase& params, bool bold, double fontSize,
                                              const ControlHelper::OptColor& textColor,
                                              const ControlHelper::OptColor& backgroundColor,
                                              const ControlHelper::OptText& placeholder) {
    auto field = std::make_shared<InsetTextField>();
    // baseView is set before styling, tying the freshly added parameters to this control.
    params.baseView = field;
    styleText(*field, bold, fontSize, textColor, backgroundColor);
    // The placeholder is set only when one is given.
    if (placeholder) {
        field->setPlaceholder(*placeholder);
    }
    return field;
}

std::shared_ptr<ui::Label> makeLabel(LayoutParamsBase& params, bool bold, double fontSize,
                                     const ControlHelper::OptColor& textColor,
                                     const ControlHelper::OptColor& backgroundColor) {
    auto label = std::make_shared<ui::Label>();
    params.baseView = label;
    styleText(*label, bold, fontSize, textColor, backgroundColor);
    return label;
}

// Filled by brace order in the three button functions, so the field order must match those calls;
// the two colours share a type, as do the four images, so a reorder would still compile and swap
// them.
struct ButtonLook {
    bool bold;
    ControlHelper::OptColor titleColor;
    ControlHelper::OptColor highlightedTitleColor;
    ControlHelper::ImagePtr image;
    ControlHelper::ImagePtr highlightedImage;
    ControlHelper::ImagePtr backgroundImage;
    ControlHelper::ImagePtr highlightedBackgroundImage;
    double fontSize;
    ControlHelper::OptText title;
};

std::shared_ptr<ui::Button> makeButton(LayoutParamsBase& params, const ButtonLook& look) {
    auto button = std::make_shared<ui::Button>();
    params.baseView = button;
    // The font goes on the button's title label, not on the button itself.
    button->titleLabel()->setFont(ControlHelper::font(look.bold, look.fontSize));
    // Each colour and image is applied only when present, for the normal or highlighted state; an
    // empty one leaves that state unset.
    if (look.titleColor) {
        button->setTitleColor(look.titleColor, ui::ControlState::normal);
    }
    if (look.highlightedTitleColor) {
        button->setTitleColor(look.highlightedTitleColor, ui::ControlState::highlighted);
    }
    if (look.image) {
        button->setImage(look.image, ui::ControlState::normal);
    }
    if (look.highlightedImage) {
        button->setImage(look.highlightedImage, ui::ControlState::highlighted);
    }
    if (look.backgroundImage) {
        button->setBackgroundImage(look.backgroundImage, ui::ControlState::normal);
    }
    if (look.highlightedBackgroundImage) {
        button->setBackgroundImage(look.highlightedBackgroundImage, ui::ControlState::highlighted);
    }
    // The title is passed on whether or not it holds a value.
    button->setTitle(look.title, ui::ControlState::normal);
    // Clipping makes the rounded corners cut the background image as well.
    button->setClipsToBounds(true);
    button->layer().cornerRadius = ControlHelper::buttonCornerRadius;
    return button;
}

}  // namespace

ui::Font ControlHelper::font(bool bold, double size) {
    return ui::Font::named(bold ? "Helvetica-Bold" : "Helvetica", size);
}

std::shared_ptr<RelativeLayoutParams> ControlHelper::addParams(UIRelativeLayout& container,
                                                               bool centerVertical, bool centerHorizontal,
                                                               bool alignBottom, bool alignRight,
                                                               double width, double height, double top,
                                                               double left, double right, double bottom) {
    // The three parameter functions differ only in whose params list place appends to.
    return place(container.params, {centerVertical, centerHorizontal, alignBottom, alignRight}, width, height,
                 {top, left, right, bottom});
}

std::shared_ptr<RelativeLayoutParams> ControlHelper::addCellParams(UIRelativeTableViewCell& container,
                                                                   bool centerVertical, bool centerHorizontal,
                                                                   bool alignBottom, bool alignRight,
                                                                   double width, double height, double top,
                                                                   double left, double right, double bottom) {
    return place(container.params, {centerVertical, centerHorizontal, alignBottom, alignRight}, width, height,
                 {top, left, right, bottom});
}

std::shared_ptr<RelativeLayoutParams> ControlHelper::addCollectionCellParams(
    UIRelativeCollectionViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
    bool alignRight, double width, double height, double top, double left, double right, double bottom) {
    return place(container.params, {centerVertical, centerHorizontal, alignBottom, alignRight}, width, height,
                 {top, left, right, bottom});
}

std::shared_ptr<ui::Label> ControlHelper::createLabel(UIRelativeLayout& container, bool centerVertical,
                                                      bool centerHorizontal, bool alignBottom,
                                                      bool alignRight, bool bold, OptColor textColor,
                                                      OptColor backgroundColor, double width, double height,
                                                      double top, double left, double right, double bottom,
                                                      double fontSize) {
    // Parameters are made first, then the label is attached to them and styled.
    auto params = addParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                            height, top, left, right, bottom);
    return makeLabel(*params, bold, fontSize, textColor, backgroundColor);
}

std::shared_ptr<ui::Label> ControlHelper::createCellLabel(
    UIRelativeTableViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
    bool alignRight, bool bold, OptColor textColor, OptColor backgroundColor, double width, double height,
    double top, double left, double right, double bottom, double fontSize) {
    auto params = addCellParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                                height, top, left, right, bottom);
    return makeLabel(*params, bold, fontSize, textColor, backgroundColor);
}

std::shared_ptr<ui::TextView> ControlHelper::createTextView(UIRelativeLayout& container, bool centerVertical,
                                                            bool centerHorizontal, bool alignBottom,
                                                            bool alignRight, bool bold, OptColor textColor,
                                                            OptColor backgroundColor, double width,
                                                            double height, double top, double left,
                                                            double right, double bottom, double fontSize) {
    auto params = addParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                            height, top, left, right, bottom);
    // Built inline rather than through a make helper; the text view takes the same styling as a
    // label and has no placeholder.
    auto textView = std::make_shared<ui::TextView>();
    params->baseView = textView;
    styleText(*textView, bold, fontSize, textColor, backgroundColor);
    return textView;
}

std::shared_ptr<InsetTextField> ControlHelper::createTextField(
    UIRelativeLayout& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
    bool alignRight, bool bold, OptColor textColor, OptColor backgroundColor, double width, double height,
    double top, double left, double right, double bottom, double fontSize, OptText placeholder) {
    auto params = addParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                            height, top, left, right, bottom);
    return makeTextField(*params, bold, fontSize, textColor, backgroundColor, placeholder);
}

std::shared_ptr<InsetTextField> ControlHelper::createCellTextField(
    UIRelativeTableViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
    bool alignRight, bool bold, OptColor textColor, OptColor backgroundColor, double width, double height,
    double top, double left, double right, double bottom, double fontSize, OptText placeholder) {
    auto params = addCellParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                                height, top, left, right, bottom);
    return makeTextField(*params, bold, fontSize, textColor, backgroundColor, placeholder);
}

std::shared_ptr<ui::Button> ControlHelper::createButton(
    UIRelativeLayout& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
    bool alignRight, bool bold, OptColor titleColor, OptColor highlightedTitleColor, ImagePtr image,
    ImagePtr highlightedImage, ImagePtr backgroundImage, ImagePtr highlightedBackgroundImage, double width,
    double height, double top, double left, double right, double bottom, double fontSize, OptText title) {
    auto params = addParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                            height, top, left, right, bottom);
    return makeButton(*params, {bold, titleColor, highlightedTitleColor, image, highlightedImage,
                                backgroundImage, highlightedBackgroundImage, fontSize, title});
}

std::shared_ptr<ui::Button> ControlHelper::createCellButton(
    UIRelativeTableViewCell& container, bool centerVertical, bool centerHorizontal, bool alignBottom,
    bool alignRight, bool bold, OptColor titleColor, OptColor highlightedTitleColor, ImagePtr image,
    ImagePtr highlightedImage, ImagePtr backgroundImage, ImagePtr highlightedBackgroundImage, double width,
    double height, double top, double left, double right, double bottom, double fontSize, OptText title) {
    auto params = addCellParams(container, centerVertical, centerHorizontal, alignBottom, alignRight, width,
                                height, top, left, right, bottom);
    return makeButton(*params, {bold, titleColor, highlightedTitleColor, image, highlightedImage,
                                backgroundImage, highlightedBackgroundImage, fontSize, title});
}

std::shared_ptr<ui::Button> ControlHelper::createLinearButton(
    UILinearLayout& container, bool bold, OptColor titleColor, OptColor highlightedTitleColor, ImagePtr image,
    ImagePtr highlightedImage, ImagePtr backgroundImage, ImagePtr highlightedBackgroundImage, double width,
    double height, double top, double left, double right, double bottom, double fontSize, OptText title) {
    // No alignment flags reach linear controls; position comes from the linear order and the
    // margins.
    auto params = placeLinear(container, width, height, {top, left, right, bottom});
    return makeButton(*params, {bold, titleColor, highlightedTitleColor, image, highlightedImage,
                                backgroundImage, highlightedBackgroundImage, fontSize, title});
}

std::shared_ptr<ui::Label> ControlHelper::createLinearLabel(UILinearLayout& container, bool bold,
                                                            OptColor textColor, OptColor backgroundColor,
                                                            double width, double height, double top,
                                                            double left, double right, double bottom,
                                                            double fontSize) {
    auto params = placeLinear(container, width, height, {top, left, right, bottom});
    return makeLabel(*params, bold, fontSize, textColor, backgroundColor);
}

std::shared_ptr<ui::View> ControlHelper::createLinearView(UILinearLayout& container, OptColor backgroundColor,
                                                          double width, double height, double top,
                                                          double left, double right, double bottom) {
    auto params = placeLinear(container, width, height, {top, left, right, bottom});
    auto view = std::make_shared<ui::View>();
    params->baseView = view;
    // The background is set only when a colour is given; otherwise the view keeps its default.
    if (backgroundColor) {
        view->setBackgroundColor(*backgroundColor);
    }
    return view;
}

std::shared_ptr<ui::ImageView> ControlHelper::createLinearImageView(UILinearLayout& container, ImagePtr image,
                                                                    double width, double height, double top,
                                                                    double left, double right,
                                                                    double bottom) {
    auto params = placeLinear(container, width, height, {top, left, right, bottom});
    // The image is handed to the image view at construction, with no further styling.
    auto imageView = std::make_shared<ui::ImageView>(image);
    params->baseView = imageView;
    return imageView;
}
