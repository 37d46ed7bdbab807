#include "platform/render/TextLayout.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

// Pango's analysis of a paragraph, its attribute handling and its shaping of one character cost
// more than linear time on some texts, up to the square of their length. So a long text that wraps
// is laid out in pieces of about this many code points, one Pango layout each (a piece cut inside a
// paragraph hands its last line on to the next, so every line is as full as in one layout); no
// character is drawn with more code points than the next bound; and a text with a word longer than
// the last wraps anywhere.
constexpr long longestPiece = 2048;
constexpr std::size_t mostRunsInPiece = 128;
constexpr long mostCodePointsDrawn = 32;
constexpr long longestWrappedWord = 256;

// Pango's analysis of a text: one entry for each code point and the end.
std::vector<PangoLogAttr> logAttributes(std::string_view text, long codePoints) {
    std::vector<PangoLogAttr> attributes(static_cast<std::size_t>(codePoints) + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                        attributes.data(), static_cast<int>(attributes.size()));
    return attributes;
}

}  // namespace

namespace detail {

// A piece's text as Pango is given it: each character cut to its first code points.
struct DrawnText {
    // Bytes [from, to) of the text are left out; `drawnAt` is where they would have been.
    struct Cut {
        std::size_t from;
        std::size_t to;
        std::size_t drawnAt;
    };
    std::string text;
    std::vector<Cut> cuts;

    std::size_t drawnOffset(std::size_t offset) const {
        auto after = std::upper_bound(cuts.begin(), cuts.end(), offset,
                                      [](std::size_t o, const Cut& c) { return o < c.from; });
        if (after == cuts.begin()) {
            return offset;
        }
        const Cut& cut = *std::prev(after);
        return offset < cut.to ? cut.drawnAt : cut.drawnAt + (offset - cut.to);
    }
    std::size_t textOffset(std::size_t drawn) const {
        auto after = std::upper_bound(cuts.begin(), cuts.end(), drawn,
                                      [](std::size_t d, const Cut& c) { return d < c.drawnAt; });
        return after == cuts.begin() ? drawn : std::prev(after)->to + (drawn - std::prev(after)->drawnAt);
    }
};

}  // namespace detail

namespace {

using detail::DrawnText;

// Whether a code point may join the one before it into one character: more than extendsCharacter
// takes (format characters, every jamo), so a text without a run of such is known to have no long
// character without asking Pango.
bool mayJoin(gunichar c, gunichar previous) {
    const GUnicodeType type = g_unichar_type(c);
    return previous == 0x200D || type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_SPACING_MARK ||
           type == G_UNICODE_ENCLOSING_MARK || type == G_UNICODE_FORMAT || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool mayHaveLongCharacter(std::string_view text) {
    long run = 0;
    gunichar previous = 0;
    for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
        const gunichar c = g_utf8_get_char(at);
        run = mayJoin(c, previous) ? run + 1 : 0;
        if (run >= mostCodePointsDrawn - 1) {
            return true;
        }
        previous = c;
    }
    return false;
}

DrawnText drawnText(std::string_view text) {
    DrawnText drawn;
    if (mayHaveLongCharacter(text)) {
        const long codePoints = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
        const auto attributes = logAttributes(text, codePoints);
        const char* at = text.data();
        long inCharacter = 0;
        for (long i = 0; i < codePoints; ++i) {
            const char* next = g_utf8_next_char(at);
            inCharacter = attributes[static_cast<std::size_t>(i)].is_cursor_position ? 1 : inCharacter + 1;
            if (inCharacter > mostCodePointsDrawn) {
                const auto from = static_cast<std::size_t>(at - text.data());
                const auto to = static_cast<std::size_t>(next - text.data());
                if (!drawn.cuts.empty() && drawn.cuts.back().to == from) {
                    drawn.cuts.back().to = to;
                } else {
                    drawn.cuts.push_back({from, to, 0});
                }
            }
            at = next;
        }
    }
    std::size_t kept = 0;
    for (auto& cut : drawn.cuts) {
        drawn.text.append(text.substr(kept, cut.from - kept));
        cut.drawnAt = drawn.text.size();
        kept = cut.to;
    }
    drawn.text.append(text.substr(kept));
    return drawn;
}

// Whether the text holds a word longer than a wrapped word may be.
bool hasOverlongWord(std::string_view text) {
    const long codePoints = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
    if (codePoints <= longestWrappedWord) {
        return false;
    }
    const auto attributes = logAttributes(text, codePoints);
    long run = 0;
    for (long i = 0; i < codePoints; ++i) {
        const auto& a = attributes[static_cast<std::size_t>(i)];
        run = a.is_line_break || a.is_mandatory_break ? 0 : run + 1;
        if (run > longestWrappedWord) {
            return true;
        }
    }
    return false;
}

// Whether a code point belongs to the character before it: marks, joiners, selectors, modifiers,
// tags and vowel and final jamo. Near enough to the grapheme rules to keep piece ends out of
// characters.
bool extendsCharacter(gunichar c, gunichar previous) {
    if (previous == 0x200D) {
        return true;
    }
    switch (g_unichar_type(c)) {
        case G_UNICODE_NON_SPACING_MARK:
        case G_UNICODE_SPACING_MARK:
        case G_UNICODE_ENCLOSING_MARK:
            return true;
        default:
            break;
    }
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1160 && c <= 0x11FF);
}

