#include "platform/render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/render/Image.h"
#include "platform/render/TextSystem.h"

namespace ui {

using detail::fromPango;
using detail::toPango;

namespace {

guint16 channel(double v) {
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}
// Pango reads an alpha of 0 as "not set", so the faintest alpha it can take stands for transparent.
guint16 alphaChannel(double v) {
    return std::max<guint16>(1, channel(v));
}

gpointer copyAttachment(gconstpointer data) {
    return new std::shared_ptr<TextAttachment>(*static_cast<const std::shared_ptr<TextAttachment>*>(data));
}

void destroyAttachment(gpointer data) {
    delete static_cast<std::shared_ptr<TextAttachment>*>(data);
}

void insert(PangoAttrList* list, PangoAttribute* attr, std::size_t start, std::size_t end) {
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attr);
}

PangoAttrList* attributeList(const AttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    text.enumerateAttributes({0, text.length()}, [&](const TextAttributes& a, TextRange r, bool&) {
        std::size_t start = text.byteOffset(r.location);
        std::size_t end = text.byteOffset(r.end());
        if (a.font) {
            PangoFontDescription* desc = detail::newFontDescription(*a.font);
            insert(list, pango_attr_font_desc_new(desc), start, end);
            pango_font_description_free(desc);
        }
        if (a.foregroundColor) {
            const Color& c = *a.foregroundColor;
            insert(list, pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())),
                   start, end);
            insert(list, pango_attr_foreground_alpha_new(alphaChannel(c.alpha())), start, end);
        }
        if (a.backgroundColor && a.backgroundColor->alpha() > 0) {
            const Color& c = *a.backgroundColor;
            insert(list, pango_attr_background_new(channel(c.red()), channel(c.green()), channel(c.blue())),
                   start, end);
            insert(list, pango_attr_background_alpha_new(alphaChannel(c.alpha())), start, end);
        }
        if (a.underlineStyle && *a.underlineStyle != UnderlineStyle::none) {
            PangoUnderline u = *a.underlineStyle == UnderlineStyle::double_ ? PANGO_UNDERLINE_DOUBLE
                                                                            : PANGO_UNDERLINE_SINGLE;
            insert(list, pango_attr_underline_new(u), start, end);
        }
        if (a.attachment) {
            Rect b = a.attachment->bounds;
            if (b.isEmpty() && a.attachment->image) {
                b.size = a.attachment->image->size();
            }
            // Pango's rectangle is relative to the baseline with y down.
            PangoRectangle logical{toPango(b.x()), toPango(-(b.y() + b.height())), toPango(b.width()),
                                   toPango(b.height())};
            auto* data = new std::shared_ptr<TextAttachment>(a.attachment);
            insert(
                list,
                pango_attr_shape_new_with_data(&logical, &logical, data, copyAttachment, destroyAttachment),
                start, end);
        }
    });
    return list;
}

bool truncates(LineBreakMode m) {
    return m == LineBreakMode::truncateHead || m == LineBreakMode::truncateMiddle ||
           m == LineBreakMode::truncateTail;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode m) {
    switch (m) {
        case LineBreakMode::truncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::truncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::truncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

}  // namespace

TextLayout::TextLayout(const AttributedString& text, const Font& defaultFont, const Color& defaultColor)
    : text_(text), font_(defaultFont), color_(defaultColor) {
    layout_ = pango_layout_new(detail::textContext());
    pango_layout_set_text(layout_, text_.text().c_str(), static_cast<int>(text_.text().size()));
    PangoFontDescription* desc = detail::newFontDescription(font_);
    pango_layout_set_font_description(layout_, desc);
    pango_font_description_free(desc);
    PangoAttrList* list = attributeList(text_);
    pango_layout_set_attributes(layout_, list);
    pango_attr_list_unref(list);
    if (const auto& style = text_.attributesAt(0).paragraphStyle) {
        alignment_ = style->alignment;
        lineSpacing_ = style->lineSpacing;
        lineBreakMode_ = style->lineBreakMode;
    }
}

TextLayout::TextLayout(std::string_view text, const Font& font, const Color& color)
    : TextLayout(AttributedString(text), font, color) {}

TextLayout::~TextLayout() {
    if (layout_) {
        g_object_unref(layout_);
    }
}

TextLayout::TextLayout(TextLayout&& o) noexcept
    : text_(std::move(o.text_)),
      font_(std::move(o.font_)),
      color_(std::move(o.color_)),
      width_(o.width_),
      maxHeight_(o.maxHeight_),
      maxLines_(o.maxLines_),
      lineBreakMode_(o.lineBreakMode_),
      alignment_(o.alignment_),
      lineSpacing_(o.lineSpacing_),
      layout_(std::exchange(o.layout_, nullptr)),
      laidOut_(false) {}

TextLayout& TextLayout::operator=(TextLayout&& o) noexcept {
    if (this != &o) {
        if (layout_) {
            g_object_unref(layout_);
        }
        text_ = std::move(o.text_);
        font_ = std::move(o.font_);
        color_ = std::move(o.color_);
        width_ = o.width_;
        maxHeight_ = o.maxHeight_;
        maxLines_ = o.maxLines_;
        lineBreakMode_ = o.lineBreakMode_;
        alignment_ = o.alignment_;
        lineSpacing_ = o.lineSpacing_;
        layout_ = std::exchange(o.layout_, nullptr);
        laidOut_ = false;
    }
    return *this;
}

void TextLayout::setWidth(std::optional<double> width) {
    width_ = width ? std::optional(std::max(*width, 0.0)) : std::nullopt;
    invalidate();
}
void TextLayout::setMaxHeight(std::optional<double> height) {
    maxHeight_ = height;
    invalidate();
}
void TextLayout::setMaximumNumberOfLines(int lines) {
    maxLines_ = std::max(lines, 0);
    invalidate();
}
void TextLayout::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    invalidate();
}
void TextLayout::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    invalidate();
}
void TextLayout::setLineSpacing(double spacing) {
    lineSpacing_ = std::max(spacing, 0.0);
    invalidate();
}

