#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/Font.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/EditableText.h"
#include "platform/uikit/TextEditor.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "platform/uikit/TextInputTraits.h"

namespace ui {

enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class TextBorderStyle { none, line, bezel, roundedRect };

class TextLayout;

// One line of editable text. A tap begins editing (or clears, on the clear button); typed text
// arrives through insertText / deleteBackward while it is the first responder, each change
// offered to the delegate first and announced as editingChanged. While editing it shows the caret
// or the selection, scrolls to keep the caret in view and takes the desktop's editing keys, clicks
// and drags (TextEditor).
class TextField : public Control, private EditableText {
  public:
    static constexpr double clearButtonSide = 19;

    TextField();
    explicit TextField(const Rect& frame);

    // Setting the text is not editing: no delegate call, no event. The caret goes to the end.
    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    // Wins over the plain placeholder while set.
    const std::optional<AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure);
    // What is drawn: the text, or one dot a character for secure entry.
    std::string displayedText() const;

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool isClearButtonVisible() const;
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    // Shown in place of the keyboard, and above it.
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }
    // Caret (length 0) or selection, in UTF-16 units.
    TextRange selectedRange() const { return editor_.selection(); }
    void setSelectedRange(TextRange range);
    TextEditor& editor() { return editor_; }
    const TextEditor& editor() const { return editor_; }

    // --- editing, as the keyboard drives it
    // "\n" is the Return key.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    bool handleKeyPress(const std::string& input, unsigned modifiers) override;
    bool setMarkedText(const std::string& text) override;
    // Return: asks the delegate, then sends editingDidEndOnExit; when something listens to that
    // event, editing ends.
    void returnKeyPressed();
    // The clear button: asks the delegate, empties the text and sends editingChanged.
    void clear();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool showsKeyboard() const override { return true; }
    bool takesSecretText() const override { return isSecureTextEntry(); }
    // Asks the delegate first.
    bool becomeFirstResponder() override;

    // --- geometry, for subclasses to change
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(Canvas& canvas, const Rect& dirty) override;
    // While editing, a click puts the caret, a drag selects, a double click selects a word and a
    // triple click everything.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    // What editing shows: the text (dots for secure entry) with the composition at the caret, and
    // the caret, the selection and the composition in that text.
    struct Shown {
        AttributedString text;
        std::size_t caret = 0;
        TextRange selection;
    };
    Shown shown() const;
    std::size_t textIndex(std::size_t shownIndex) const;
    TextLayout shownLayout(const Shown& shown) const;
    // Where the shown text starts in the text rectangle: aligned, and scrolled by scrollX_.
    Point shownOrigin(const TextLayout& layout, const Rect& rect) const;
    // Scrolls so that the caret stays in view.
    void scrollToCaret(const TextLayout& layout, const Shown& shown, const Rect& rect);
    Rect caretRect(const TextLayout& layout, const Shown& shown, Point origin) const;
    // The caret position nearest a point of the field, and the character under it.
    std::size_t caretIndexAt(Point point) const;
    std::size_t characterIndexAt(Point point) const;
    void drawEditing(Canvas& canvas, const Rect& rect);
    void drawResting(Canvas& canvas, const Rect& bounds);
    void drawPlaceholder(Canvas& canvas, const Rect& rect, LineBreakMode mode);
    void drawLine(Canvas& canvas, TextLayout& layout, const Rect& rect, LineBreakMode mode);
    bool showsFor(TextFieldViewMode mode) const;
    double borderInset() const;

    // EditableText
    const std::string& editedText() const override { return text_; }
    AttributedString editedSubstring(TextRange range) const override;
    bool shouldReplaceEditedText(TextRange range, const std::string& replacement) override;
    void replaceEditedText(TextRange range, const AttributedString& replacement, bool typed) override;
    void editedTextDidChange() override;
    void editingSelectionDidChange() override { setNeedsDisplay(); }
    bool isSecureEditedText() const override { return traits_.secureTextEntry; }

    std::string text_;
    std::optional<std::string> placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    TextInputTraits traits_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::never;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    TextEditor editor_{*this};
    // How far the text is scrolled left to keep the caret in view.
    double scrollX_ = 0;
    bool dragging_ = false;
};

}  // namespace ui
