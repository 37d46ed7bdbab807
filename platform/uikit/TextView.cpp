/*
 * A multi-line text view that shows an attributed string, can let it be selected or edited, and
 * opens tapped links through one opener shared by every text view. Keys and typed text go to
 * editor_, while shouldReplaceEditedText, replaceEditedText and editedTextDidChange are the hooks
 * through which the text is vetted by the delegate, changed and announced. Each layout is rebuilt
 * from the text on demand, at the width left after insets and line padding, and links get
 * linkAttributes_ only in the displayed copy. While the view is first responder, draw adds the
 * composition, selection and caret, and scrolling follows the caret vertically.
 */
#include "platform/uikit/TextView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/foundation/Text.h"
#include "platform/uikit/TextEditing.h"
#include "platform/uikit/TextInputLook.h"

namespace ui {

namespace {

// A function-local static, built on first use and shared by all text views.
TextView::URLOpenerFunction& urlOpener() {
    static TextView::URLOpenerFunction opener;
    return opener;
}

// Stops at the first run that has a link. found ends true only when some run has one.
bool hasLinks(const AttributedString& text) {
    bool found = false;
    text.enumerateAttributes({0, text.length()},
                             [&](const TextAttributes& attributes, TextRange, bool& stop) {
                                 stop = found = attributes.link.has_value();
                             });
    return found;
}

}  // namespace

TextView::TextView() : TextView(Rect{}) {}

// Links are drawn in this colour until setLinkTextAttributes replaces linkAttributes_.
TextView::TextView(const Rect& frame) : View(frame), font_(Font::systemFont(12)) {
    linkAttributes_.foregroundColor = Color::fromRGB255(0, 122, 255);
}

void TextView::setURLOpener(URLOpenerFunction opener) {
    urlOpener() = std::move(opener);
}

void TextView::setText(const std::string& text) {
    setAttributedText(AttributedString(text));
}

void TextView::setAttributedText(AttributedString text) {
    attributedText_ = std::move(text);
    // The editor is reset because its positions referred to the old text.
    editor_.reset();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable) {
        // Turning editing off also ends any editing in progress.
        resignFirstResponder();
    }
}

void TextView::setSelectedRange(TextRange range) {
    editor_.setSelection(range);
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    inset_ = inset;
    setNeedsDisplay();
}

void TextView::setLineFragmentPadding(double padding) {
    padding_ = padding;
    setNeedsDisplay();
}

void TextView::setLinkTextAttributes(const TextAttributes& attributes) {
    linkAttributes_ = attributes;
    setNeedsDisplay();
}

void TextView::setContentOffset(Point offset) {
    // The content offset is the bounds origin: scrolling moves the bounds and keeps their size.
    setBounds({offset, bounds().size});
}

// --- editing

void TextView::didBecomeFirstResponder() {
    // Holds a shared reference so the view stays alive through the delegate callback.
    auto keep = sharedView();
    // Editing starts with the caret at the end of the text.
    editor_.setSelection({attributedText_.length(), 0});
    if (auto d = delegate()) {
        d->textViewDidBeginEditing(*this);
    }
}

void TextView::didResignFirstResponder() {
    auto keep = sharedView();
    // An unfinished composition is dropped when editing ends.
    editor_.setMarkedText("");
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textViewDidEndEditing(*this);
    }
}

bool TextView::shouldReplaceEditedText(TextRange range, const std::string& replacement) {
    auto d = delegate();
    // With no delegate, every change is allowed.
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void TextView::replaceEditedText(TextRange range, const AttributedString& replacement, bool typed) {
    AttributedString inserted = replacement;
    if (typed) {
        // Typed text takes the attributes of the character before it.
        TextAttributes typing;
        // At position 0 there is no previous character, so typed text gets default attributes.
        // Link and attachment are removed so that typing next to a link does not extend it.
        if (range.location > 0) {
            typing = attributedText_.attributesAt(range.location - 1);
            typing.link.reset();
            typing.attachment.reset();
        }
        inserted = AttributedString(replacement.text(), typing);
    }
    // Builds prefix + inserted + suffix. For example, "hello" with range {1,3} and replacement "a"
    // gives "h" + "a" + "o" = "hao".
    AttributedString result = attributedText_.substring({0, range.location});
    result.append(inserted);
    result.append(attributedText_.substring({range.end(), attributedText_.length() - range.end()}));
    attributedText_ = std::move(result);
}

void TextView::editedTextDidChange() {
    auto keep = sharedView();
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textViewDidChange(*this);
    }
}

