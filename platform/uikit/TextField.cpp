#include "platform/uikit/TextField.h"

#include <cmath>

#include "platform/render/TextLayout.h"
#include "platform/uikit/TextEditing.h"

namespace ui {

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame), font_(Font::systemFont(17)) {
    setContentVerticalAlignment(ContentVerticalAlignment::center);
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    selectedRange_ = {utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    placeholder_ = attributedPlaceholder_ ? std::optional(attributedPlaceholder_->text()) : std::nullopt;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    traits_.secureTextEntry = secure;
    setNeedsDisplay();
}

std::string TextField::displayedText() const {
    return traits_.secureTextEntry ? TextEditing::dots(text_) : text_;
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

bool TextField::showsFor(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::never:
            return false;
        case TextFieldViewMode::whileEditing:
            return editing_;
        case TextFieldViewMode::unlessEditing:
            return !editing_;
        case TextFieldViewMode::always:
            return true;
    }
    return false;
}

bool TextField::isClearButtonVisible() const {
    return !text_.empty() && showsFor(clearButtonMode_);
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    if (leftView_) {
        leftView_->removeFromSuperview();
    }
    leftView_ = std::move(view);
    if (leftView_) {
        addSubview(leftView_);
    }
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_) {
        rightView_->removeFromSuperview();
    }
    rightView_ = std::move(view);
    if (rightView_) {
        addSubview(rightView_);
    }
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setSelectedRange(TextRange range) {
    selectedRange_ = TextEditing::clamp(text_, range);
}

// --- editing

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    if (!canBecomeFirstResponder()) {
        return false;
    }
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) {
        return false;
    }
    return Control::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    auto keep = sharedView();
    editing_ = true;
    selectedRange_ = {utf16Length(text_), 0};
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textFieldDidBeginEditing(*this);
    }
    sendActions(ControlEvent::editingDidBegin);
}

void TextField::didResignFirstResponder() {
    auto keep = sharedView();
    editing_ = false;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textFieldDidEndEditing(*this);
    }
    sendActions(ControlEvent::editingDidEnd);
}

void TextField::replace(TextRange range, const std::string& replacement) {
    auto keep = sharedView();
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) {
        return;
    }
    text_ = TextEditing::replacing(text_, range, replacement);
    selectedRange_ = {range.location + utf16Length(replacement), 0};
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvent::editingChanged);
}

void TextField::insertText(const std::string& text) {
    if (text == "\n") {
        returnKeyPressed();
        return;
    }
    replace(TextEditing::clamp(text_, selectedRange_), text);
}

void TextField::deleteBackward() {
    TextRange range = TextEditing::backspaceRange(text_, selectedRange_);
    if (range.length > 0) {
        replace(range, "");
    }
}

void TextField::returnKeyPressed() {
    auto keep = sharedView();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) {
        return;
    }
    bool listened = any(allControlEvents() & ControlEvent::editingDidEndOnExit);
    sendActions(ControlEvent::editingDidEndOnExit);
    if (listened) {
        resignFirstResponder();
    }
}

void TextField::clear() {
    auto keep = sharedView();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) {
        return;
    }
    text_.clear();
    selectedRange_ = {};
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvent::editingChanged);
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event) {
    bool tracked = isTracking() && !touches.empty();
    Point point = tracked ? touches.front()->locationIn(this) : Point{};
    auto keep = sharedView();
    Control::touchesEnded(touches, event);
    if (!tracked || !bounds().contains(point)) {
        return;
    }
    if (isClearButtonVisible() && clearButtonRectForBounds(bounds()).contains(point)) {
        clear();
        return;
    }
    becomeFirstResponder();
}

// --- geometry

double TextField::borderInset() const {
    return borderStyle_ == TextBorderStyle::none ? 0 : 7;
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_ || !showsFor(leftViewMode_)) {
        return {b.x(), b.y(), 0, 0};
    }
    Size s = leftView_->bounds().size;
    return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_ || !showsFor(rightViewMode_)) {
        return {b.maxX(), b.y(), 0, 0};
    }
    Size s = rightView_->bounds().size;
    return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    double right = rightViewRectForBounds(b).minX() - 5;
    return {right - clearButtonSide, b.y() + (b.height() - clearButtonSide) / 2, clearButtonSide,
            clearButtonSide};
}

