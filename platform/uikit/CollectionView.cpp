/*
 * Shows a layout's cells and supplementary views as reusable subviews of a scroll view. Item
 * counts come from the data source and stay cached until loaded_ is cleared. ensureLayout prepares
 * the layout and sets the content size only while layoutValid_ is false, which setters,
 * invalidateLayout and bounds-size changes bring about. tile runs after layoutSubviews and on each
 * offset change: it recycles views that left the visible rect and asks the data source for newly
 * visible ones, all kept in visible_ under a category, kind and index-path key. Edits are gathered
 * by batch into ListUpdates and applied once the outermost batch ends. The selection helper tracks
 * one selected and one highlighted item.
 */
#include "platform/uikit/CollectionView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {

// First element of a visible_ key. Because cells have the lower number, they sort before all
// supplementary views in the map.
constexpr int cellCategory = 0;
constexpr int supplementCategory = 1;

}  // namespace

const std::string CollectionView::elementKindSectionHeader = "CollectionElementKindSectionHeader";
const std::string CollectionView::elementKindSectionFooter = "CollectionElementKindSectionFooter";

void CollectionViewLayout::invalidateLayout() {
    // Has no effect while the layout belongs to no collection view; otherwise the next
    // ensureLayout prepares the layout again.
    if (collectionView_) {
        collectionView_->layoutValid_ = false;
        collectionView_->setNeedsLayout();
    }
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame),
      selection_(
          [this](const IndexPath& path, bool selected, bool) {
              // The selection helper reports changes through these two callbacks. Only visible
              // cells are updated here; a cell made later gets its flags in tilePass.
              if (auto cell = cellForItemAtIndexPath(path)) {
                  cell->setSelected(selected);
              }
          },
          [this](const IndexPath& path, bool highlighted) {
              if (auto cell = cellForItemAtIndexPath(path)) {
                  cell->setHighlighted(highlighted);
              }
          }) {
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
    // Clears the layout's back pointer so the layout does not point at a destroyed view.
    if (layout_) {
        layout_->collectionView_ = nullptr;
    }
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated) {
    if (layout_) {
        layout_->collectionView_ = nullptr;
    }
    layout_ = std::move(layout);
    // A null layout becomes a plain CollectionViewLayout, so layout_ is never null afterwards.
    if (!layout_) {
        layout_ = std::make_shared<CollectionViewLayout>();
    }
    layout_->collectionView_ = this;
    layoutValid_ = false;
    // Views are dropped and tiled again at once only when data is already loaded; otherwise the
    // next layout pass builds them.
    if (loaded_) {
        dropAllVisible();
        tile();
    }
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // The next ensureData counts again from the new source, and the layout follows.
    loaded_ = false;
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The same object also becomes the scroll view delegate. The lock only converts the pointer
    // type; an expired pointer leaves both delegates empty.
    auto strong = delegate.lock();
    collectionDelegate_ = std::move(delegate);
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(strong));
    layoutValid_ = false;
    setNeedsLayout();
}

// --- reuse