void TextView::editingSelectionDidChange() {
    setNeedsDisplay();
    if (isFirstResponder()) {
        // The view scrolls only while editing, so a selection set on an unfocused view does not
        // move it.
        scrollToCaret();
    }
}

std::string TextView::pasteboardText(TextRange range) const {
    std::string text = attributedText_.substring(range).text();
    // Attachment characters (U+FFFC) are left out of copied text.
    return Text::replacingOccurrences(std::move(text), "\uFFFC", "");
}

TextRange TextView::editedLineRangeAt(std::size_t position) const {
    return layoutForWidth(containerWidth(bounds().width())).lineRangeAt(position);
}

std::size_t TextView::editedPositionOnAdjacentLine(std::size_t position, bool up) const {
    TextLayout layout = layoutForWidth(containerWidth(bounds().width()));
    Rect caret = layout.caretRect(position);
    // Probes one point above the caret's top or below its bottom, at the same x. Above the first
    // line this gives 0, and below the last line it gives the text's end.
    double y = up ? caret.minY() - 1 : caret.maxY() + 1;
    if (y < 0) {
        return 0;
    }
    if (y >= layout.size().height) {
        return attributedText_.length();
    }
    return layout.caretIndexAt({caret.x(), y});
}

void TextView::insertText(const std::string& text) {
    auto keep = sharedView();
    editor_.insertText(text);
}

void TextView::deleteBackward() {
    auto keep = sharedView();
    editor_.deleteBackward();
}

bool TextView::handleKeyPress(const std::string& input, unsigned modifiers) {
    auto keep = sharedView();
    return editor_.handleKey(input, modifiers) || View::handleKeyPress(input, modifiers);
}

bool TextView::setMarkedText(const std::string& text) {
    editor_.setMarkedText(text);
    return true;
}

// --- layout and drawing

double TextView::containerWidth(double viewWidth) const {
    // For example, width 300 with insets 8 and 8 and padding 5 gives 300 - 16 - 10 = 274. The
    // result is never negative.
    return std::max(0.0, viewWidth - inset_.left - inset_.right - 2 * padding_);
}

AttributedString TextView::displayedText() const {
    if (!hasLinks(attributedText_)) {
        return attributedText_;
    }
    // Built run by run in one pass: a text of thousands of links is not edited once per link.
    AttributedString shown;
    const std::string_view bytes = attributedText_.text();
    std::size_t byte = 0;
    std::size_t index = 0;  // the UTF-16 position of `byte`
    attributedText_.enumerateAttributes(
        {0, attributedText_.length()}, [&](const TextAttributes& attributes, TextRange range, bool&) {
            // index is the UTF-16 position reached and byte the matching UTF-8 offset. Each run's
            // UTF-16 end is turned into a byte length, so each run's bytes start where the
            // previous run's ended.
            const std::string_view piece =
                bytes.substr(byte, utf8OffsetFromUtf16(bytes.substr(byte), range.end() - index));
            TextAttributes look = attributes;
            if (attributes.link) {
                // linkAttributes_ is merged into the attributes of each link run.
                look.merge(linkAttributes_);
            }
            shown.append(piece, look);
            byte += piece.size();
            index += utf16Length(piece);
        });
    return shown;
}

TextLayout TextView::layoutForWidth(double width) const {
    // A text without links is laid out as it is, without a copy made for the links' look.
    TextLayout layout = hasLinks(attributedText_) ? TextLayout(displayedText(), font_, textColor_)
                                                  : TextLayout(attributedText_, font_, textColor_);
    layout.setWidth(width);
    // The view's alignment is used only when the text is empty or its first character has no
    // paragraph style.
    if (attributedText_.empty() || !attributedText_.attributesAt(0).paragraphStyle) {
        layout.setAlignment(alignment_);
    }
    return layout;
}

