#pragma once

#include <optional>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/View.h"

namespace ui {

// Read-only text. Sizes come only from TextLayout, so what a test measures is what is drawn. The
// text is centred vertically in the bounds; lines that do not fit the height or the line limit are
// left out, the last kept line truncated by the line-break mode. Takes no touches by default.
class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    // Replaces any attributed text.
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    // The plain text becomes the attributed text's characters; none goes back to plain text.
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as needed.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    bool isEnabled() const { return enabled_; }
    // A disabled label draws its text grey.
    void setEnabled(bool enabled);

    // One line (numberOfLines 1) ignores the width: the whole line's size. Otherwise the text is
    // wrapped at the width (none when 0 or less) and cut at the line limit. Rounded up to whole
    // points; empty text is 0 x 0.
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(Canvas& canvas, const Rect& dirty) override;

    // The text laid out as it is drawn in the bounds (the line limit and the height applied).
    TextLayout layoutForBounds(const Rect& bounds) const;
    // Whether the drawn text leaves something out.
    bool isTruncated() const { return layoutForBounds(textRectForBounds(bounds())).isTruncated(); }

  protected:
    // Where the text is laid out; subclasses inset it.
    virtual Rect textRectForBounds(const Rect& bounds) const { return bounds; }

  private:
    TextLayout makeLayout(std::optional<double> width, std::optional<double> maxHeight) const;
    void changed();

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::truncateTail;
    bool enabled_ = true;
};

}  // namespace ui
