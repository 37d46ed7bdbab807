/*
 * A one-line editable control that owns its string and supplies the callbacks a TextEditor uses to
 * read, check and replace text; the editor handles selection, keys and undo. At rest it draws the
 * text, dots or the placeholder, truncated in the text rect. While first responder it lays out
 * what editing shows, composition included, and scrolls it sideways to keep the caret in view.
 * shown maps text positions to drawn ones and textIndex maps back, and clicks and drags go through
 * both to place the caret.
 */
#include "platform/uikit/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/TextEditing.h"
#include "platform/uikit/TextInputLook.h"

namespace ui {

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame), font_(Font::systemFont(17)) {
    setContentVerticalAlignment(ContentVerticalAlignment::center);
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    // Text set from outside clears undo and the composition and moves the caret to the end.
    editor_.reset();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    // The plain placeholder mirrors the attributed one's text, so sizeThatFits can measure either.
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
    // Reached only for a value outside the enum.
    return false;
}

bool TextField::isClearButtonVisible() const {
    // An empty field never shows the clear button, whatever the mode.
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
    editor_.setSelection(range);
}

// --- editing

bool TextField::becomeFirstResponder() {
    // A field that is already editing returns true without asking the delegate again.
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
    // keep holds the view alive while delegate and action callbacks run.
    auto keep = sharedView();
    editing_ = true;
    // Editing starts with the caret at the end of the text.
    editor_.setSelection({utf16Length(text_), 0});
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
    // Ending editing drops any composition and scrolls back to the start.
    editor_.setMarkedText("");
    scrollX_ = 0;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textFieldDidEndEditing(*this);
    }
    sendActions(ControlEvent::editingDidEnd);
}

AttributedString TextField::editedSubstring(TextRange range) const {
    TextRange r = TextEditing::clamp(text_, range);
    std::size_t start = utf8OffsetFromUtf16(text_, r.location);
    // UTF-16 positions become byte offsets before the UTF-8 string is sliced, and the result
    // carries no attributes.
    return AttributedString(
        std::string_view(text_).substr(start, utf8OffsetFromUtf16(text_, r.end()) - start));
}

bool TextField::shouldReplaceEditedText(TextRange range, const std::string& replacement) {
    auto d = delegate();
    // With no delegate, every change is allowed.
    return !d || d->shouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::replaceEditedText(TextRange range, const AttributedString& replacement, bool) {
    // The field keeps plain text, so the replacement's attributes and the third argument are not
    // used.
    text_ = TextEditing::replacing(text_, range, replacement.text());
}

void TextField::editedTextDidChange() {
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvent::editingChanged);
}

void TextField::insertText(const std::string& text) {
    // An inserted newline acts as the Return key and never enters the text.
    if (text == "\n") {
        returnKeyPressed();
        return;
    }
    auto keep = sharedView();
    editor_.insertText(text);
}

void TextField::deleteBackward() {
    auto keep = sharedView();
    editor_.deleteBackward();
}

bool TextField::handleKeyPress(const std::string& input, unsigned modifiers) {
    auto keep = sharedView();
    return editor_.handleKey(input, modifiers) || Control::handleKeyPress(input, modifiers);
}

bool TextField::setMarkedText(const std::string& text) {
    editor_.setMarkedText(text);
    return true;
}

void TextField::returnKeyPressed() {
    auto keep = sharedView();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) {
        return;
    }
    // The check for listeners comes before sending. Return ends editing only when an
    // editingDidEndOnExit target exists; otherwise the field stays first responder.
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
    // The delegate can veto the clear. A cleared field keeps editing with the caret at 0.
    text_.clear();
    editor_.reset();
    setNeedsLayout();
    setNeedsDisplay();
    sendActions(ControlEvent::editingChanged);
}