Point TextView::textOrigin() const {
    return {inset_.left + padding_, inset_.top};
}

Size TextView::sizeThatFits(Size size) const {
    // A proposed width of zero or less falls back to the current width.
    double width = size.width > 0 ? size.width : bounds().width();
    // Empty text still reserves one line's height, rounded up.
    double textHeight = attributedText_.empty()
                            ? std::ceil(font_.lineHeight())
                            : std::ceil(layoutForWidth(containerWidth(width)).size().height);
    return {width, textHeight + inset_.top + inset_.bottom};
}

Size TextView::contentSize() const {
    return sizeThatFits({bounds().width(), 0});
}

TextLayout TextView::shownLayout() const {
    const std::string& marked = editor_.markedText();
    if (marked.empty()) {
        return layoutForWidth(containerWidth(bounds().width()));
    }
    // The marked text is spliced in at the selection start, with the previous character's
    // attributes minus link and attachment, and underlined. For example, "ab" with the caret at 1
    // and marked "x" lays out "axb".
    std::size_t at = editor_.selection().location;
    TextAttributes attributes = at > 0 ? attributedText_.attributesAt(at - 1) : TextAttributes{};
    attributes.link.reset();
    attributes.attachment.reset();
    attributes.underlineStyle = TextInputLook::markedTextAttributes().underlineStyle;
    AttributedString shown = displayedText().substring({0, at});
    shown.append(marked, attributes);
    shown.append(displayedText().substring({at, attributedText_.length() - at}));
    TextLayout layout(shown, font_, textColor_);
    layout.setWidth(containerWidth(bounds().width()));
    // shown cannot be empty here, because the marked text is not.
    if (!shown.attributesAt(0).paragraphStyle) {
        layout.setAlignment(alignment_);
    }
    return layout;
}

void TextView::draw(Canvas& canvas, const Rect&) {
    const bool editing = isFirstResponder();
    // Empty text draws nothing unless editing, where the caret must still show.
    if (attributedText_.empty() && !editing) {
        return;
    }
    canvas.save();
    if (editable_) {
        // An input scrolls its text; what is outside stays hidden.
        canvas.clip(bounds());
    }
    TextLayout layout = editing ? shownLayout() : layoutForWidth(containerWidth(bounds().width()));
    Point origin = textOrigin();
    TextRange selection = editor_.selection();
    // The selection is hidden while a composition is shown.
    if (editing && editor_.markedText().empty()) {
        TextInputLook::drawSelection(canvas, layout, selection, origin);
    }
    canvas.drawText(layout, origin);
    if (editing && selection.length == 0) {
        // The caret goes after the composition: the selection start plus the marked length in
        // UTF-16 units.
        std::size_t caret = selection.location + utf16Length(editor_.markedText());
        // With nothing laid out, the caret is a line-high bar at the text origin.
        Rect rect = attributedText_.empty() && editor_.markedText().empty()
                        ? Rect{0, 0, 0, font_.lineHeight()}
                        : layout.caretRect(caret);
        // After a composition the caret stands wholly beside it: centred on its end, it would cover
        // the last stroke of a syllable still being written.
        const double past = editor_.markedText().empty() ? 0 : TextInputLook::caretWidth / 2;
        TextInputLook::drawCaret(canvas, rect.offset(origin.x + past, origin.y));
    }
    canvas.restore();
}

