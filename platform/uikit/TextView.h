#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/EditableText.h"
#include "platform/uikit/TextEditor.h"
#include "platform/uikit/TextInputTraits.h"
#include "platform/uikit/TextViewDelegate.h"
#include "platform/uikit/View.h"

namespace ui {

// Several lines of text, editable or read-only, with links. The text is laid out inside the text
// container inset and the line-fragment padding; contentSize is what the whole text needs, and the
// bounds origin is the scroll offset. No data detection: only explicit link attributes are links.
// While editing it shows the caret or the selection, scrolls to keep the caret in view and takes
// the desktop's editing keys, clicks and drags (TextEditor).
class TextView : public View, private EditableText {
  public:
    TextView();
    explicit TextView(const Rect& frame);

    // Setting the text is not editing: no delegate call. The caret goes to the end.
    const std::string& text() const { return attributedText_.text(); }
    // Plain text takes the view's font and colour.
    void setText(const std::string& text);
    const AttributedString& attributedText() const { return attributedText_; }
    void setAttributedText(AttributedString text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

    bool isEditable() const { return editable_; }
    // A view that stops being editable ends editing.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    TextRange selectedRange() const { return editor_.selection(); }
    void setSelectedRange(TextRange range);
    TextEditor& editor() { return editor_; }
    const TextEditor& editor() const { return editor_; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset);
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);
    // Laid over the runs that carry a link.
    const TextAttributes& linkTextAttributes() const { return linkAttributes_; }
    void setLinkTextAttributes(const TextAttributes& attributes);

    TextInputTraits& traits() { return traits_; }
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool showsKeyboard() const override { return editable_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !attributedText_.empty(); }
    bool handleKeyPress(const std::string& input, unsigned modifiers) override;
    bool setMarkedText(const std::string& text) override;

    // The size the text needs at the current width, with the insets.
    Size contentSize() const;
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);

    // Width given: the height the text needs at it.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& dirty) override;
    // Editable: a click begins editing with the caret there; while editing a click puts the caret,
    // a drag selects, a double click selects a word and a triple click everything. Read-only and
    // selectable: a link under the finger is offered to the delegate and then to the URL opener.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

    // Opens the links the delegate lets through, given the link and the view tapped (the
    // application sets it, with its way of telling that nothing opened one); none: links do nothing.
    using URLOpenerFunction = std::function<void(const std::string& url, const std::shared_ptr<View>& view)>;
    static void setURLOpener(URLOpenerFunction opener);

    // The text as drawn at a width, origin at the top left of the text container.
    TextLayout layoutForWidth(double width) const;
    // Where the text starts in the view's bounds coordinates.
    Point textOrigin() const;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    // What copying puts on the pasteboard: the text without its attachments.
    std::string pasteboardText(TextRange range) const override;

  private:
    AttributedString displayedText() const;
    double containerWidth(double viewWidth) const;
    // The text as drawn while editing: with the composition at the caret.
    TextLayout shownLayout() const;
    // Positions under a point of the view.
    std::size_t caretIndexAt(Point point) const;
    std::size_t characterIndexAt(Point point) const;
    void scrollToCaret();

    // EditableText
    const std::string& editedText() const override { return attributedText_.text(); }
    AttributedString editedSubstring(TextRange range) const override {
        return attributedText_.substring(range);
    }
    bool shouldReplaceEditedText(TextRange range, const std::string& replacement) override;
    void replaceEditedText(TextRange range, const AttributedString& replacement, bool typed) override;
    void editedTextDidChange() override;
    void editingSelectionDidChange() override;
    bool isMultilineEditedText() const override { return true; }
    TextRange editedLineRangeAt(std::size_t position) const override;
    std::size_t editedPositionOnAdjacentLine(std::size_t position, bool up) const override;

    AttributedString attributedText_;
    Font font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::natural;
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets inset_{8, 0, 8, 0};
    double padding_ = 5;
    TextAttributes linkAttributes_;
    TextInputTraits traits_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextViewDelegate> delegate_;
    TextEditor editor_{*this};
    bool dragging_ = false;
};

}  // namespace ui
