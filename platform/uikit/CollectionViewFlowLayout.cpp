/*
 * Lays out a collection view's items in lines across the scroll direction. prepareLayout reads the
 * sections and item counts from the collection view, takes the delegate's answers over the
 * layout's own settings, and stacks each section's header, inset, lines, inset and footer along
 * one running position. For each section it keeps either one item size with a count of items per
 * line, or every size and the lines built from them. The rectangle, item and supplementary queries
 * rebuild frames from that state through lineAt, itemFrame and addLine. The setters invalidate the
 * layout, so the collection view runs prepareLayout again before the next query.
 */
#include "platform/uikit/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"

namespace ui {

namespace {

// Added to the room in a line so that rounding cannot push out an item that fits exactly. For
// example, three items of 100 with two gaps of 10 fill a width of 320.
constexpr double fitTolerance = 1e-6;

}  // namespace

// Each setter stores its value and invalidates even when the value is unchanged. The new value
// takes effect at the next prepareLayout.
void CollectionViewFlowLayout::setItemSize(Size size) {
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    lineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    itemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& inset) {
    sectionInset_ = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    direction_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size) {
    headerSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size) {
    footerSize_ = size;
    invalidateLayout();
}

// Maps scroll-direction coordinates to a rectangle. Vertically, "main" is y and "cross" is x, so
// main 30, cross 10 and sizes 40 and 20 give Rect{10, 30, 20, 40}.
Rect CollectionViewFlowLayout::rectAlong(double main, double cross, double mainSize, double crossSize) const {
    return vertical() ? Rect{cross, main, crossSize, mainSize} : Rect{main, cross, mainSize, crossSize};
}

// Rebuilds everything from scratch. Clearing first means that without a collection view the layout
// has no sections and a zero content size.
void CollectionViewFlowLayout::prepareLayout() {
    sections_.clear();
    contentSize_ = {};
    CollectionView* view = collectionView();
    if (!view) {
        return;
    }
    // A delegate of any other type leaves the cast empty, and every section then uses the layout's
    // own settings.
    auto delegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view->collectionDelegate());
    const bool vertical = this->vertical();
    const Size size = view->bounds().size;
    // "main" runs along the scroll direction, "cross" across it.
    const double crossExtent = vertical ? size.width : size.height;

