/*
 * Keeps per-state tables of titles, title colours, attributed titles, images and background
 * images, and mirrors what the current state shows into a title label and an image view. Each
 * setter and each state change runs updateContent. It picks the state's own value, or else the
 * normal state's, through lookup, and it hides the label or image view when there is nothing to
 * show. placeContent is the single placement routine, used by both rect queries and by
 * layoutSubviews (there with the bounds inset by the content insets). The button itself draws only
 * the background image.
 */
#include "platform/uikit/Button.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {

// Gives the left edge of a run of the given width. Centre and fill both centre it; for fill,
// placeContent has already widened the run. For example, an area at x 10 that is 100 wide, with a
// run of 40, gives 10 + 30 = 40.
double alignX(const Rect& area, double width, ContentHorizontalAlignment a) {
    switch (a) {
        case ContentHorizontalAlignment::left:
            return area.minX();
        case ContentHorizontalAlignment::right:
            return area.maxX() - width;
        default:
            return area.minX() + (area.width() - width) / 2;
    }
}

// Fill pins to the top here, like top. placeContent stretches the height only for an image without
// a title, so a title under fill sits at the top.
double alignY(const Rect& area, double height, ContentVerticalAlignment a) {
    switch (a) {
        case ContentVerticalAlignment::top:
        case ContentVerticalAlignment::fill:
            return area.minY();
        case ContentVerticalAlignment::bottom:
            return area.maxY() - height;
        default:
            return area.minY() + (area.height() - height) / 2;
    }
}

}  // namespace

Button::Button(ButtonType type) : Button(Rect{}, type) {}

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::truncateMiddle);
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    imageView_->setContentMode(ContentMode::aspectFit);
    addSubview(imageView_);
    addSubview(titleLabel_);
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& table, ControlState state) {
    // The key is the state's whole numeric value. An exact entry wins; otherwise the normal entry
    // is used. For example, a highlighted button with only a normal title shows that title.
    if (auto it = table.find(static_cast<unsigned>(state)); it != table.end()) {
        return it->second;
    }
    if (auto it = table.find(static_cast<unsigned>(ControlState::normal)); it != table.end()) {
        return it->second;
    }
    return std::nullopt;
}

namespace {

template <class T>
void store(std::map<unsigned, T>& table, std::optional<T> value, ControlState state) {
    if (value) {
        table[static_cast<unsigned>(state)] = std::move(*value);
    } else {
        table.erase(static_cast<unsigned>(state));
    }
}

// Has no fallback to normal; the per-state getters use it to report exactly what was set.
template <class T>
std::optional<T> exact(const std::map<unsigned, T>& table, ControlState state) {
    auto it = table.find(static_cast<unsigned>(state));
    return it == table.end() ? std::nullopt : std::optional<T>(it->second);
}

// A null image becomes an empty optional, so setImage(nullptr, state) erases the entry. A stored
// null would instead be found by lookup and block the fallback to normal.
std::optional<std::shared_ptr<Image>> optionalImage(std::shared_ptr<Image> image) {
    return image ? std::optional(std::move(image)) : std::nullopt;
}

}  // namespace

std::optional<std::string> Button::title(ControlState state) const {
    return exact(titles_, state);
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    store(titles_, std::move(title), state);
    contentChanged();
}