Rect TextField::textRectForBounds(const Rect& b) const {
    double left = std::max(leftViewRectForBounds(b).maxX(), b.x() + borderInset());
    double right = isClearButtonVisible()
                       ? clearButtonRectForBounds(b).minX()
                       : std::min(rightViewRectForBounds(b).minX(), b.maxX() - borderInset());
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

void TextField::layoutSubviews() {
    if (leftView_) {
        leftView_->setHidden(!showsFor(leftViewMode_));
        leftView_->setFrame(leftViewRectForBounds(bounds()));
    }
    if (rightView_) {
        rightView_->setHidden(!showsFor(rightViewMode_));
        rightView_->setFrame(rightViewRectForBounds(bounds()));
    }
}

Size TextField::sizeThatFits(Size) const {
    Size text = TextLayout::measure(text_.empty() ? placeholder_.value_or("") : displayedText(), font_);
    double lineHeight = std::ceil(font_.lineHeight());
    double extra = borderStyle_ == TextBorderStyle::roundedRect ? 14
                   : borderStyle_ == TextBorderStyle::none      ? 0
                                                                : 8;
    double sides = leftViewRectForBounds(bounds()).width() + rightViewRectForBounds(bounds()).width();
    return {std::ceil(text.width) + 2 * borderInset() + sides, lineHeight + extra};
}

Size TextField::intrinsicContentSize() const {
    return sizeThatFits({0, 0});
}

void TextField::draw(Canvas& canvas, const Rect&) {
    Rect b = bounds();
    if (borderStyle_ == TextBorderStyle::roundedRect) {
        canvas.setFillColor(Color::whiteColor());
        canvas.fillRoundedRect(b, CornerRadii::uniform(5));
        canvas.setStrokeColor(Color::fromWhite(0.8));
        canvas.setLineWidth(1);
        canvas.strokeRoundedRect(b.inset(0.5, 0.5), CornerRadii::uniform(5));
    } else if (borderStyle_ != TextBorderStyle::none) {
        canvas.setStrokeColor(Color::blackColor());
        canvas.setLineWidth(1);
        canvas.strokeRect(b.inset(0.5, 0.5));
    }
    bool showingPlaceholder = text_.empty();
    Rect rect = showingPlaceholder ? placeholderRectForBounds(b)
                : editing_         ? editingRectForBounds(b)
                                   : textRectForBounds(b);
    std::optional<TextLayout> layout;
    if (!showingPlaceholder) {
        layout.emplace(displayedText(), font_, textColor_);
    } else if (attributedPlaceholder_) {
        layout.emplace(*attributedPlaceholder_, font_, Color::fromWhite(0.7));
    } else if (placeholder_) {
        layout.emplace(*placeholder_, font_, Color::fromWhite(0.7));
    }
    if (layout) {
        layout->setWidth(rect.width());
        layout->setMaximumNumberOfLines(1);
        layout->setLineBreakMode(editing_ ? LineBreakMode::clip : LineBreakMode::truncateTail);
        layout->setAlignment(alignment_);
        canvas.save();
        canvas.clip(rect);
        canvas.drawText(*layout, {rect.x(), rect.y() + (rect.height() - layout->size().height) / 2});
        canvas.restore();
    }
    if (isClearButtonVisible()) {
        Rect clearRect = clearButtonRectForBounds(b);
        canvas.setFillColor(Color::fromWhite(0.7));
        canvas.fillEllipse(clearRect);
        canvas.setStrokeColor(Color::whiteColor());
        canvas.setLineWidth(1.5);
        Rect cross = clearRect.inset(6, 6);
        canvas.strokePath(Path().moveTo(cross.origin).lineTo({cross.maxX(), cross.maxY()}));
        canvas.strokePath(Path().moveTo({cross.maxX(), cross.minY()}).lineTo({cross.minX(), cross.maxY()}));
    }
}

}  // namespace ui