    double position = 0;
    long sections = view->numberOfSections();
    // The max keeps a negative section count from becoming a huge reservation.
    sections_.reserve(static_cast<std::size_t>(std::max(0L, sections)));
    for (long s = 0; s < sections; ++s) {
        Section section;
        EdgeInsets inset = sectionInset_;
        section.lineSpacing = lineSpacing_;
        section.itemSpacing = itemSpacing_;
        Size header = headerSize_;
        Size footer = footerSize_;
        if (delegate) {
            // Each delegate answer replaces the value only for this section.
            inset = delegate->insetForSectionAtIndex(*view, *this, s).value_or(inset);
            section.lineSpacing =
                delegate->minimumLineSpacingForSectionAtIndex(*view, *this, s).value_or(section.lineSpacing);
            section.itemSpacing = delegate->minimumInteritemSpacingForSectionAtIndex(*view, *this, s)
                                      .value_or(section.itemSpacing);
            header = delegate->referenceSizeForHeaderInSection(*view, *this, s).value_or(header);
            footer = delegate->referenceSizeForFooterInSection(*view, *this, s).value_or(footer);
        }
        // Places a header or footer at the running position across the whole cross extent,
        // ignoring the inset, and advances the position past it. An extent of zero or less gives
        // no frame and no space.
        auto supplement = [&](Size reference) -> std::optional<Rect> {
            const double extent = mainOf(reference);
            if (extent <= 0) {
                return std::nullopt;
            }
            const Rect frame = rectAlong(position, 0, extent, crossExtent);
            position += extent;
            return frame;
        };
        section.header = supplement(header);

        const double mainStart = vertical ? inset.top : inset.left;
        const double mainEnd = vertical ? inset.bottom : inset.right;
        section.crossStart = vertical ? inset.left : inset.top;
        const double crossEnd = vertical ? inset.right : inset.bottom;
        // The room can be zero or negative when the insets exceed the view. Each line still takes
        // its first item, so every line then holds one item.
        section.available = crossExtent - section.crossStart - crossEnd;
        position += mainStart;
        section.start = position;

        // The sizes are kept only when they differ.
        const long count = view->numberOfItemsInSection(s);
        section.count = count;
        const std::optional<Size> common =
            delegate ? delegate->sizeForItemsInSection(*view, *this, s) : std::nullopt;
        if (common) {
            section.item = *common;
        }
        // Skipped when the delegate gave one size for the section. On the first differing size at
        // index i, sizes is back-filled with i copies of the first size before the new one is
        // appended. For sizes A, A, B, the vector becomes [A, A] and then B is appended.
        for (long i = 0; i < count && !common; ++i) {
            Size item = itemSize_;
            if (delegate) {
                item = delegate->sizeForItemAtIndexPath(*view, *this, {s, i}).value_or(item);
            }
            if (i == 0) {
                section.item = item;
            } else if (section.uniform && item != section.item) {
                section.uniform = false;
                section.sizes.assign(static_cast<std::size_t>(i), section.item);
            }
            if (!section.uniform) {
                section.sizes.push_back(item);
            }
        }
        const double available = section.available + fitTolerance;
        if (section.uniform && count > 0) {
            // Every line takes as many items as the first.
            const double w = crossOf(section.item);
            // The first item is always taken, even when it is wider than the room. With a room of
            // 320, width 100 and spacing 10, the used width goes 100, 210, 320, so n is 3. The
            // next step would reach 430 and stops.
            double used = w;
            long n = 1;
            while (n < count && used + section.itemSpacing + w <= available) {
                used += section.itemSpacing + w;
                ++n;
            }
            section.perLine = n;
            // The position advances by the line extents plus the spacing between them. For 7 items
            // at 3 per line, that is 3 lines, so with height 50 and spacing 10 it advances 170. A
            // negative height counts as zero.
            const long lines = lineCount(section);
            position += static_cast<double>(lines) * std::max(0.0, mainOf(section.item)) +
                        static_cast<double>(lines - 1) * section.lineSpacing;
        } else if (!section.uniform) {
            // Lines are gathered greedily in the same way as the uniform case, using each item's
            // own cross size.
            long i = 0;
            while (i < count) {
                // Gather one line.
                Line line;
                line.begin = i;
                double used = crossOf(section.sizes[static_cast<std::size_t>(i)]);
                ++i;
                while (i < count &&
                       used + section.itemSpacing + crossOf(section.sizes[static_cast<std::size_t>(i)]) <=
                           available) {
                    used += section.itemSpacing + crossOf(section.sizes[static_cast<std::size_t>(i)]);
                    ++i;
                }
                line.end = i;
                const long n = line.end - line.begin;
                double itemsCross = 0;
                for (long k = line.begin; k < line.end; ++k) {
                    // The line's extent is the largest item extent, starting from zero, so
                    // negative extents give zero.
                    line.extent = std::max(line.extent, mainOf(section.sizes[static_cast<std::size_t>(k)]));
                    itemsCross += crossOf(section.sizes[static_cast<std::size_t>(k)]);
                }
                // Line spacing goes before every line but the first. ordered stays true only while
                // each line starts and ends at or after the previous one, which a negative spacing
                // can break. The rectangle query then scans every line.
                if (!section.lines.empty()) {
                    position += section.lineSpacing;
                    const Line& previous = section.lines.back();
                    section.ordered = section.ordered && position >= previous.main &&
                                      position + line.extent >= previous.main + previous.extent;
                }
                line.main = position;
                line.cross = section.crossStart;
                line.gap = section.itemSpacing;
                // A single item is centred; when it is wider than the room, max keeps it at
                // crossStart. Other lines spread the spare room over their gaps, except the
                // section's last line. For example, two items of 100 in a room of 320 get a gap of
                // 120.
                if (n == 1) {
                    line.cross += std::max(0.0, (section.available - itemsCross) / 2);
                } else if (line.end != count) {
                    line.gap = (section.available - itemsCross) / static_cast<double>(n - 1);
                }
                section.lines.push_back(line);
                position += line.extent;
            }
        }
        position += mainEnd;
        section.footer = supplement(footer);
        sections_.push_back(std::move(section));
    }
    // The content spans the bounds across the scroll direction and the total running position
    // along it.
    contentSize_ = vertical ? Size{size.width, position} : Size{position, size.height};
}