void CollectionView::registerCellFactory(const std::string& identifier,
                                         std::function<std::shared_ptr<CollectionViewCell>()> factory) {
    cellQueue_.registerFactory(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryFactory(
    const std::string& kind, const std::string& identifier,
    std::function<std::shared_ptr<CollectionReusableView>()> factory) {
    supplementQueues_[kind].registerFactory(identifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath& indexPath) {
    // This path applies only while reloadData holds the pressed cell for the same item and
    // tilePass is placing that item. The data source's dequeue with the same identifier then gets
    // that very cell back, prepared for reuse; otherwise it gets a pooled or newly made cell.
    if (held_.cell && placing_ && placing_ == held_.item && held_.cell->reuseIdentifier() == identifier) {
        auto cell = std::move(held_.cell);
        cell->prepareForReuse();
        return cell;
    }
    auto cell = cellQueue_.dequeue(identifier);
    // An empty result from the queue throws logic_error.
    if (!cell) {
        throw std::logic_error("no cell class registered for the reuse identifier \"" + identifier + "\"");
    }
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath& indexPath) {
    // operator[] creates the kind's queue on first use, so an unknown kind reaches the throw
    // below.
    auto view = supplementQueues_[kind].dequeue(identifier);
    if (!view) {
        throw std::logic_error("no " + kind + " view registered for the reuse identifier \"" + identifier +
                               "\"");
    }
    return view;
}

// --- data and layout

void CollectionView::ensureData() {
    if (!loaded_) {
        countItems();
    }
}

void CollectionView::countItems() {
    auto ds = dataSource();
    counts_.clear();
    // Without a data source there are no sections. Negative counts are taken as 0.
    long sections = ds ? std::max(0L, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (long s = 0; s < sections; ++s) {
        counts_.push_back(std::max(0L, ds->numberOfItemsInSection(*this, s)));
    }
    loaded_ = true;
    // New counts always invalidate the layout.
    layoutValid_ = false;
}

void CollectionView::ensureLayout() {
    ensureData();
    if (layoutValid_) {
        return;
    }
    // The flag is set before prepareLayout, so a layout that calls back into ensureLayout returns
    // at once.
    layoutValid_ = true;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

long CollectionView::numberOfSections() {
    ensureData();
    return static_cast<long>(counts_.size());
}

long CollectionView::numberOfItemsInSection(long section) {
    ensureData();
    // Out-of-range sections report 0 items.
    if (section < 0 || section >= static_cast<long>(counts_.size())) {
        return 0;
    }
    return counts_[static_cast<std::size_t>(section)];
}

// Reads the cached counts without loading them; callers load the data first.
bool CollectionView::isValid(const IndexPath& path) const {
    return path.section >= 0 && path.section < static_cast<long>(counts_.size()) && path.row >= 0 &&
           path.row < counts_[static_cast<std::size_t>(path.section)];
}

void CollectionView::reloadData() {
    // tiling_ may put the reload off; tile hands reloadData to tiling_.run as its second callback.
    if (tiling_.deferReload()) {
        return;
    }
    // Keeps this view alive while data source and delegate callbacks run.
    auto keep = sharedView();
    pending_ = ListUpdates{};
    auto pressed = selection_.highlighted() ? cellForItemAtIndexPath(*selection_.highlighted()) : nullptr;
    // Every visible view is recycled except the pressed cell. That cell is removed and told the
    // display ended, but it is not pooled, so it can be handed back.
    dropAllVisible(pressed.get());
    selection_.clear();
    firstVisible_.reset();
    countItems();
    ensureLayout();
    clampOffset();
    // New data under a finger keeps its press only while the same item is under it: that item gets
    // the pressed cell back, so what the cell does with the finger is still for its item.
    if (pressed) {
        held_ = {pressed, pressedItemIfSame()};
    }
    tile();
    // A held cell the data source did not take goes to the pool now. The highlight returns only
    // when the same cell shows the item again; otherwise the press is cancelled.
    if (pressed) {
        const auto item = held_.item;
        if (held_.cell) {
            cellQueue_.enqueue(std::move(held_.cell));
        }
        held_ = {};
        if (item && cellForItemAtIndexPath(*item) == pressed) {
            selection_.highlight(item);
        } else {
            cancelPress(*pressed);
        }
    }
}

std::optional<std::string> CollectionView::itemAt(const IndexPath& path) {
    auto ds = dataSource();
    return ds ? ds->itemIdentifierForItemAtIndexPath(*this, path) : std::nullopt;
}

// pressedAt_ is stored relative to the offset, so adding the current offset gives the content
// point now under the finger. For example, a press at content (10, 250) with offset 200 is stored
// as (10, 50); after the offset is clamped to 180 it maps to (10, 230). The item there must have
// the identifier recorded at the press.
std::optional<IndexPath> CollectionView::pressedItemIfSame() {
    if (!pressedAt_ || !pressedItem_) {
        return std::nullopt;
    }
    const Point offset = contentOffset();
    auto item = indexPathForItemAtPoint({pressedAt_->x + offset.x, pressedAt_->y + offset.y});
    if (!item || itemAt(*item) != pressedItem_) {
        return std::nullopt;
    }
    return item;
}

void CollectionView::cancelPress(CollectionViewCell& pressedCell) {
    pressedAt_.reset();
    pressedItem_.reset();
    // Takes the touch back from the cell so the cell no longer follows the finger.
    takeTouchFromSubview();
    // A cell that takes taps by a recogniser of its own lets go too.
    releaseRecognizersOf(pressedCell);
}

void CollectionView::dropAllVisible(const CollectionViewCell* held) {
    // visible_ is emptied before any recycling, so delegate callbacks made during recycling see no
    // stale entries.
    auto views = std::move(visible_);
    visible_.clear();
    for (auto& [key, view] : views) {
        recycle(key, view, view.get() != held);
    }
}

// Cells lose their highlight and the delegate hears didEndDisplayingCell; they go to the pool only
// when pool is true. Supplementary views always return to their kind's queue.
void CollectionView::recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view, bool pool) {
    view->removeFromSuperview();
    if (std::get<0>(key) == cellCategory) {
        auto cell = std::static_pointer_cast<CollectionViewCell>(view);
        cell->setHighlighted(false);
        if (auto d = collectionDelegate()) {
            d->didEndDisplayingCell(*this, cell, std::get<2>(key));
        }
        if (pool) {
            cellQueue_.enqueue(cell);
        }
    } else {
        supplementQueues_[std::get<1>(key)].enqueue(view);
    }
}

void CollectionView::batch(const std::function<void(ListUpdates&)>& change) {
    // Nested calls share pending_, and only the outermost applies it. For example, an
    // insertItemsAtIndexPaths inside performBatchUpdates is applied together with the rest of the
    // block once the depth is 0 again.
    ++updateDepth_;
    change(pending_);
    if (--updateDepth_ == 0) {
        // pending_ is emptied before applying, so edits made while the updates are applied start a
        // new set.
        ListUpdates updates = std::move(pending_);
        pending_ = ListUpdates{};
        applyUpdates(std::move(updates));
    }
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    batch([&](ListUpdates& u) {
        for (auto& p : paths) {
            u.insertRow(p);
        }
    });
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    batch([&](ListUpdates& u) {
        for (auto& p : paths) {
            u.deleteRow(p);
        }
    });
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    batch([&](ListUpdates& u) {
        for (auto& p : paths) {
            u.reloadRow(p);
        }
    });
}

void CollectionView::insertSections(const std::vector<long>& sections) {
    batch([&](ListUpdates& u) {
        for (long s : sections) {
            u.insertSection(s);
        }
    });
}

void CollectionView::deleteSections(const std::vector<long>& sections) {
    batch([&](ListUpdates& u) {
        for (long s : sections) {
            u.deleteSection(s);
        }
    });
}

void CollectionView::reloadSections(const std::vector<long>& sections) {
    batch([&](ListUpdates& u) {
        for (long s : sections) {
            u.reloadSection(s);
        }
    });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool)> completion) {
    batch([&](ListUpdates&) {
        if (updates) {
            updates();
        }
    });
    // The completion always gets true and runs later on the main queue, after the updates are
    // applied.
    if (completion) {
        RunLoop::main().async([completion = std::move(completion)] { completion(true); });
    }
}

void CollectionView::applyUpdates(ListUpdates updates) {
    // An empty update on loaded data does nothing. Without loaded data, or while a tiling pass
    // runs, a full reload replaces the update.
    if (updates.empty() && loaded_) {
        return;
    }
    if (!loaded_ || tiling_.running()) {
        reloadData();
        return;
    }
    auto keep = sharedView();
    auto oldCounts = counts_;
    countItems();
    // When the old counts and the update do not give the new counts, every view is dropped and the
    // selection is cleared; tile then builds everything again.
    if (!updates.isConsistent(oldCounts, counts_)) {
        log("CollectionView: the item counts do not agree with the update; reloading all items");
        dropAllVisible();
        selection_.clear();
    } else {
        // A cell the update maps to a new path, and does not mark for reload, is kept under that
        // path. Deleted or reloaded cells and all supplementary views are recycled.
        std::map<Key, std::shared_ptr<CollectionReusableView>> kept;
        auto views = std::move(visible_);
        visible_.clear();
        for (auto& [key, view] : views) {
            bool remade = false;
            auto moved =
                std::get<0>(key) == cellCategory ? updates.map(std::get<2>(key), remade) : std::nullopt;
            if (moved && !remade) {
                kept[{cellCategory, "", *moved}] = view;
            } else {
                recycle(key, view);  // supplementary views are asked for again
            }
        }
        visible_ = std::move(kept);
        // Selected and highlighted paths move with the update as well.
        selection_.follow(updates);
    }
    ensureLayout();
    clampOffset();
    tile();
}

void CollectionView::clampOffset() {
    // The offset is left alone during a drag or deceleration.
    if (isDragging() || isDecelerating()) {
        return;
    }
    Point offset = contentOffset();
    Point clamped = clampedContentOffset(offset);
    Point max = maximumContentOffset();
    // Only an axis past its maximum is pulled back. Taking the smaller of the current and clamped
    // values leaves an offset below the minimum as it is. For example, a maximum y of 400 turns an
    // offset y of 600 into 400.
    if (offset.x > max.x || offset.y > max.y) {
        setContentOffset({std::min(offset.x, clamped.x), std::min(offset.y, clamped.y)});
    }
}

// --- elements

std::shared_ptr<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    ensureLayout();
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    ensureLayout();
    std::optional<IndexPath> found;
    long z = 0;
    // The layout is asked for a 1×1 rect at the point. Among shown cells that contain the point,
    // the highest zIndex wins, and on a tie the one listed later wins.
    for (auto& a : layout_->layoutAttributesForElementsInRect({point, Size{1, 1}})) {
        if (a->representedElementCategory == CollectionElementCategory::cell && !a->hidden &&
            a->frame.contains(point) && (!found || a->zIndex >= z)) {
            found = a->indexPath;
            z = a->zIndex;
        }
    }
    return found;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    // A linear scan of the visible views; a cell not on screen gives no path.
    for (auto& [key, view] : visible_) {
        if (view.get() == &cell) {
            return std::get<2>(key);
        }
    }
    return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const {
    auto it = visible_.find({cellCategory, "", indexPath});
    return it == visible_.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(it->second);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (auto& [key, view] : visible_) {
        if (std::get<0>(key) == cellCategory) {
            cells.push_back(std::static_pointer_cast<CollectionViewCell>(view));
        }
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    for (auto& [key, view] : visible_) {
        if (std::get<0>(key) == cellCategory) {
            paths.push_back(std::get<2>(key));
        }
    }
    return paths;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind, const IndexPath& indexPath) const {
    auto it = visible_.find({supplementCategory, kind, indexPath});
    return it == visible_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath,
                                             CollectionViewScrollPosition position, bool animated) {
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) {
        return;
    }
    const Rect& f = attributes->frame;
    // Tests one bit of the position mask.
    auto has = [position](CollectionViewScrollPosition bit) {
        return (static_cast<unsigned>(position) & static_cast<unsigned>(bit)) != 0;
    };
    EdgeInsets inset = adjustedContentInset();
    Size size = bounds().size;
    Point offset = contentOffset();
    // none scrolls only as far as needed to show the frame.
    if (position == CollectionViewScrollPosition::none) {
        scrollRectToVisible(f, animated);
        return;
    }
    auto vertical = [&](ScrollAlignment alignment) {
        offset.y = alignedScrollOffset(f.minY(), f.maxY(), size.height, inset.top, inset.bottom, alignment);
    };
    auto horizontal = [&](ScrollAlignment alignment) {
        offset.x = alignedScrollOffset(f.minX(), f.maxX(), size.width, inset.left, inset.right, alignment);
    };
    // On each axis the first bit found, in the order written, sets that axis. An axis with no bit
    // keeps its offset, and the result is clamped.
    if (has(CollectionViewScrollPosition::top)) {
        vertical(ScrollAlignment::start);
    } else if (has(CollectionViewScrollPosition::centeredVertically)) {
        vertical(ScrollAlignment::center);
    } else if (has(CollectionViewScrollPosition::bottom)) {
        vertical(ScrollAlignment::end);
    }
    if (has(CollectionViewScrollPosition::left)) {
        horizontal(ScrollAlignment::start);
    } else if (has(CollectionViewScrollPosition::centeredHorizontally)) {
        horizontal(ScrollAlignment::center);
    } else if (has(CollectionViewScrollPosition::right)) {
        horizontal(ScrollAlignment::end);
    }
    setContentOffset(clampedContentOffset(offset), animated);
}

// --- selection

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    auto& selected = selection_.selected();
    // The selection holds at most one item, so the result has zero or one path.
    return selected ? std::vector<IndexPath>{*selected} : std::vector<IndexPath>{};
}

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
    // Counts are loaded first, so an out-of-range path is ignored. An empty path is passed to the
    // selection helper unchanged.
    ensureData();
    if (indexPath && !isValid(*indexPath)) {
        return;
    }
    selection_.select(indexPath, animated);
    if (indexPath && position != CollectionViewScrollPosition::none) {
        scrollToItemAtIndexPath(*indexPath, position, animated);
    }
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool animated) {
    selection_.deselect(indexPath, animated);
}

void CollectionView::trackingDidBegin(Point point) {
    if (allowsSelection_) {
        const Point offset = contentOffset();
        // point is in content coordinates. The stored point and the data source's identifier let
        // reloadData check that the finger is still over the same item.
        pressedAt_ = Point{point.x - offset.x, point.y - offset.y};
        auto item = indexPathForItemAtPoint(point);
        pressedItem_ = item ? itemAt(*item) : std::nullopt;
        selection_.highlight(item);
    }
}

void CollectionView::trackingDidCancel() {
    pressedAt_.reset();
    pressedItem_.reset();
    selection_.unhighlight();
}

void CollectionView::trackingDidEndWithTap(Point point) {
    pressedAt_.reset();
    pressedItem_.reset();
    auto path = selection_.highlighted();
    selection_.unhighlight();
    // A tap selects only when it ends over the item highlighted at its start.
    if (!path || indexPathForItemAtPoint(point) != path) {
        return;
    }
    auto keep = sharedView();
    auto d = collectionDelegate();
    // A different previous selection is deselected and reported first. Tapping the selected item
    // again skips this step but still calls didSelect.
    if (auto old = selection_.selected(); old && old != path) {
        selection_.deselect(*old, false);
        if (d) {
            d->didDeselectItemAtIndexPath(*this, *old);
        }
    }
    selection_.select(path, false);
    if (d) {
        d->didSelectItemAtIndexPath(*this, *path);
    }
}

// --- tiling

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    tile();
}

