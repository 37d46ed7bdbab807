#include "platform/uikit/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"

namespace ui {

namespace {

constexpr double fitTolerance = 1e-6;

}  // namespace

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

void CollectionViewFlowLayout::prepareLayout() {
    all_.clear();
    items_.clear();
    supplements_.clear();
    contentSize_ = {};
    CollectionView* view = collectionView();
    if (!view) {
        return;
    }
    auto delegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view->collectionDelegate());
    const bool vertical = direction_ == CollectionViewScrollDirection::vertical;
    const Size size = view->bounds().size;
    // "main" runs along the scroll direction, "cross" across it.
    const double crossExtent = vertical ? size.width : size.height;
    auto mainOf = [vertical](Size s) { return vertical ? s.height : s.width; };
    auto crossOf = [vertical](Size s) { return vertical ? s.width : s.height; };
    auto rect = [vertical](double main, double cross, double mainSize, double crossSize) {
        return vertical ? Rect{cross, main, crossSize, mainSize} : Rect{main, cross, mainSize, crossSize};
    };

    double position = 0;
    long sections = view->numberOfSections();
    for (long s = 0; s < sections; ++s) {
        EdgeInsets inset = sectionInset_;
        double lineSpacing = lineSpacing_;
        double itemSpacing = itemSpacing_;
        Size header = headerSize_;
        Size footer = footerSize_;
        if (delegate) {
            inset = delegate->insetForSectionAtIndex(*view, *this, s).value_or(inset);
            lineSpacing =
                delegate->minimumLineSpacingForSectionAtIndex(*view, *this, s).value_or(lineSpacing);
            itemSpacing =
                delegate->minimumInteritemSpacingForSectionAtIndex(*view, *this, s).value_or(itemSpacing);
            header = delegate->referenceSizeForHeaderInSection(*view, *this, s).value_or(header);
            footer = delegate->referenceSizeForFooterInSection(*view, *this, s).value_or(footer);
        }
        auto supplement = [&](const std::string& kind, Size reference) {
            double extent = mainOf(reference);
            if (extent <= 0) {
                return;
            }
            auto a = CollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, {s, 0});
            a->frame = rect(position, 0, extent, crossExtent);
            all_.push_back(a);
            supplements_[{kind, s}] = a;
            position += extent;
        };
        supplement(CollectionView::elementKindSectionHeader, header);

        const double mainStart = vertical ? inset.top : inset.left;
        const double mainEnd = vertical ? inset.bottom : inset.right;
        const double crossStart = vertical ? inset.left : inset.top;
        const double crossEnd = vertical ? inset.right : inset.bottom;
        const double available = crossExtent - crossStart - crossEnd;
        position += mainStart;

        long count = view->numberOfItemsInSection(s);
        std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> sectionItems;
        std::vector<Size> sizes;
        for (long i = 0; i < count; ++i) {
            Size item = itemSize_;
            if (delegate) {
                item = delegate->sizeForItemAtIndexPath(*view, *this, {s, i}).value_or(item);
            }
            sizes.push_back(item);
        }
        bool firstLine = true;
        long i = 0;
        while (i < count) {
            // Gather one line.
            long begin = i;
            double used = crossOf(sizes[static_cast<std::size_t>(i)]);
            ++i;
            while (i < count && used + itemSpacing + crossOf(sizes[static_cast<std::size_t>(i)]) <=
                                    available + fitTolerance) {
                used += itemSpacing + crossOf(sizes[static_cast<std::size_t>(i)]);
                ++i;
            }
            long n = i - begin;
            bool last = i == count;
            double lineMain = 0;
            double itemsCross = 0;
            for (long k = begin; k < i; ++k) {
                lineMain = std::max(lineMain, mainOf(sizes[static_cast<std::size_t>(k)]));
                itemsCross += crossOf(sizes[static_cast<std::size_t>(k)]);
            }
            if (!firstLine) {
                position += lineSpacing;
            }
            firstLine = false;
            double cross = crossStart;
            double gap = itemSpacing;
            if (n == 1) {
                cross = crossStart + std::max(0.0, (available - itemsCross) / 2);
            } else if (!last) {
                gap = (available - itemsCross) / static_cast<double>(n - 1);
            }
            for (long k = begin; k < i; ++k) {
                Size item = sizes[static_cast<std::size_t>(k)];
                auto a = CollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath({s, k});
                a->frame = rect(position + (lineMain - mainOf(item)) / 2, cross, mainOf(item), crossOf(item));
                cross += crossOf(item) + gap;
                sectionItems.push_back(a);
                all_.push_back(a);
            }
            position += lineMain;
        }
        position += mainEnd;
        items_.push_back(std::move(sectionItems));
        supplement(CollectionView::elementKindSectionFooter, footer);
    }
    contentSize_ = vertical ? Size{size.width, position} : Size{position, size.height};
}

std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> found;
    for (auto& a : all_) {
        if (a->frame.intersects(rect)) {
            found.push_back(a);
        }
    }
    return found;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(items_.size())) {
        return nullptr;
    }
    auto& section = items_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(section.size())) {
        return nullptr;
    }
    return section[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                     const IndexPath& indexPath) const {
    auto it = supplements_.find({kind, indexPath.section});
    return it == supplements_.end() ? nullptr : it->second;
}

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