// In the uniform case this is a rounded-up division: 7 items at 3 per line give 3 lines. perLine
// is at least 1 after prepareLayout, so the division is never by zero.
long CollectionViewFlowLayout::lineCount(const Section& section) const {
    if (!section.uniform) {
        return static_cast<long>(section.lines.size());
    }
    return section.count == 0 ? 0 : (section.count + section.perLine - 1) / section.perLine;
}

// line must lie in [0, lineCount). In the uniform case, line k starts at start + k × (extent +
// lineSpacing), and the same centring and spreading rules apply as in prepareLayout.
CollectionViewFlowLayout::Line CollectionViewFlowLayout::lineAt(const Section& section, long line) const {
    if (!section.uniform) {
        return section.lines[static_cast<std::size_t>(line)];
    }
    Line out;
    out.begin = line * section.perLine;
    out.end = std::min(section.count, out.begin + section.perLine);
    out.extent = std::max(0.0, mainOf(section.item));
    out.main = section.start + static_cast<double>(line) * (out.extent + section.lineSpacing);
    const long n = out.end - out.begin;
    const double itemsCross = static_cast<double>(n) * crossOf(section.item);
    out.cross = section.crossStart;
    out.gap = section.itemSpacing;
    if (n == 1) {
        out.cross += std::max(0.0, (section.available - itemsCross) / 2);
    } else if (out.end != section.count) {
        out.gap = (section.available - itemsCross) / static_cast<double>(n - 1);
    }
    return out;
}

// Sums the cross sizes and gaps of the items before this one in its line, then centres the item
// along the main axis within the line's extent. item must belong to line.
Rect CollectionViewFlowLayout::itemFrame(const Section& section, const Line& line, long item) const {
    double cross = line.cross;
    Size size = section.item;
    if (section.uniform) {
        cross += static_cast<double>(item - line.begin) * (crossOf(size) + line.gap);
    } else {
        for (long k = line.begin; k < item; ++k) {
            cross += crossOf(section.sizes[static_cast<std::size_t>(k)]) + line.gap;
        }
        size = section.sizes[static_cast<std::size_t>(item)];
    }
    return rectAlong(line.main + (line.extent - mainOf(size)) / 2, cross, mainOf(size), crossOf(size));
}

// Builds every frame of one line with a running cross offset, avoiding itemFrame's repeated sums.
// It keeps only the frames that meet rect.
void CollectionViewFlowLayout::addLine(
    const Section& section, long line, const Rect& rect, long s,
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>& found) const {
    const Line l = lineAt(section, line);
    double cross = l.cross;
    for (long k = l.begin; k < l.end; ++k) {
        const Size size = section.uniform ? section.item : section.sizes[static_cast<std::size_t>(k)];
        const Rect frame =
            rectAlong(l.main + (l.extent - mainOf(size)) / 2, cross, mainOf(size), crossOf(size));
        cross += crossOf(size) + l.gap;
        if (frame.intersects(rect)) {
            auto a = CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath({s, k});
            a->frame = frame;
            found.push_back(std::move(a));
        }
    }
}

