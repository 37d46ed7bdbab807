#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/TextInputTraits.h"
#include "platform/uikit/TextViewDelegate.h"
#include "platform/uikit/View.h"

namespace ui {

// Several lines of text, editable or read-only, with links. The text is laid out inside the text
// container inset and the line-fragment padding; contentSize is what the whole text needs, and the
// bounds origin is the scroll offset. No data detection: only explicit link attributes are links.
class TextView : public View {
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
    TextRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(TextRange range);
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

    // The size the text needs at the current width, with the insets.
    Size contentSize() const;
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);

    // Width given: the height the text needs at it.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& dirty) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override {
        if (!editable_ && !selectable_) {
            View::touchesBegan(touches, event);
        }
    }
    // Editable: begins editing. Read-only and selectable: a link under the finger is offered to the
    // delegate and then to the URL opener.
    void touchesEnded(const TouchSet& touches, const Event* event) override;

    // Opens the links the delegate lets through (the application sets it); none: links do nothing.
    static void setURLOpener(std::function<void(const std::string&)> opener);

    // The text as drawn at a width, origin at the top left of the text container.
    TextLayout layoutForWidth(double width) const;
    // Where the text starts in the view's bounds coordinates.
    Point textOrigin() const;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    void replace(TextRange range, const std::string& replacement);
    AttributedString displayedText() const;
    double containerWidth(double viewWidth) const;

    AttributedString attributedText_;
    Font font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::natural;
    bool editable_ = true;
    bool selectable_ = true;
    TextRange selectedRange_;
    EdgeInsets inset_{8, 0, 8, 0};
    double padding_ = 5;
    TextAttributes linkAttributes_;
    TextInputTraits traits_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace ui
