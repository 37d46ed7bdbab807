/*
 * Holds plain or attributed text and both measures and draws it through makeLayout, so sizes match
 * what is drawn. Setters that can change the measured size go through changed, which redraws and
 * asks the superview to lay out again. Colour, alignment and the enabled flag only redraw.
 */
#include "platform/uikit/Label.h"

#include <cmath>

namespace ui {

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame), font_(Font::systemFont(17)) {
    setUserInteractionEnabled(false);
}

void Label::changed() {
    setNeedsDisplay();
    if (auto parent = superview()) {
        parent->setNeedsLayout();  // a parent sizing to its content measures again
    }
}

void Label::setText(std::string text) {
    // With attributed text present, even equal plain text goes on to drop the attributed text.
    if (!attributedText_ && text == text_) {
        return;
    }
    text_ = std::move(text);
    attributedText_.reset();
    changed();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    if (text == attributedText_) {
        return;
    }
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->text() : std::string();
    changed();
}

void Label::setFont(const Font& font) {
    if (font == font_) {
        return;
    }
    font_ = font;
    changed();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts are clamped to 0, the unlimited setting.
    numberOfLines_ = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    changed();
}

void Label::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}

TextLayout Label::makeLayout(std::optional<double> width, std::optional<double> maxHeight) const {
    Color color = enabled_ ? textColor_ : Color::grayColor();
    TextLayout layout =
        attributedText_ ? TextLayout(*attributedText_, font_, color) : TextLayout(text_, font_, color);
    // An attributed text's own paragraph style wins over the label's settings.
    bool styled =
        attributedText_ && !attributedText_->empty() && attributedText_->attributesAt(0).paragraphStyle;
    // Only the first character's attributes are checked for a paragraph style.
    if (!styled) {
        layout.setAlignment(alignment_);
        layout.setLineBreakMode(lineBreakMode_);
    }
    layout.setWidth(width);
    layout.setMaximumNumberOfLines(numberOfLines_);
    layout.setMaxHeight(maxHeight);
    return layout;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) {
        return {0, 0};
    }
    std::optional<double> width;
    // Example: numberOfLines 0 with width 100 wraps at 100; numberOfLines 1, or a width of 0, lays
    // the text out on unwrapped lines, cut only by the line limit.
    if (numberOfLines_ != 1 && size.width > 0) {
        width = size.width;
    }
    Size measured = makeLayout(width, std::nullopt).size();
    // Rounded up: a measured 52.3 x 20.1 gives 53 x 21.
    return {std::ceil(measured.width), std::ceil(measured.height)};
}

Size Label::intrinsicContentSize() const {
    // A zero width means no wrapping, so a multi-line label's intrinsic size is that of its
    // unwrapped text.
    return sizeThatFits({0, 0});
}

TextLayout Label::layoutForBounds(const Rect& rect) const {
    return makeLayout(rect.width(), rect.height());
}

void Label::draw(Canvas& canvas, const Rect& dirty) {
    if (text_.empty()) {
        return;
    }
    Rect rect = textRectForBounds(bounds());
    TextLayout layout = layoutForBounds(rect);
    // Centres vertically: a 44-point rect with a 20-point layout draws from 12 points below the
    // rect's top.
    double y = rect.y() + (rect.height() - layout.size().height) / 2;
    canvas.drawText(layout, {rect.x(), y});
}

}  // namespace ui