void CollectionView::contentOffsetDidChange() {
    tile();
}

void CollectionView::tile() {
    if (tiling_.deferPass()) {
        return;
    }
    auto keep = sharedView();
    // Passes the tiling pass, and reloadData as the work for a reload deferred during that pass.
    tiling_.run([this] { tilePass(); }, [this] { reloadData(); });
}

void CollectionView::tilePass() {
    const Rect visibleRect = bounds();
    // A size change always invalidates the layout; a move with the same size invalidates it only
    // when the layout asks for that.
    if (visibleRect.size != tiledBounds_.size) {
        layoutValid_ = false;
    } else if (visibleRect.origin != tiledBounds_.origin && layoutValid_ &&
               layout_->shouldInvalidateLayoutForBoundsChange(visibleRect)) {
        layoutValid_ = false;
    }
    tiledBounds_ = visibleRect;
    ensureLayout();

    std::vector<std::shared_ptr<CollectionViewLayoutAttributes>> needed;
    for (auto& a : layout_->layoutAttributesForElementsInRect(visibleRect)) {
        if (!a) {
            continue;
        }
        // Cells must lie within the counts; supplementary views need only a valid section.
        bool known =
            a->representedElementCategory == CollectionElementCategory::cell
                ? isValid(a->indexPath)
                : a->indexPath.section >= 0 && a->indexPath.section < static_cast<long>(counts_.size());
        if (known && !a->hidden && a->frame.intersects(visibleRect)) {
            needed.push_back(a);
        }
    }
    auto keyOf = [](const CollectionViewLayoutAttributes& a) {
        bool cell = a.representedElementCategory == CollectionElementCategory::cell;
        return Key{cell ? cellCategory : supplementCategory, cell ? "" : a.representedElementKind,
                   a.indexPath};
    };
    std::map<Key, std::shared_ptr<CollectionViewLayoutAttributes>> wanted;
    for (auto& a : needed) {
        wanted[keyOf(*a)] = a;
    }
    // Views whose key is no longer wanted are erased first and then recycled.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto key = it->first;
        auto view = it->second;
        it = visible_.erase(it);
        recycle(key, view);
    }

    std::optional<IndexPath> firstItem;
    // Keys sort cells first and by index path, so the first cell key is the lowest visible path.
    for (auto& [key, a] : wanted) {
        if (std::get<0>(key) == cellCategory) {
            firstItem = std::get<2>(key);
            break;
        }
    }
    // When the first visible path moved lower, views are made in reverse key order. The data
    // source is then asked first for the items next to those already shown.
    bool upward = firstVisible_ && firstItem && *firstItem < *firstVisible_;
    firstVisible_ = firstItem;
    std::vector<std::pair<Key, std::shared_ptr<CollectionViewLayoutAttributes>>> order(wanted.begin(),
                                                                                       wanted.end());
    if (upward) {
        std::reverse(order.begin(), order.end());
    }
    auto ds = dataSource();
    auto d = collectionDelegate();
    for (auto& [key, a] : order) {
        // A view already shown only takes the new attributes.
        if (auto it = visible_.find(key); it != visible_.end()) {
            it->second->applyLayoutAttributes(*a);
            continue;
        }
        // Without a data source no new views are made in this pass.
        if (!ds) {
            break;
        }
        std::shared_ptr<CollectionReusableView> view;
        std::shared_ptr<CollectionViewCell> cell;
        if (std::get<0>(key) == cellCategory) {
            // placing_ lets dequeueReusableCellWithReuseIdentifier return a held cell to its own
            // item.
            placing_ = a->indexPath;
            cell = ds->cellForItemAtIndexPath(*this, a->indexPath);
            placing_.reset();
            view = cell;
        } else {
            view = ds->viewForSupplementaryElementOfKind(*this, a->representedElementKind, a->indexPath);
        }
        // A null view is skipped, so the next pass asks for it again.
        if (!view) {
            continue;
        }
        view->applyLayoutAttributes(*a);
        if (cell) {
            cell->setSelected(selection_.selected() == a->indexPath);
            cell->setHighlighted(selection_.highlighted() == a->indexPath);
        }
        if (view->superviewPointer() != this) {
            // New views go to the back, at index 0, or at 1 when a refresh control exists.
            insertSubview(view, refreshControl() ? 1 : 0);
        }
        visible_[key] = view;
        if (cell && d) {
            d->willDisplayCell(*this, cell, a->indexPath);
        }
    }
    // Higher z in front; equal z keep their order.
    std::vector<std::pair<long, std::shared_ptr<CollectionReusableView>>> byZ;
    for (auto& [key, a] : wanted) {
        if (auto it = visible_.find(key); it != visible_.end() && a->zIndex != 0) {
            byZ.emplace_back(a->zIndex, it->second);
        }
    }
    // Ascending and stable, so views brought forward in this order leave the highest z on top.
    // Views with a z of 0 or below keep their place.
    std::stable_sort(byZ.begin(), byZ.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [z, view] : byZ) {
        if (z > 0) {
            bringSubviewToFront(view);
        }
    }
}

}  // namespace ui
