#include "platform/uikit/TextView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/uikit/TextEditing.h"

namespace ui {

namespace {

std::function<void(const std::string&)>& urlOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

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

TextView::TextView(const Rect& frame) : View(frame), font_(Font::systemFont(12)) {
    linkAttributes_.foregroundColor = Color::fromRGB255(0, 122, 255);
}

void TextView::setURLOpener(std::function<void(const std::string&)> opener) {
    urlOpener() = std::move(opener);
}

void TextView::setText(const std::string& text) {
    setAttributedText(AttributedString(text));
}

void TextView::setAttributedText(AttributedString text) {
    attributedText_ = std::move(text);
    selectedRange_ = {attributedText_.length(), 0};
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
        resignFirstResponder();
    }
}

void TextView::setSelectedRange(TextRange range) {
    selectedRange_ = TextEditing::clamp(attributedText_.text(), range);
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
    setBounds({offset, bounds().size});
}

// --- editing

void TextView::didBecomeFirstResponder() {
    auto keep = sharedView();
    selectedRange_ = {attributedText_.length(), 0};
    if (auto d = delegate()) {
        d->textViewDidBeginEditing(*this);
    }
}

void TextView::didResignFirstResponder() {
    auto keep = sharedView();
    if (auto d = delegate()) {
        d->textViewDidEndEditing(*this);
    }
}

void TextView::replace(TextRange range, const std::string& replacement) {
    auto keep = sharedView();
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) {
        return;
    }
    // Typed text takes the attributes of the character before it.
    TextAttributes typing;
    if (range.location > 0) {
        typing = attributedText_.attributesAt(range.location - 1);
        typing.link.reset();
        typing.attachment.reset();
    }
    AttributedString result = attributedText_.substring({0, range.location});
    result.append(replacement, typing);
    result.append(attributedText_.substring({range.end(), attributedText_.length() - range.end()}));
    attributedText_ = std::move(result);
    selectedRange_ = {range.location + utf16Length(replacement), 0};
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textViewDidChange(*this);
    }
}

void TextView::insertText(const std::string& text) {
    replace(TextEditing::clamp(attributedText_.text(), selectedRange_), text);
}

void TextView::deleteBackward() {
    TextRange range = TextEditing::backspaceRange(attributedText_.text(), selectedRange_);
    if (range.length > 0) {
        replace(range, "");
    }
}

// --- layout and drawing

double TextView::containerWidth(double viewWidth) const {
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
            const std::string_view piece =
                bytes.substr(byte, utf8OffsetFromUtf16(bytes.substr(byte), range.end() - index));
            TextAttributes look = attributes;
            if (attributes.link) {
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
    if (attributedText_.empty() || !attributedText_.attributesAt(0).paragraphStyle) {
        layout.setAlignment(alignment_);
    }
    return layout;
}

Point TextView::textOrigin() const {
    return {inset_.left + padding_, inset_.top};
}

Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    double textHeight = attributedText_.empty()
                            ? std::ceil(font_.lineHeight())
                            : std::ceil(layoutForWidth(containerWidth(width)).size().height);
    return {width, textHeight + inset_.top + inset_.bottom};
}

Size TextView::contentSize() const {
    return sizeThatFits({bounds().width(), 0});
}

void TextView::draw(Canvas& canvas, const Rect&) {
    if (attributedText_.empty()) {
        return;
    }
    canvas.drawText(layoutForWidth(containerWidth(bounds().width())), textOrigin());
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event) {
    if (touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    auto keep = sharedView();
    if (editable_) {
        becomeFirstResponder();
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
    if (!index || *index >= attributedText_.length()) {
        return;
    }
    TextRange range;
    const auto& attributes = attributedText_.attributesAt(*index, &range);
    if (!attributes.link) {
        return;
    }
    std::string url = *attributes.link;
    if (auto d = delegate(); d && !d->shouldInteractWithURL(*this, url, range)) {
        return;
    }
    if (urlOpener()) {
        urlOpener()(url);
    }
}

}  // namespace ui