void TextField::touchesBegan(const TouchSet& touches, const Event* event) {
    Control::touchesBegan(touches, event);
    dragging_ = false;
    // Only a tracked touch in a field that is already editing places the caret; the click that
    // starts editing is handled in touchesEnded.
    if (!editing_ || touches.empty() || !isTracking()) {
        return;
    }
    const Touch& touch = *touches.front();
    Point point = touch.locationIn(this);
    // A press on the clear button is left to touchesEnded, which clears the field.
    if (isClearButtonVisible() && clearButtonRectForBounds(bounds()).contains(point)) {
        return;
    }
    // A double click selects a word and a triple click or more selects everything. A single click
    // places the caret and starts a drag selection.
    if (touch.tapCount() == 2) {
        editor_.selectWordAt(characterIndexAt(point));
    } else if (touch.tapCount() >= 3) {
        editor_.selectAll();
    } else {
        editor_.moveCaret(caretIndexAt(point), false);
        dragging_ = true;
    }
}

void TextField::touchesMoved(const TouchSet& touches, const Event* event) {
    Control::touchesMoved(touches, event);
    if (dragging_ && editing_ && !touches.empty()) {
        // A drag extends the selection from the anchor set on touch-down.
        editor_.moveCaret(caretIndexAt(touches.front()->locationIn(this)), true);
    }
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event) {
    // Tracking and the point are read before Control::touchesEnded runs.
    bool tracked = isTracking() && !touches.empty();
    Point point = tracked ? touches.front()->locationIn(this) : Point{};
    auto keep = sharedView();
    Control::touchesEnded(touches, event);
    dragging_ = false;
    // A release outside the bounds does nothing.
    if (!tracked || !bounds().contains(point)) {
        return;
    }
    if (isClearButtonVisible() && clearButtonRectForBounds(bounds()).contains(point)) {
        clear();
        return;
    }
    if (editing_) {
        return;
    }
    // A click that begins editing puts the caret where it was.
    if (becomeFirstResponder() && editing_) {
        editor_.moveCaret(caretIndexAt(point), false);
    }
}

// --- what editing shows

TextField::Shown TextField::shown() const {
    Shown result;
    const std::string& marked = editor_.markedText();
    TextRange selection = editor_.selection();
    std::size_t caret = editor_.caret();
    std::string plain = text_;
    // The composition goes in at the selection start, and while it exists the shown selection
    // collapses to its end. For example, text "ab" with caret 1 and marked "xy" shows "axyb" with
    // the caret at 3.
    TextRange markedRange{selection.location, utf16Length(marked)};
    if (markedRange.length > 0) {
        plain = TextEditing::replacing(text_, {selection.location, 0}, marked);
        selection = {markedRange.end(), 0};
        caret = markedRange.end();
    }
    auto map = [&](std::size_t index) {
        // In secure entry, a position becomes its grapheme index, which equals its offset in the
        // dot string because each dot is one UTF-16 unit.
        return traits_.secureTextEntry ? Text::graphemeIndexOfUtf16(plain, index) : index;
    };
    result.text = AttributedString(traits_.secureTextEntry ? TextEditing::dots(plain) : plain);
    if (markedRange.length > 0) {
        std::size_t start = map(markedRange.location);
        result.text.addAttributes({start, map(markedRange.end()) - start},
                                  TextInputLook::markedTextAttributes());
    }
    result.caret = map(caret);
    result.selection = {map(selection.location), map(selection.end()) - map(selection.location)};
    return result;
}

std::size_t TextField::textIndex(std::size_t shownIndex) const {
    const std::string& marked = editor_.markedText();
    std::size_t index = shownIndex;
    if (traits_.secureTextEntry) {
        // In secure entry the shown index counts dots, so it is turned back into a UTF-16 offset
        // in the composed text.
        std::string plain = TextEditing::replacing(text_, {editor_.selection().location, 0}, marked);
        index = Text::utf16OffsetOfGrapheme(plain, shownIndex);
    }
    // Inside or behind the composition: as if it were not there.
    std::size_t markStart = editor_.selection().location;
    std::size_t markLength = utf16Length(marked);
    if (markLength > 0 && index > markStart) {
        // Example: with a composition of length 2 at 1, shown index 2 maps to 1 and shown index 4
        // maps to 2.
        index = index >= markStart + markLength ? index - markLength : markStart;
    }
    // The result is cut to the text, since shown indices can run past it.
    return std::min(index, utf16Length(text_));
}