// The results come section by section: header, then cells, then footer. Headers and footers are
// tested directly against the rectangle.
std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> found;
    const double low = vertical() ? rect.minY() : rect.minX();
    const double high = vertical() ? rect.maxY() : rect.maxX();
    auto supplement = [&](const std::string& kind, const std::optional<Rect>& frame, long s) {
        if (frame && frame->intersects(rect)) {
            auto a = CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, {s, 0});
            a->frame = *frame;
            found.push_back(std::move(a));
        }
    };
    for (std::size_t index = 0; index < sections_.size(); ++index) {
        const Section& section = sections_[index];
        const long s = static_cast<long>(index);
        supplement(CollectionView::elementKindSectionHeader, section.header, s);
        const long lines = lineCount(section);
        // The lines that can meet the rectangle, one more on each side; the frames decide.
        long first = 0;
        // By default every line is a candidate. This is kept for sections whose lines are not
        // ordered or whose pitch is not positive.
        long last = lines - 1;
        if (section.uniform) {
            const double extent = std::max(0.0, mainOf(section.item));
            const double pitch = extent + section.lineSpacing;
            if (pitch > 0 && lines > 0) {
                // Clamped before the conversion, for rectangles far outside the content.
                auto lineOf = [&](double at) {
                    return static_cast<long>(
                        std::clamp(std::floor(at / pitch), -2.0, static_cast<double>(lines)));
                };
                // Line k ends at start + k × pitch + extent, so it can reach low only when k ≥
                // (low − start − extent) / pitch.
                first = std::max(0L, lineOf(low - section.start - extent) - 1);
                last = std::min(lines - 1, lineOf(high - section.start) + 1);
            }
        } else if (section.ordered && lines > 0) {
            // Valid only because ordered lines have ascending starts and ends. begin is the first
            // line ending at or after low, and end is the first line starting after high. Each
            // bound is widened by one, and the range is clamped to the existing lines.
            auto begin = std::partition_point(section.lines.begin(), section.lines.end(),
                                              [&](const Line& l) { return l.main + l.extent < low; });
            auto end = std::partition_point(begin, section.lines.end(),
                                            [&](const Line& l) { return l.main <= high; });
            first = std::max(0L, static_cast<long>(begin - section.lines.begin()) - 1);
            last = std::min(lines - 1, static_cast<long>(end - section.lines.begin()));
        }
        for (long line = first; line <= last; ++line) {
            addLine(section, line, rect, s, found);
        }
        supplement(CollectionView::elementKindSectionFooter, section.footer, s);
    }
    return found;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const {
    // An index outside the sections or the section's items gives nullptr.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(sections_.size())) {
        return nullptr;
    }
    const Section& section = sections_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= section.count) {
        return nullptr;
    }
    long line = 0;
    if (section.uniform) {
        line = indexPath.row / section.perLine;
    } else {
        auto after = std::upper_bound(section.lines.begin(), section.lines.end(), indexPath.row,
                                      [](long row, const Line& l) { return row < l.begin; });
        line = static_cast<long>(after - section.lines.begin()) - 1;
    }
    auto a = CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(indexPath);
    a->frame = itemFrame(section, lineAt(section, line), indexPath.row);
    return a;
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                     const IndexPath& indexPath) const {
    const long s = indexPath.section;
    if (s < 0 || s >= static_cast<long>(sections_.size())) {
        return nullptr;
    }
    const Section& section = sections_[static_cast<std::size_t>(s)];
    // Any other kind gives no frame and so returns nullptr. indexPath.row is not used.
    const std::optional<Rect> frame = kind == CollectionView::elementKindSectionHeader   ? section.header
                                      : kind == CollectionView::elementKindSectionFooter ? section.footer
                                                                                         : std::nullopt;
    if (!frame) {
        return nullptr;
    }
    auto a = CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, {s, 0});
    a->frame = *frame;
    return a;
}

// Only a change of the cross extent re-lays out: the width when vertical, the height when
// horizontal. A scroll that only moves the origin keeps the layout.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
    CollectionView* view = collectionView();
    if (!view) {
        return false;
    }
    bool vertical = direction_ == CollectionViewScrollDirection::vertical;
    return vertical ? newBounds.width() != view->bounds().width()
                    : newBounds.height() != view->bounds().height();
}

}  // namespace ui