void TextView::scrollToCaret() {
    // A view with no height has nothing to scroll into view.
    if (bounds().height() <= 0) {
        return;
    }
    TextLayout layout = layoutForWidth(containerWidth(bounds().width()));
    Rect caret =
        attributedText_.empty() ? Rect{0, 0, 0, font_.lineHeight()} : layout.caretRect(editor_.caret());
    caret = caret.offset(textOrigin().x, textOrigin().y);
    Point offset = contentOffset();
    // Scrolls up to show the caret's top with the top inset, or down to show its bottom with the
    // bottom inset. For example, a caret bottom of 120, an inset of 8 and a height of 100 give an
    // offset of 28.
    if (caret.minY() - inset_.top < offset.y) {
        offset.y = caret.minY() - inset_.top;
    } else if (caret.maxY() + inset_.bottom > offset.y + bounds().height()) {
        offset.y = caret.maxY() + inset_.bottom - bounds().height();
    }
    // Kept within the scrollable range. The range is just 0 when the content is no taller than the
    // view.
    offset.y = std::clamp(offset.y, 0.0, std::max(0.0, contentSize().height - bounds().height()));
    if (offset != contentOffset()) {
        setContentOffset(offset);
    }
}

std::size_t TextView::caretIndexAt(Point point) const {
    Point origin = textOrigin();
    return layoutForWidth(containerWidth(bounds().width()))
        .caretIndexAt({point.x - origin.x, point.y - origin.y});
}

std::size_t TextView::characterIndexAt(Point point) const {
    Point origin = textOrigin();
    auto index = layoutForWidth(containerWidth(bounds().width()))
                     .characterIndexAt({point.x - origin.x, point.y - origin.y});
    // Falls back to the nearest caret position when no character lies under the point.
    return index ? *index : caretIndexAt(point);
}

void TextView::touchesBegan(const TouchSet& touches, const Event* event) {
    dragging_ = false;
    // A view that is neither editable nor selectable passes touches on. A selectable view that is
    // not editable ignores the press and acts on touchesEnded.
    if (!editable_ && !selectable_) {
        View::touchesBegan(touches, event);
        return;
    }
    if (!editable_ || !isFirstResponder() || touches.empty()) {
        return;
    }
    const Touch& touch = *touches.front();
    Point point = touch.locationIn(this);
    // Double tap selects a word, three or more taps select everything, and a single tap places the
    // caret and starts a drag selection.
    if (touch.tapCount() == 2) {
        editor_.selectWordAt(characterIndexAt(point));
    } else if (touch.tapCount() >= 3) {
        editor_.selectAll();
    } else {
        editor_.moveCaret(caretIndexAt(point), false);
        dragging_ = true;
    }
}

void TextView::touchesMoved(const TouchSet& touches, const Event* event) {
    if (!editable_) {
        View::touchesMoved(touches, event);
        return;
    }
    if (dragging_ && isFirstResponder() && !touches.empty()) {
        // Moves the caret with true, where the press passed false, so the drag selects from the
        // press point.
        editor_.moveCaret(caretIndexAt(touches.front()->locationIn(this)), true);
    }
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event) {
    if (touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    auto keep = sharedView();
    dragging_ = false;
    if (editable_) {
        // A click that begins editing puts the caret where it was.
        if (!isFirstResponder() && becomeFirstResponder() && isFirstResponder()) {
            editor_.moveCaret(caretIndexAt(touches.front()->locationIn(this)), false);
        }
        // An editable view never opens links. When it is already editing, touchesBegan has already
        // placed the caret.
        return;
    }
    if (!selectable_) {
        View::touchesEnded(touches, event);
        return;
    }
    Point p = touches.front()->locationIn(this);
    Point origin = textOrigin();
    auto index =
        layoutForWidth(containerWidth(bounds().width())).characterIndexAt({p.x - origin.x, p.y - origin.y});
    // A tap past the end of the text, or where no character lies, does nothing.
    if (!index || *index >= attributedText_.length()) {
        return;
    }
    TextRange range;
    // attributesAt fills range, which is handed to the delegate along with the URL.
    const auto& attributes = attributedText_.attributesAt(*index, &range);
    if (!attributes.link) {
        return;
    }
    std::string url = *attributes.link;
    // The delegate can refuse the link. Without a delegate, the link opens.
    if (auto d = delegate(); d && !d->shouldInteractWithURL(*this, url, range)) {
        return;
    }
    // With no opener set, link taps do nothing.
    if (urlOpener()) {
        urlOpener()(url, sharedView());
    }
}

}  // namespace ui