TextLayout TextField::shownLayout(const Shown& shown) const {
    TextLayout layout(shown.text, font_, textColor_);
    layout.setMaximumNumberOfLines(1);
    return layout;
}

Point TextField::shownOrigin(const TextLayout& layout, const Rect& rect) const {
    double width = layout.size().width;
    double room = rect.width() - width;
    double align = 0;
    // Centre and right alignment apply only when the text fits. Longer text starts at the left
    // edge and scrolls.
    if (room > 0 && alignment_ == TextAlignment::center) {
        align = room / 2;
    } else if (room > 0 && alignment_ == TextAlignment::right) {
        align = room;
    }
    // An empty layout has no height, so the font's line height is used to centre it.
    double height = layout.size().height > 0 ? layout.size().height : font_.lineHeight();
    return {rect.x() + align - scrollX_, rect.y() + (rect.height() - height) / 2};
}

void TextField::scrollToCaret(const TextLayout& layout, const Shown& shown, const Rect& rect) {
    double width = layout.size().width;
    // One caret width is kept free so a caret at the very end stays visible.
    double room = rect.width() - TextInputLook::caretWidth;
    if (width <= room) {
        scrollX_ = 0;
        return;
    }
    double caret = layout.caretRect(shown.caret).x();
    // Scrolls only as far as needed: a caret past the right edge is brought to it, and a caret
    // left of the view becomes its left edge. Example: with room 100, caret 150 and scroll 0, the
    // scroll becomes 50.
    if (caret - scrollX_ > room) {
        scrollX_ = caret - room;
    } else if (caret < scrollX_) {
        scrollX_ = caret;
    }
    scrollX_ = std::clamp(scrollX_, 0.0, width - room);
}

Rect TextField::caretRect(const TextLayout& layout, const Shown& shown, Point origin) const {
    // With nothing shown, the caret is a line-high bar at the origin.
    Rect caret = shown.text.empty() ? Rect{0, 0, 0, font_.lineHeight()} : layout.caretRect(shown.caret);
    return caret.offset(origin.x, origin.y);
}

std::size_t TextField::caretIndexAt(Point point) const {
    Shown s = shown();
    TextLayout layout = shownLayout(s);
    Point origin = shownOrigin(layout, editingRectForBounds(bounds()));
    // The point is made relative to the drawn text, and the shown index is mapped back to a text
    // index.
    return textIndex(layout.caretIndexAt({point.x - origin.x, point.y - origin.y}));
}

std::size_t TextField::characterIndexAt(Point point) const {
    Shown s = shown();
    TextLayout layout = shownLayout(s);
    Point origin = shownOrigin(layout, editingRectForBounds(bounds()));
    // y is set to the middle of the line, so a click above or below the text still finds a
    // character. Where none is found, the caret position is used.
    Point local{point.x - origin.x, layout.size().height / 2};
    auto index = layout.characterIndexAt(local);
    return index ? textIndex(*index) : caretIndexAt(point);
}

void TextField::drawEditing(Canvas& canvas, const Rect& rect) {
    Shown s = shown();
    TextLayout layout = shownLayout(s);
    scrollToCaret(layout, s, rect);
    Point origin = shownOrigin(layout, rect);
    canvas.save();
    // The clip widens by one caret width on each side so a caret at either edge is not cut off.
    canvas.clip(rect.inset(-TextInputLook::caretWidth, 0));
    if (s.text.empty()) {
        // An empty field that is being edited shows its placeholder clipped instead of truncated.
        drawPlaceholder(canvas, placeholderRectForBounds(bounds()), LineBreakMode::clip);
    } else {
        TextInputLook::drawSelection(canvas, layout, s.selection, origin);
        canvas.drawText(layout, origin);
    }
    // The caret is drawn only when nothing is selected.
    if (s.selection.length == 0) {
        TextInputLook::drawCaret(canvas, caretRect(layout, s, origin));
    }
    canvas.restore();
}