void TextLayout::collectLines() const {
    lines_.clear();
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        lines_.push_back({fromPango(logical.y), fromPango(logical.y + logical.height),
                          fromPango(pango_layout_iter_get_baseline(it)), fromPango(logical.x),
                          fromPango(logical.width)});
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
}

std::size_t TextLayout::linesThatFit() const {
    std::size_t n = lines_.size();
    if (maxLines_ > 0) {
        n = std::min(n, static_cast<std::size_t>(maxLines_));
    }
    if (maxHeight_) {
        // Half a thousandth of a point of slack keeps a box measured from these lines exact.
        std::size_t fit = 0;
        while (fit < n && lines_[fit].bottom <= *maxHeight_ + 0.0005) {
            ++fit;
        }
        n = std::max<std::size_t>(std::min<std::size_t>(1, n), fit);
    }
    return n;
}

void TextLayout::layOut() const {
    if (laidOut_) {
        return;
    }
    laidOut_ = true;
    truncated_ = false;
    lines_.clear();
    visibleLines_ = 0;
    if (text_.empty()) {
        return;
    }
    // A clipped single line does not wrap; it is cut at the width when drawn.
    bool clipOneLine = lineBreakMode_ == LineBreakMode::clip && maxLines_ == 1;
    pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout_, -1);
    pango_layout_set_width(layout_, width_ && !clipOneLine ? toPango(*width_) : -1);
    pango_layout_set_wrap(layout_,
                          lineBreakMode_ == LineBreakMode::charWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout_, toPango(lineSpacing_));
    pango_layout_set_justify(layout_, alignment_ == TextAlignment::justified);
    switch (alignment_) {
        case TextAlignment::center:
            pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::right:
            pango_layout_set_alignment(layout_, PANGO_ALIGN_RIGHT);
            break;
        default:
            pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
            break;
    }
    collectLines();
    visibleLines_ = linesThatFit();
    truncated_ = visibleLines_ < lines_.size() || (clipOneLine && width_ && lines_[0].width > *width_);
    if (truncated_ && truncates(lineBreakMode_) && width_) {
        // Pango puts the ellipsis on the last line that fits the height, so give it the height of the
        // lines we keep.
        pango_layout_set_ellipsize(layout_, ellipsizeMode(lineBreakMode_));
        pango_layout_set_height(layout_, toPango(lines_[visibleLines_ - 1].bottom) + 1);
        collectLines();
        visibleLines_ = std::min(visibleLines_, lines_.size());
    }
}

Size TextLayout::size() const {
    layOut();
    if (visibleLines_ == 0) {
        return {};
    }
    double w = 0;
    for (std::size_t i = 0; i < visibleLines_; ++i) {
        w = std::max(w, lines_[i].width);
    }
    if (width_ && lineBreakMode_ == LineBreakMode::clip) {
        w = std::min(w, *width_);
    }
    return {w, lines_[visibleLines_ - 1].bottom};
}

int TextLayout::lineCount() const {
    layOut();
    return static_cast<int>(visibleLines_);
}

bool TextLayout::isTruncated() const {
    layOut();
    return truncated_;
}

std::optional<std::size_t> TextLayout::characterIndexAt(Point p) const {
    layOut();
    if (visibleLines_ == 0 || p.y < 0 || p.y >= lines_[visibleLines_ - 1].bottom) {
        return std::nullopt;
    }
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(layout_, toPango(p.x), toPango(p.y), &index, &trailing)) {
        return std::nullopt;
    }
    return text_.indexOfByte(static_cast<std::size_t>(index));
}

