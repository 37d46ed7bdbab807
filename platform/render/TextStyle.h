#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Geometry.h"

namespace ui {

class Image;

enum class TextAlignment { natural, left, center, right, justified };

enum class LineBreakMode { wordWrap, charWrap, clip, truncateHead, truncateTail, truncateMiddle };

enum class UnderlineStyle { none, single, thick, double_ };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    // Extra space between lines, in points.
    double lineSpacing = 0;
    LineBreakMode lineBreakMode = LineBreakMode::wordWrap;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// An inline picture: it stands for one U+FFFC character. Bounds are relative to the baseline, y up
// (a negative y lowers the picture); empty bounds mean the image's own size at the baseline.
// Derive from it to carry data of one's own along.
class TextAttachment {
  public:
    TextAttachment() = default;
    TextAttachment(std::shared_ptr<const Image> image, Rect bounds = {})
        : image(std::move(image)), bounds(bounds) {}
    virtual ~TextAttachment() = default;

    std::shared_ptr<const Image> image;
    Rect bounds;
};

// The attributes of a run; an absent one leaves the owner's default (a label's font and colour).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<std::string> link;
    std::shared_ptr<TextAttachment> attachment;
    std::optional<ParagraphStyle> paragraphStyle;

    // Every attribute that `other` sets replaces ours.
    void merge(const TextAttributes& other);
    bool empty() const { return *this == TextAttributes{}; }

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

}  // namespace ui