void TextField::drawPlaceholder(Canvas& canvas, const Rect& rect, LineBreakMode mode) {
    std::optional<TextLayout> layout;
    if (attributedPlaceholder_) {
        // The attributed placeholder wins over the plain one, and both are drawn in 0.7 white with
        // the field's font.
        layout.emplace(*attributedPlaceholder_, font_, Color::fromWhite(0.7));
    } else if (placeholder_) {
        layout.emplace(*placeholder_, font_, Color::fromWhite(0.7));
    }
    if (layout) {
        drawLine(canvas, *layout, rect, mode);
    }
}

void TextField::drawLine(Canvas& canvas, TextLayout& layout, const Rect& rect, LineBreakMode mode) {
    layout.setWidth(rect.width());
    layout.setMaximumNumberOfLines(1);
    layout.setLineBreakMode(mode);
    layout.setAlignment(alignment_);
    canvas.save();
    canvas.clip(rect);
    // The line is centred vertically in the rect by its measured height.
    canvas.drawText(layout, {rect.x(), rect.y() + (rect.height() - layout.size().height) / 2});
    canvas.restore();
}

void TextField::drawResting(Canvas& canvas, const Rect& bounds) {
    if (text_.empty()) {
        drawPlaceholder(canvas, placeholderRectForBounds(bounds), LineBreakMode::truncateTail);
        return;
    }
    TextLayout layout(displayedText(), font_, textColor_);
    drawLine(canvas, layout, textRectForBounds(bounds), LineBreakMode::truncateTail);
}

// --- geometry

double TextField::borderInset() const {
    return borderStyle_ == TextBorderStyle::none ? 0 : 7;
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_ || !showsFor(leftViewMode_)) {
        // A missing or hidden side view gives a zero-width rect at its edge, so the text rect
        // falls back to the border inset.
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
    // The clear button sits 5 points left of the shown right view, or left of the right edge when
    // none shows.
    double right = rightViewRectForBounds(b).minX() - 5;
    return {right - clearButtonSide, b.y() + (b.height() - clearButtonSide) / 2, clearButtonSide,
            clearButtonSide};
}

Rect TextField::textRectForBounds(const Rect& b) const {
    // Text starts after the left view or the border inset, whichever reaches further right. It
    // ends at the clear button when that is visible, else at the nearer of the right view and the
    // border inset, and its width is never negative.
    double left = std::max(leftViewRectForBounds(b).maxX(), b.x() + borderInset());
    double right = isClearButtonVisible()
                       ? clearButtonRectForBounds(b).minX()
                       : std::min(rightViewRectForBounds(b).minX(), b.maxX() - borderInset());
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

void TextField::layoutSubviews() {
    if (leftView_) {
        // Side views follow their modes on each layout, which is why mode and editing changes
        // request layout.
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
    // Height is the rounded-up line height plus 14 for a rounded border, 8 for other borders and 0
    // for none; for example, line height 20.3 with a rounded border gives 35.
    double extra = borderStyle_ == TextBorderStyle::roundedRect ? 14
                   : borderStyle_ == TextBorderStyle::none      ? 0
                                                                : 8;
    // The width also includes the widths of the side views that show.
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
    // Editing draws in the editing rect, while resting text works out its own text rect from the
    // bounds.
    if (editing_) {
        drawEditing(canvas, editingRectForBounds(b));
    } else {
        drawResting(canvas, b);
    }
    if (isClearButtonVisible()) {
        Rect clearRect = clearButtonRectForBounds(b);
        canvas.setFillColor(Color::fromWhite(0.7));
        canvas.fillEllipse(clearRect);
        canvas.setStrokeColor(Color::whiteColor());
        canvas.setLineWidth(1.5);
        // The cross spans the button's square inset by 6 points on each side.
        Rect cross = clearRect.inset(6, 6);
        canvas.strokePath(Path().moveTo(cross.origin).lineTo({cross.maxX(), cross.maxY()}));
        canvas.strokePath(Path().moveTo({cross.maxX(), cross.minY()}).lineTo({cross.minX(), cross.maxY()}));
    }
}

}  // namespace ui