Rect TextLayout::emptyCaretRect() const {
    double x = 0;
    if (width_ && alignment_ == TextAlignment::center) {
        x = *width_ / 2;
    } else if (width_ && alignment_ == TextAlignment::right) {
        x = *width_;
    }
    return {x, 0, 0, font_.lineHeight()};
}

Rect TextLayout::caretRect(std::size_t index) const {
    layOut();
    if (lines_.empty()) {
        return emptyCaretRect();
    }
    std::size_t byte = text_.byteOffset(std::min(index, text_.length()));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout_, static_cast<int>(byte), &strong, nullptr);
    return {fromPango(strong.x), fromPango(strong.y), 0, fromPango(strong.height)};
}

std::size_t TextLayout::caretIndexAt(Point p) const {
    layOut();
    if (lines_.empty()) {
        return 0;
    }
    // Outside the lines Pango still answers the nearest position of the nearest line.
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout_, toPango(p.x), toPango(p.y), &index, &trailing);
    const char* text = text_.text().c_str();
    const char* at = g_utf8_offset_to_pointer(text + index, trailing);
    return text_.indexOfByte(static_cast<std::size_t>(at - text));
}

TextRange TextLayout::lineRangeAt(std::size_t index) const {
    layOut();
    if (lines_.empty()) {
        return {};
    }
    std::size_t byte = text_.byteOffset(std::min(index, text_.length()));
    int line = 0;
    pango_layout_index_to_line_x(layout_, static_cast<int>(byte), false, &line, nullptr);
    PangoLayoutLine* found = pango_layout_get_line_readonly(layout_, line);
    if (!found) {
        return {0, text_.length()};
    }
    std::size_t start = text_.indexOfByte(static_cast<std::size_t>(found->start_index));
    std::size_t end = text_.indexOfByte(static_cast<std::size_t>(found->start_index + found->length));
    // A line broken by a line feed ends before it.
    while (end > start && end <= text_.length()) {
        std::size_t b = text_.byteOffset(end - 1);
        char c = text_.text()[b];
        if (c != '\n' && c != '\r') {
            break;
        }
        --end;
    }
    return {start, end - start};
}

std::vector<Rect> TextLayout::selectionRects(TextRange range) const {
    layOut();
    std::vector<Rect> rects;
    if (lines_.empty() || range.length == 0) {
        return rects;
    }
    const int start = static_cast<int>(text_.byteOffset(range.location));
    const int end = static_cast<int>(text_.byteOffset(range.end()));
    for (std::size_t i = 0; i < visibleLines_; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, static_cast<int>(i));
        if (!line || line->start_index >= end || line->start_index + line->length < start) {
            continue;
        }
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, std::max(start, line->start_index),
                                       std::min(end, line->start_index + line->length), &ranges, &count);
        for (int k = 0; k < count; ++k) {
            double x = fromPango(ranges[2 * k]);
            double w = fromPango(ranges[2 * k + 1] - ranges[2 * k]);
            if (w > 0) {
                rects.push_back({x, lines_[i].top, w, lines_[i].bottom - lines_[i].top});
            }
        }
        g_free(ranges);
    }
    return rects;
}

void TextLayout::draw(cairo_t* cr, Point origin) const {
    layOut();
    if (visibleLines_ == 0) {
        return;
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, color_.red(), color_.green(), color_.blue(), color_.alpha());
    if (lineBreakMode_ == LineBreakMode::clip && width_) {
        cairo_rectangle(cr, origin.x, origin.y, *width_, lines_[visibleLines_ - 1].bottom);
        cairo_clip(cr);
    }
    for (std::size_t i = 0; i < visibleLines_; ++i) {
        cairo_move_to(cr, origin.x + lines_[i].x, origin.y + lines_[i].baseline);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout_, static_cast<int>(i)));
    }
    cairo_restore(cr);
}

int TextLayout::unknownGlyphCount() const {
    layOut();
    return pango_layout_get_unknown_glyphs_count(layout_);
}

std::vector<std::string> TextLayout::fontFamiliesUsed() const {
    layOut();
    std::vector<std::string> families;
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (run == nullptr || run->item->analysis.font == nullptr) {
            continue;
        }
        PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
        std::string family = pango_font_description_get_family(desc);
        pango_font_description_free(desc);
        if (std::find(families.begin(), families.end(), family) == families.end()) {
            families.push_back(family);
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    return families;
}

Size TextLayout::measure(std::string_view text, const Font& font) {
    return TextLayout(text, font).size();
}

Size TextLayout::measure(std::string_view text, const Font& font, double width) {
    TextLayout layout(text, font);
    layout.setWidth(width);
    return layout.size();
}

Size TextLayout::measure(std::string_view text, const Font& font, double width, double height) {
    TextLayout layout(text, font);
    layout.setWidth(width);
    layout.setMaxHeight(height);
    return layout.size();
}

}  // namespace ui