std::optional<Color> Button::titleColor(ControlState state) const {
    return exact(titleColors_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    store(titleColors_, std::move(color), state);
    contentChanged();
}

std::optional<AttributedString> Button::attributedTitle(ControlState state) const {
    return exact(attributedTitles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
    store(attributedTitles_, std::move(title), state);
    contentChanged();
}

std::shared_ptr<Image> Button::image(ControlState state) const {
    return exact(images_, state).value_or(nullptr);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    store(images_, optionalImage(std::move(image)), state);
    contentChanged();
}

std::shared_ptr<Image> Button::backgroundImage(ControlState state) const {
    return exact(backgroundImages_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    store(backgroundImages_, optionalImage(std::move(image)), state);
    contentChanged();
}

std::optional<std::string> Button::currentTitle() const {
    // An attributed title wins over a plain one and gives its text.
    if (auto attributed = currentAttributedTitle()) {
        return attributed->text();
    }
    return lookup(titles_, state());
}

// Colour set for the state (or for normal) first. A system button then takes its tint, or
// half-transparent grey when disabled. Anything else is white.
Color Button::currentTitleColor() const {
    if (auto color = lookup(titleColors_, state())) {
        return *color;
    }
    if (type_ == ButtonType::system) {
        return isEnabled() ? tintColor() : Color::fromWhite(0.5, 0.5);
    }
    return Color::whiteColor();
}

std::optional<AttributedString> Button::currentAttributedTitle() const {
    return lookup(attributedTitles_, state());
}

std::shared_ptr<Image> Button::currentImage() const {
    return lookup(images_, state()).value_or(nullptr);
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    return lookup(backgroundImages_, state()).value_or(nullptr);
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange() {
    // Control's own handling runs first; the label and image view are then refreshed for the state
    // now current.
    Control::stateDidChange();
    updateContent();
}

// New content can change sizes and the background image, so both layout and display are requested.
void Button::contentChanged() {
    updateContent();
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::updateContent() {
    if (auto attributed = currentAttributedTitle()) {
        titleLabel_->setAttributedText(std::move(attributed));
    } else {
        // With no title for the state or for normal, the label gets the empty string.
        titleLabel_->setText(lookup(titles_, state()).value_or(""));
    }
    titleLabel_->setTextColor(currentTitleColor());
    // An empty text hides the label, and titleSize then reports zero, so the image takes the whole
    // run.
    titleLabel_->setHidden(titleLabel_->text().empty());
    auto image = currentImage();
    imageView_->setHidden(!image);
    imageView_->setImage(std::move(image));
}

Size Button::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : Size{0, 0};
}

Size Button::titleSize(double maxWidth) const {
    if (titleLabel_->text().empty()) {
        return {0, 0};
    }
    // Measured on an unbounded height and cut to maxWidth; a negative maxWidth gives a width of 0.
    Size size = titleLabel_->sizeThatFits({maxWidth, std::numeric_limits<double>::infinity()});
    size.width = std::min(size.width, std::max(0.0, maxWidth));
    return size;
}

void Button::placeContent(const Rect& contentRect, Rect* imageRect, Rect* titleRect) const {
    Rect imageArea = contentRect.inset(imageInsets_);
    Rect titleArea = contentRect.inset(titleInsets_);
    Size image = imageSize();
    // A picture larger than its area is shown smaller, its ratio kept.
    if (image.width > 0 && image.height > 0) {
        // The scale never exceeds 1. For example, a 40×40 image in a 20×30 area scales by min(1,
        // 0.5, 0.75) = 0.5 to 20×20.
        double scale = std::min({1.0, std::max(0.0, imageArea.width()) / image.width,
                                 std::max(0.0, imageArea.height()) / image.height});
        image = {image.width * scale, image.height * scale};
    }
    // The title gets what is left of its area beside the image.
    Size title = titleSize(titleArea.width() - image.width);
    auto h = contentHorizontalAlignment();
    auto v = contentVerticalAlignment();
    // total is the run that image and title form together. Both rects below are aligned as that
    // one run, and the title starts image.width after the run's start.
    double total = image.width + title.width;
    // Fill with no title stretches the image over its whole area on that axis.
    if (title.width == 0 && h == ContentHorizontalAlignment::fill) {
        image.width = std::max(0.0, imageArea.width());
    }
    if (title.height == 0 && v == ContentVerticalAlignment::fill) {
        image.height = std::max(0.0, imageArea.height());
    }
    // Fill with a title gives the title the remaining width, while the image keeps its own.
    if (h == ContentHorizontalAlignment::fill && title.width > 0) {
        title.width = std::max(0.0, titleArea.width() - image.width);
        total = image.width + title.width;
    }
    *imageRect = {alignX(imageArea, total, h), alignY(imageArea, image.height, v), image.width, image.height};
    *titleRect = {alignX(titleArea, total, h) + image.width, alignY(titleArea, title.height, v), title.width,
                  title.height};
}

// Runs the full placement and keeps only the image rect; titleRectForContentRect does the same for
// the title.
Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    Rect image, title;
    placeContent(contentRect, &image, &title);
    return image;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    Rect image, title;
    placeContent(contentRect, &image, &title);
    return title;
}

void Button::layoutSubviews() {
    Rect image, title;
    // The subviews' frames come from the bounds minus the content insets.
    placeContent(bounds().inset(contentInsets_), &image, &title);
    imageView_->setFrame(image);
    titleLabel_->setFrame(title);
}

// The size given is ignored. The result is the image beside a title on one unbounded line, plus
// the content insets; the title and image insets are not counted. For example, a 20×20 image, a
// 60×18 title and insets of 8 give 96×36.
Size Button::sizeThatFits(Size) const {
    Size image = imageSize();
    Size title = titleSize(std::numeric_limits<double>::infinity());
    return {image.width + title.width + contentInsets_.left + contentInsets_.right,
            std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom};
}

Size Button::intrinsicContentSize() const {
    return sizeThatFits({0, 0});
}

// The background image is stretched over the bounds; the title and image are subviews and draw
// themselves.
void Button::draw(Canvas& canvas, const Rect&) {
    if (auto background = currentBackgroundImage()) {
        canvas.drawImage(*background, bounds());
    }
}

}  // namespace ui
