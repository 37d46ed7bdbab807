#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/AttributedString.h"
#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

// Lays a text out with Pango: the one source of text sizes, so a size measured in a test is the size
// drawn on screen. Lines wrap at the width (none: only at line feeds); the maximum number of lines and
// the maximum height keep the lines that fit, and with a truncating line-break mode the last kept line
// ends in an ellipsis when text was left out. Coordinates are relative to the layout's top left.
class TextLayout {
  public:
    TextLayout(const AttributedString& text, const Font& defaultFont,
               const Color& defaultColor = Color::blackColor());
    TextLayout(std::string_view text, const Font& font, const Color& color = Color::blackColor());
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The first character's paragraph style sets the initial alignment, line spacing and line-break mode.
    void setWidth(std::optional<double> width);
    void setMaxHeight(std::optional<double> height);
    void setMaximumNumberOfLines(int lines);  // 0: no limit
    void setLineBreakMode(LineBreakMode mode);
    void setAlignment(TextAlignment alignment);
    void setLineSpacing(double spacing);

    std::optional<double> width() const { return width_; }
    // The size of the lines kept: the widest line and the bottom of the last. Empty text is 0 x 0.
    Size size() const;
    int lineCount() const;
    // True when lines were left out or the last line was shortened.
    bool isTruncated() const;
    // The UTF-16 position of the character under the point, none outside the kept lines.
    std::optional<std::size_t> characterIndexAt(Point point) const;

    // --- carets, for editing (positions in UTF-16 units, between characters)
    // Where a caret before the position stands: zero wide, as tall as its line.
    Rect caretRect(std::size_t index) const;
    // The caret position nearest the point; beyond a line's ends, that end.
    std::size_t caretIndexAt(Point point) const;
    // The line (as laid out) that holds the position, without its line break.
    TextRange lineRangeAt(std::size_t index) const;
    // Where a selection of the range is painted: one rectangle per piece of each line it covers.
    std::vector<Rect> selectionRects(TextRange range) const;

    // Draws with the top left at the origin; the clip mode clips to the width.
    void draw(cairo_t* cr, Point origin) const;

    // Characters no installed font covers (drawn as boxes).
    int unknownGlyphCount() const;
    // The families of the faces actually used, in order of first use.
    std::vector<std::string> fontFamiliesUsed() const;

    // One line, no width limit.
    static Size measure(std::string_view text, const Font& font);
    // Wrapped at the width.
    static Size measure(std::string_view text, const Font& font, double width);
    // Wrapped at the width, lines that fit within the height (at least one).
    static Size measure(std::string_view text, const Font& font, double width, double height);

  private:
    struct Line {
        double top;
        double bottom;
        double baseline;
        double x;
        double width;
        std::size_t piece;  // of pieces_
        int index;          // in its piece's Pango layout
    };
    // A part of the text with its own Pango layout (see TextLayout.cpp).
    struct Piece;

    void invalidate() { laidOut_ = false; }
    // The caret of empty text, which has no lines.
    Rect emptyCaretRect() const;
    void layOut() const;
    // One piece for the whole text, or pieces of a long text that wraps, each laid out.
    void makePieces(bool wraps) const;
    // Sets a piece's layout to the width, wrapping, spacing and alignment, without an ellipsis.
    void configure(PangoLayout* layout, bool wraps, bool anywhere) const;
    void freePieces() const;
    // The lines of the pieces up to `lastPiece`, the pieces placed one below the other.
    void collectLines(std::size_t lastPiece) const;
    // The piece that holds a byte of the text, or the one before the gap it falls in.
    std::size_t pieceAtByte(std::size_t byte) const;
    // The last piece that starts at or above a height; the first above them all.
    std::size_t pieceAtY(double y) const;
    std::size_t linesThatFit() const;

    AttributedString text_;
    Font font_;
    Color color_;
    std::optional<double> width_;
    std::optional<double> maxHeight_;
    int maxLines_ = 0;
    LineBreakMode lineBreakMode_ = LineBreakMode::wordWrap;
    TextAlignment alignment_ = TextAlignment::natural;
    double lineSpacing_ = 0;

    mutable std::vector<Piece> pieces_;
    mutable bool piecewise_ = false;
    mutable bool wrapped_ = false;
    // The width and character wrapping that pieces were cut for.
    mutable std::pair<std::optional<double>, bool> cutFor_;
    mutable bool laidOut_ = false;
    mutable std::vector<Line> lines_;
    mutable std::size_t visibleLines_ = 0;
    mutable bool truncated_ = false;
};

}  // namespace ui