// The pieces of a text, as byte ranges: about longestPiece code points and at most mostRunsInPiece
// runs of attributes (which begin at `runStarts`) each, ending at the last line feed (which then
// belongs to neither piece, as the pieces are paragraphs of their own), else after the last space
// of their second half, else before the next character.
std::vector<std::pair<std::size_t, std::size_t>> pieceRanges(std::string_view text,
                                                             const std::vector<std::size_t>& runStarts) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t start = 0;
    std::size_t firstRun = 0;
    while (start < text.size()) {
        constexpr std::size_t none = std::string_view::npos;
        while (firstRun < runStarts.size() && runStarts[firstRun] <= start) {
            ++firstRun;
        }
        const std::size_t limit = firstRun + mostRunsInPiece < runStarts.size()
                                      ? runStarts[firstRun + mostRunsInPiece]
                                      : text.size();
        std::size_t at = start;
        std::size_t lastLine = none;  // just after a line feed
        std::size_t lastSpace = none;
        std::size_t lastCharacter = none;
        gunichar previous = 0;
        auto boundary = [&](std::size_t position, gunichar c) {
            if (extendsCharacter(c, previous)) {
                return;
            }
            lastCharacter = position;
            if (previous == '\n') {
                lastLine = position;
            } else if (previous == ' ') {
                lastSpace = position;
            }
        };
        long count = 0;
        for (; at < limit && count < longestPiece; ++count) {
            const gunichar c = g_utf8_get_char(text.data() + at);
            if (count > 0) {
                boundary(at, c);
            }
            previous = c;
            at = static_cast<std::size_t>(g_utf8_next_char(text.data() + at) - text.data());
        }
        if (at >= text.size()) {
            ranges.emplace_back(start, text.size());
            break;
        }
        boundary(at, g_utf8_get_char(text.data() + at));
        if (lastLine != none) {
            // The line feed, and a carriage return before it, end the piece without being in it.
            std::size_t end = lastLine - 1;
            if (end > start && text[end - 1] == '\r') {
                --end;
            }
            ranges.emplace_back(start, end);
            start = lastLine;
            continue;
        }
        // A space ends the piece only in its second half.
        std::size_t end =
            lastSpace != none && lastSpace - start > (at - start) / 2 ? lastSpace : lastCharacter;
        // One character of the whole size: it ends where the next begins.
        while (end == none && at < text.size()) {
            const gunichar c = g_utf8_get_char(text.data() + at);
            if (!extendsCharacter(c, previous)) {
                end = at;
            }
            previous = c;
            at = static_cast<std::size_t>(g_utf8_next_char(text.data() + at) - text.data());
        }
        if (end == none) {
            end = text.size();
        }
        ranges.emplace_back(start, end);
        start = end;
    }
    return ranges;
}

// A run of attributes at bytes [begin, end) of the text.
struct Run {
    std::size_t begin;
    std::size_t end;
    const TextAttributes* attributes;
};

// The runs in order, each offset counted on from the last one, not from the start.
std::vector<Run> runsOf(const AttributedString& text) {
    std::vector<Run> runs;
    const std::string_view bytes = text.text();
    std::size_t lastIndex = 0;
    std::size_t lastByte = 0;
    auto byteOffset = [&](std::size_t index) {
        const std::string_view rest = bytes.substr(lastByte);
        const std::size_t advanced = utf8OffsetFromUtf16(rest, index - lastIndex);
        // An index inside a surrogate pair stops at its character's start, as byteOffset() does.
        lastIndex += utf16Length(rest.substr(0, advanced));
        lastByte += advanced;
        return lastByte;
    };
    text.enumerateAttributes({0, text.length()}, [&](const TextAttributes& a, TextRange r, bool&) {
        const std::size_t begin = byteOffset(r.location);
        runs.push_back({begin, byteOffset(r.end()), &a});
    });
    return runs;
}

void addAttributes(PangoAttrList* list, const TextAttributes& a, std::size_t start, std::size_t end) {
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
        PangoUnderline u =
            *a.underlineStyle == UnderlineStyle::double_ ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE;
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
        insert(list,
               pango_attr_shape_new_with_data(&logical, &logical, data, copyAttachment, destroyAttachment),
               start, end);
    }
}

bool isHangul(gunichar c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// The byte ranges of the words (runs between white space) that hold Hangul.
std::vector<std::pair<int, int>> koreanWords(std::string_view text) {
    std::vector<std::pair<int, int>> words;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* word = nullptr;
    bool korean = false;
    for (const char* at = begin;; at = g_utf8_next_char(at)) {
        const bool done = at >= end;
        const gunichar c = done ? 0 : g_utf8_get_char(at);
        if (done || g_unichar_isspace(c)) {
            if (word && korean) {
                words.emplace_back(static_cast<int>(word - begin), static_cast<int>(at - begin));
            }
            word = nullptr;
            korean = false;
        } else {
            word = word ? word : at;
            korean = korean || isHangul(c);
        }
        if (done) {
            break;
        }
    }
    return words;
}

gboolean isAllowBreaks(PangoAttribute* attribute, gpointer) {
    return attribute->klass->type == PANGO_ATTR_ALLOW_BREAKS;
}

// Sets the layout's attributes to its others plus no breaks inside the given words.
void setUnbroken(PangoLayout* layout, const std::vector<std::pair<int, int>>& words) {
    PangoAttrList* list = pango_layout_get_attributes(layout);
    list = list ? pango_attr_list_copy(list) : pango_attr_list_new();
    if (PangoAttrList* removed = pango_attr_list_filter(list, isAllowBreaks, nullptr)) {
        pango_attr_list_unref(removed);
    }
    for (const auto& [from, to] : words) {
        insert(list, pango_attr_allow_breaks_new(FALSE), static_cast<std::size_t>(from),
               static_cast<std::size_t>(to));
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

// Korean wraps between words, as people write it, not between any two syllables; a word wider
// than the line still breaks inside, so nothing is cut off.
void keepKoreanWordsWhole(PangoLayout* layout, bool keep) {
    const std::string_view text = pango_layout_get_text(layout);
    auto words = keep ? koreanWords(text) : std::vector<std::pair<int, int>>{};
    setUnbroken(layout, words);
    if (words.empty()) {
        return;
    }
    const int width = pango_layout_get_width(layout);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    if (logical.width <= width) {
        return;
    }
    const auto overlong = [&](const std::pair<int, int>& word) {
        int line = 0;
        pango_layout_index_to_line_x(layout, word.first, false, &line, nullptr);
        PangoLayoutLine* found = pango_layout_get_line_readonly(layout, line);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(found, word.first, word.second, &ranges, &count);
        int drawn = 0;
        for (int k = 0; k < count; ++k) {
            drawn += ranges[2 * k + 1] - ranges[2 * k];
        }
        g_free(ranges);
        return drawn > width;
    };
    if (std::erase_if(words, overlong) > 0) {
        setUnbroken(layout, words);
    }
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

struct TextLayout::Piece {
    PangoLayout* layout = nullptr;
    // Bytes [start, end) of the text.
    std::size_t start = 0;
    std::size_t end = 0;
    detail::DrawnText drawn;
    double top = 0;
    // How many of its layout's first lines are kept: the last one of a piece cut inside a paragraph
    // is laid out again, whole, as the first of the next.
    int lines = std::numeric_limits<int>::max();

    // A byte of the text as a byte of what Pango was given; one outside the piece at its nearer end.
    int drawnByte(std::size_t byte) const {
        return static_cast<int>(drawn.drawnOffset(std::clamp(byte, start, end) - start));
    }
    std::size_t textByte(int drawnByte) const {
        return start + drawn.textOffset(static_cast<std::size_t>(std::max(drawnByte, 0)));
    }
};

TextLayout::TextLayout(const AttributedString& text, const Font& defaultFont, const Color& defaultColor)
    : text_(text), font_(defaultFont), color_(defaultColor) {
    if (const auto& style = text_.attributesAt(0).paragraphStyle) {
        alignment_ = style->alignment;
        lineSpacing_ = style->lineSpacing;
        lineBreakMode_ = style->lineBreakMode;
    }
}

TextLayout::TextLayout(std::string_view text, const Font& font, const Color& color)
    : TextLayout(AttributedString(text), font, color) {}

TextLayout::~TextLayout() {
    freePieces();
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
      pieces_(std::exchange(o.pieces_, {})),
      piecewise_(o.piecewise_),
      wrapped_(o.wrapped_),
      cutFor_(o.cutFor_),
      laidOut_(false) {}

TextLayout& TextLayout::operator=(TextLayout&& o) noexcept {
    if (this != &o) {
        freePieces();
        text_ = std::move(o.text_);
        font_ = std::move(o.font_);
        color_ = std::move(o.color_);
        width_ = o.width_;
        maxHeight_ = o.maxHeight_;
        maxLines_ = o.maxLines_;
        lineBreakMode_ = o.lineBreakMode_;
        alignment_ = o.alignment_;
        lineSpacing_ = o.lineSpacing_;
        pieces_ = std::exchange(o.pieces_, {});
        piecewise_ = o.piecewise_;
        wrapped_ = o.wrapped_;
        cutFor_ = o.cutFor_;
        laidOut_ = false;
    }
    return *this;
}

void TextLayout::freePieces() const {
    for (auto& piece : pieces_) {
        if (piece.layout) {
            g_object_unref(piece.layout);
        }
    }
    pieces_.clear();
}

void TextLayout::configure(PangoLayout* layout, bool wraps, bool anywhere) const {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, -1);
    pango_layout_set_width(layout, wraps ? toPango(*width_) : -1);
    pango_layout_set_wrap(layout, anywhere ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    keepKoreanWordsWhole(layout, wraps && !anywhere);
    pango_layout_set_spacing(layout, toPango(lineSpacing_));
    pango_layout_set_justify(layout, alignment_ == TextAlignment::justified);
    switch (alignment_) {
        case TextAlignment::center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::right:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
        default:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
    }
}

void TextLayout::makePieces(bool wraps) const {
    // Pango reads a text up to its first NUL.
    const std::string_view shown(text_.text().c_str(), std::strlen(text_.text().c_str()));
    const bool charWrap = lineBreakMode_ == LineBreakMode::charWrap;
    // One piece serves any width; pieces are cut where the lines of their width and wrapping end.
    if (!pieces_.empty() && wraps == wrapped_ &&
        (!piecewise_ || (cutFor_.first == width_ && cutFor_.second == charWrap))) {
        for (const auto& piece : pieces_) {
            configure(piece.layout, wraps, charWrap || (wraps && hasOverlongWord(piece.drawn.text)));
        }
        return;
    }
    freePieces();
    wrapped_ = wraps;
    cutFor_ = {width_, charWrap};
    const std::vector<Run> runs = runsOf(text_);
    piecewise_ = wraps && (runs.size() > mostRunsInPiece ||
                           g_utf8_strlen(shown.data(), static_cast<gssize>(shown.size())) > longestPiece);
    std::vector<std::size_t> runStarts;
    if (piecewise_) {
        for (const auto& run : runs) {
            runStarts.push_back(run.begin);
        }
    }
    const auto ranges = piecewise_ ? pieceRanges(shown, runStarts)
                                   : std::vector<std::pair<std::size_t, std::size_t>>{{0, shown.size()}};
    std::size_t run = 0;
    std::optional<std::size_t> handedOn;  // the start of a line the piece before gave on
    PangoFontDescription* desc = detail::newFontDescription(font_);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::size_t start = handedOn.value_or(ranges[i].first);
        const std::size_t end = ranges[i].second;
        Piece piece;
        piece.start = start;
        piece.end = end;
        piece.drawn = drawnText(shown.substr(start, end - start));
        piece.layout = pango_layout_new(detail::textContext());
        pango_layout_set_text(piece.layout, piece.drawn.text.c_str(),
                              static_cast<int>(piece.drawn.text.size()));
        pango_layout_set_font_description(piece.layout, desc);
        PangoAttrList* list = pango_attr_list_new();
        // A word broken at the width goes on without a hyphen (a link is not a word to hyphenate).
        insert(list, pango_attr_insert_hyphens_new(FALSE), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
        while (run < runs.size() && runs[run].end <= start) {
            ++run;
        }
        for (std::size_t r = run; r < runs.size() && runs[r].begin < end; ++r) {
            const std::size_t from = piece.drawn.drawnOffset(std::max(runs[r].begin, start) - start);
            const std::size_t to = piece.drawn.drawnOffset(std::min(runs[r].end, end) - start);
            if (from < to) {  // else left out of what is drawn
                addAttributes(list, *runs[r].attributes, from, to);
            }
        }
        pango_layout_set_attributes(piece.layout, list);
        pango_attr_list_unref(list);
        configure(piece.layout, wraps, charWrap || (wraps && hasOverlongWord(piece.drawn.text)));
        handedOn.reset();
        // Cut inside a paragraph, the piece's last line ends at the cut: the next piece lays it out
        // again from its start, where it ends where it would in one layout.
        const int lines = pango_layout_get_line_count(piece.layout);
        if (i + 1 < ranges.size() && ranges[i + 1].first == end && lines > 1) {
            piece.lines = lines - 1;
            handedOn = piece.textByte(pango_layout_get_line_readonly(piece.layout, lines - 1)->start_index);
            piece.end = *handedOn;
        }
        pieces_.push_back(std::move(piece));
    }
    pango_font_description_free(desc);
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

void TextLayout::collectLines(std::size_t lastPiece) const {
    lines_.clear();
    double top = 0;
    for (std::size_t p = 0; p <= lastPiece && p < pieces_.size(); ++p) {
        Piece& piece = pieces_[p];
        if (p > 0) {
            top = lines_.back().bottom + lineSpacing_;
        }
        piece.top = top;
        PangoLayoutIter* it = pango_layout_get_iter(piece.layout);
        int index = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            lines_.push_back({top + fromPango(logical.y), top + fromPango(logical.y + logical.height),
                              top + fromPango(pango_layout_iter_get_baseline(it)), fromPango(logical.x),
                              fromPango(logical.width), p, index++});
        } while (index < piece.lines && pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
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
    const bool clipOneLine = lineBreakMode_ == LineBreakMode::clip && maxLines_ == 1;
    const bool wraps = width_ && !clipOneLine;
    makePieces(wraps);
    collectLines(pieces_.size() - 1);
    visibleLines_ = linesThatFit();
    truncated_ = visibleLines_ < lines_.size() || (clipOneLine && width_ && lines_[0].width > *width_);
    if (truncated_ && truncates(lineBreakMode_) && width_) {
        // Pango puts the ellipsis on the last line that fits the height, so give the piece of the last
        // line we keep the height of the lines we keep; the pieces after it are left out.
        const Line& last = lines_[visibleLines_ - 1];
        const std::size_t piece = last.piece;
        PangoLayout* layout = pieces_[piece].layout;
        pango_layout_set_ellipsize(layout, ellipsizeMode(lineBreakMode_));
        pango_layout_set_height(layout, toPango(last.bottom - pieces_[piece].top) + 1);
        collectLines(piece);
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
    // The piece of the last kept line that starts at or above the point.
    std::size_t line = 0;
    while (line + 1 < visibleLines_ && lines_[line + 1].top <= p.y) {
        ++line;
    }
    const Piece& piece = pieces_[lines_[line].piece];
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(piece.layout, toPango(p.x), toPango(p.y - piece.top), &index, &trailing)) {
        return std::nullopt;
    }
    return text_.indexOfByte(piece.start + piece.drawn.textOffset(static_cast<std::size_t>(index)));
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

std::size_t TextLayout::pieceAtByte(std::size_t byte) const {
    std::size_t piece = 0;
    while (piece + 1 < pieces_.size() && pieces_[piece + 1].start <= byte) {
        ++piece;
    }
    return piece;
}

std::size_t TextLayout::pieceAtY(double y) const {
    std::size_t piece = 0;
    while (piece + 1 < pieces_.size() && pieces_[piece + 1].top <= y) {
        ++piece;
    }
    return piece;
}

Rect TextLayout::caretRect(std::size_t index) const {
    layOut();
    if (lines_.empty()) {
        return emptyCaretRect();
    }
    const std::size_t byte = text_.byteOffset(std::min(index, text_.length()));
    const Piece& piece = pieces_[pieceAtByte(byte)];
    PangoRectangle strong;
    pango_layout_get_cursor_pos(piece.layout, piece.drawnByte(byte), &strong, nullptr);
    return {fromPango(strong.x), piece.top + fromPango(strong.y), 0, fromPango(strong.height)};
}

std::size_t TextLayout::caretIndexAt(Point p) const {
    layOut();
    if (lines_.empty()) {
        return 0;
    }
    // Outside the lines Pango still answers the nearest position of the nearest line.
    const Piece& piece = pieces_[pieceAtY(p.y)];
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(piece.layout, toPango(p.x), toPango(p.y - piece.top), &index, &trailing);
    const char* drawn = piece.drawn.text.c_str();
    const char* at = g_utf8_offset_to_pointer(drawn + index, trailing);
    return text_.indexOfByte(piece.textByte(static_cast<int>(at - drawn)));
}

TextRange TextLayout::lineRangeAt(std::size_t index) const {
    layOut();
    if (lines_.empty()) {
        return {};
    }
    const std::size_t byte = text_.byteOffset(std::min(index, text_.length()));
    const Piece& piece = pieces_[pieceAtByte(byte)];
    int line = 0;
    pango_layout_index_to_line_x(piece.layout, piece.drawnByte(byte), false, &line, nullptr);
    PangoLayoutLine* found = pango_layout_get_line_readonly(piece.layout, line);
    if (!found) {
        return {0, text_.length()};
    }
    std::size_t start = text_.indexOfByte(piece.textByte(found->start_index));
    std::size_t end = text_.indexOfByte(piece.textByte(found->start_index + found->length));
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
    const std::size_t startByte = text_.byteOffset(range.location);
    const std::size_t endByte = text_.byteOffset(range.end());
    for (std::size_t i = 0; i < visibleLines_; ++i) {
        const Piece& piece = pieces_[lines_[i].piece];
        if (endByte < piece.start || startByte > piece.end) {
            continue;
        }
        const int start = piece.drawnByte(startByte);
        const int end = piece.drawnByte(endByte);
        PangoLayoutLine* line = pango_layout_get_line_readonly(piece.layout, lines_[i].index);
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
        pango_cairo_show_layout_line(
            cr, pango_layout_get_line_readonly(pieces_[lines_[i].piece].layout, lines_[i].index));
    }
    cairo_restore(cr);
}

int TextLayout::unknownGlyphCount() const {
    layOut();
    // Counted on the lines kept, as a line handed on to the next piece is in two layouts.
    int count = 0;
    for (const auto& piece : pieces_) {
        const int lines = std::min(piece.lines, pango_layout_get_line_count(piece.layout));
        for (int i = 0; i < lines; ++i) {
            for (GSList* r = pango_layout_get_line_readonly(piece.layout, i)->runs; r; r = r->next) {
                const PangoGlyphString* glyphs = static_cast<PangoLayoutRun*>(r->data)->glyphs;
                for (int g = 0; g < glyphs->num_glyphs; ++g) {
                    count += (glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
                }
            }
        }
    }
    return count;
}

namespace {

// The family by the name its face gives in English: Pango names it in the language of the
// process's locale where the face has more names ("나눔고딕" under Korean).
std::string familyName(PangoFont* font) {
    if (PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* name = nullptr;
        FcChar8* language = nullptr;
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (FcPatternGetString(pattern, FC_FAMILYLANG, i, &language) == FcResultMatch &&
                std::string_view(reinterpret_cast<const char*>(language)) == "en") {
                return reinterpret_cast<const char*>(name);
            }
        }
    }
    PangoFontDescription* desc = pango_font_describe(font);
    std::string family = pango_font_description_get_family(desc);
    pango_font_description_free(desc);
    return family;
}

}  // namespace

std::vector<std::string> TextLayout::fontFamiliesUsed() const {
    layOut();
    std::vector<std::string> families;
    for (const auto& piece : pieces_) {
        PangoLayoutIter* it = pango_layout_get_iter(piece.layout);
        do {
            PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
            if (run == nullptr || run->item->analysis.font == nullptr) {
                continue;
            }
            const std::string family = familyName(run->item->analysis.font);
            if (std::find(families.begin(), families.end(), family) == families.end()) {
                families.push_back(family);
            }
        } while (pango_layout_iter_next_run(it));
        pango_layout_iter_free(it);
    }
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
