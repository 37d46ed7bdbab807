/*
 * A vertically scrolling table that measures its sections and rows from a data source and
 * delegate, keeps cells only for the rows in view, and returns the rest to reuse queues. measure()
 * fills sections_ with each section's top, header height, row tops and footer height, and sets the
 * content size. tile() then has tiling_ run tilePass(), which places cells, section headers and
 * footers for the current bounds. Row and section edits collect in pending_ between beginUpdates
 * and endUpdates and are applied by moving surviving cells to their new paths, with a full reload
 * when that cannot be done. Selection and highlight live in selection_, which pushes its state
 * into visible cells through the two lambdas given in the constructor. A press is remembered as a
 * point relative to the scroll offset plus the pressed row's item identifier, so a reload can keep
 * it or cancel it.
 */
#include "platform/uikit/TableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {

// Under this identifier the table makes the standard views that show a section's title.
const std::string titleViewIdentifier = "ui.TableView.title";

}  // namespace

// --- delegate defaults: the table's own settings

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // The table's own rowHeight, so a delegate that leaves this alone measures exactly like having
    // no delegate.
    return tableView.rowHeight();
}

// automaticDimension sends resolvedHeaderHeight on to sectionHeaderHeight_ and then to the style
// and title defaults.
double TableViewDelegate::heightForHeaderInSection(TableView& tableView, long section) {
    return TableView::automaticDimension;
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, long section) {
    return TableView::automaticDimension;
}

// --- table

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      selection_(
          [this](const IndexPath& path, bool selected, bool animated) {
              // Only rows that have a cell in visible_ are updated here; a row scrolled in later
              // gets its state in tilePass, which reads selection_ when it places the cell.
              if (auto cell = cellForRowAtIndexPath(path)) {
                  cell->setSelected(selected, animated);
              }
          },
          [this](const IndexPath& path, bool highlighted) {
              if (auto cell = cellForRowAtIndexPath(path)) {
                  cell->setHighlighted(highlighted);
              }
          }) {
    setBackgroundColor(style == TableViewStyle::grouped ? Color::fromRGB255(239, 239, 244)
                                                        : Color::whiteColor());
    setAlwaysBounceVertical(true);
    // tileSupplements dequeues under this identifier to show a section title, so this factory is
    // what that dequeue makes its views from.
    registerHeaderFooterFactory(titleViewIdentifier,
                                [] { return std::make_shared<TableViewHeaderFooterView>(); });
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Clearing loaded_ makes the next layout or geometry query measure again from the new source.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // Locked once so the same object is also handed to the scroll view as its delegate; an expired
    // pointer hands on an empty one.
    auto strong = delegate.lock();
    tableDelegate_ = std::move(delegate);
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(strong));
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    // Row and section heights are only read in measure(), so each of these setters clears loaded_
    // and asks for layout.
    rowHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) {
        tableHeaderView_->removeFromSuperview();
    }
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) {
        addSubview(tableHeaderView_);
    }
    // The table header's height is where the first section starts, so every section moves and a
    // full measure is needed.
    if (loaded_) {
        measure();
        tile();
    }
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) {
        tableFooterView_->removeFromSuperview();
    }
    tableFooterView_ = std::move(view);
    if (tableFooterView_) {
        addSubview(tableFooterView_);
    }
    // The footer view sits below the last section and moves nothing, so only the content size is
    // redone.
    if (loaded_) {
        updateContentSize();
        tile();
    }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Only the cells on screen are updated here; a newly placed cell gets the same settings in
    // tilePass.
    for (auto& [path, cell] : visible_) {
        configureSeparator(*cell);
    }
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (auto& [path, cell] : visible_) {
        configureSeparator(*cell);
    }
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [path, cell] : visible_) {
        configureSeparator(*cell);
    }
}

void TableView::configureSeparator(TableViewCell& cell) const {
    cell.setSeparator(separatorStyle_, separatorColor_, separatorInset_);
}

// --- reuse

void TableView::registerCellFactory(const std::string& identifier,
                                    std::function<std::shared_ptr<TableViewCell>()> factory) {
    cellQueue_.registerFactory(identifier, std::move(factory));
}

void TableView::registerHeaderFooterFactory(
    const std::string& identifier, std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory) {
    supplementQueue_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    // Can return null; the overload taking an index path turns that into a logic_error instead.
    return takeCell(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath& indexPath) {
    auto cell = takeCell(identifier);
    if (!cell) {
        throw std::logic_error("no cell class registered for the reuse identifier \"" + identifier + "\"");
    }
    return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    return supplementQueue_.dequeue(identifier);
}

// --- measuring

void TableView::ensureData() {
    // Every geometry query goes through here, so the table is measured lazily on first use after
    // an invalidation.
    if (!loaded_) {
        measure();
    }
}

// Order: the delegate's value, then sectionHeaderHeight_, then a default from style and title;
// explicit values below zero become 0. With neither set, a plain table gives 28 for a titled
// section and 0 otherwise; a grouped one gives 38 or 18.
double TableView::resolvedHeaderHeight(long section) {
    auto d = tableDelegate();
    double h = d ? d->heightForHeaderInSection(*this, section) : automaticDimension;
    if (h != automaticDimension) {
        return std::max(0.0, h);
    }
    if (sectionHeaderHeight_ != automaticDimension) {
        return std::max(0.0, sectionHeaderHeight_);
    }
    auto ds = dataSource();
    bool titled = ds && ds->titleForHeaderInSection(*this, section).has_value();
    if (style_ == TableViewStyle::grouped) {
        return titled ? 38 : 18;
    }
    return titled ? 28 : 0;
}

double TableView::resolvedFooterHeight(long section) {
    auto d = tableDelegate();
    double h = d ? d->heightForFooterInSection(*this, section) : automaticDimension;
    if (h != automaticDimension) {
        return std::max(0.0, h);
    }
    if (sectionFooterHeight_ != automaticDimension) {
        return std::max(0.0, sectionFooterHeight_);
    }
    auto ds = dataSource();
    bool titled = ds && ds->titleForFooterInSection(*this, section).has_value();
    if (style_ == TableViewStyle::grouped) {
        return titled ? 38 : 18;
    }
    return titled ? 28 : 0;
}

// Lays the sections out top to bottom. Example: a 44-tall header view, a section header of 28 and
// two 44-tall rows give top 44 and rowTops {72, 116, 160}, the last entry being where the footer
// begins.
void TableView::measure() {
    auto ds = dataSource();
    auto d = tableDelegate();
    sections_.clear();
    loaded_ = true;
    // Remembered so layoutSubviews measures again when the width changes.
    measuredWidth_ = bounds().width();
    headerHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    double y = headerHeight_;
    // A missing data source or a negative count means no sections, so ds is only used in the loop
    // when it exists.
    long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
    sections_.reserve(static_cast<std::size_t>(count));
    for (long s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.header = resolvedHeaderHeight(s);
        long rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
        // One more entry than rows: the extra one is the end of the last row.
        section.rowTops.resize(static_cast<std::size_t>(rows) + 1);
        double rowY = y + section.header;
        for (long r = 0; r < rows; ++r) {
            section.rowTops[static_cast<std::size_t>(r)] = rowY;
            double h = d ? d->heightForRowAtIndexPath(*this, {s, r}) : rowHeight_;
            // automaticDimension from the delegate means rowHeight_; a negative height gives a
            // zero-height row, which tilePass never shows.
            rowY += h == automaticDimension ? rowHeight_ : std::max(0.0, h);
        }
        section.rowTops.back() = rowY;
        section.footer = resolvedFooterHeight(s);
        y = section.bottom();
        sections_.push_back(std::move(section));
    }
    updateContentSize();
}

void TableView::updateContentSize() {
    // With no sections the content ends where the table header view does.
    double end = sections_.empty() ? headerHeight_ : sections_.back().bottom();
    double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    setContentSize({bounds().width(), end + footer});
}

// A snapshot taken before re-measuring lets applyUpdates check the update against old and new
// counts.
std::vector<long> TableView::rowCounts() const {
    std::vector<long> counts;
    counts.reserve(sections_.size());
    for (auto& s : sections_) {
        counts.push_back(s.rows());
    }
    return counts;
}

// --- data

void TableView::reloadData() {
    // A reload asked for while tiling_ defers it does nothing now; tile() hands reloadData to
    // tiling_.run, which can make the call later.
    if (tiling_.deferReload()) {
        return;
    }
    // Holds a strong reference to the table across the delegate and data source calls below.
    auto keep = sharedView();
    // Queued row edits are dropped, since a full reload covers them.
    pending_ = ListUpdates{};
    // True when the table itself is tracking the finger on a highlighted row.
    const bool tracked = selection_.highlighted().has_value();
    auto pressed = pressedCell();
    if (pressed && !tracked) {
        // A control or recogniser of the row's own took the finger, so the table never saw it: the
        // press is where that row is, on the item the row showed.
        const Point offset = contentOffset();
        const Rect frame = pressed->frame();
        // Stored relative to the scroll offset so it names a place on screen; pressedRowIfSameItem
        // adds the offset back after the data changes.
        pressedAt_ = Point{frame.midX() - offset.x, frame.midY() - offset.y};
        auto shown = shownItems_.find(pressed.get());
        pressedItem_ = shown == shownItems_.end() ? std::nullopt : shown->second;
    }
    // The pressed cell is told of its end of display but is not pooled, so no other row can take
    // it from the queue while it is held.
    dropAllVisible(pressed.get());
    selection_.clear();
    firstVisible_.reset();
    measure();
    clampOffset();
    // New data arriving under a finger keeps its press only while the same item is under it: that
    // row gets the pressed cell back, so what the cell does with the finger is still for its item.
    // Any other row under the finger is not what the person pressed.
    if (pressed) {
        // held_.row is set only when the same item is still under the finger; takeCell gives the
        // held cell back only to that row.
        held_ = {pressed, pressedRowIfSameItem()};
    }
    tile();
    if (pressed) {
        const auto row = held_.row;
        // A held cell the data source did not ask for goes to the queue after the pass.
        if (held_.cell) {
            cellQueue_.enqueue(std::move(held_.cell));
        }
        held_ = {};
        // The press lives on only when the pressed cell really ended up at that row; the highlight
        // is set again because selection_.clear() dropped it.
        if (row && cellForRowAtIndexPath(*row) == pressed) {
            if (tracked) {
                selection_.highlight(row);
            }
        } else {
            cancelPress(*pressed);
        }
        // When the table was not tracking, these were set only for the duration of this reload.
        if (!tracked) {
            pressedAt_.reset();
            pressedItem_.reset();
        }
    }
}

// The highlighted row's cell comes first, and can be null when that row is off screen; otherwise
// the first visible cell holding a finger.
std::shared_ptr<TableViewCell> TableView::pressedCell() const {
    if (selection_.highlighted()) {
        return cellForRowAtIndexPath(*selection_.highlighted());
    }
    for (const auto& [path, cell] : visible_) {
        if (holdsAFinger(*cell)) {
            return cell;
        }
    }
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::takeCell(const std::string& identifier) {
    // Only while tilePass asks the data source for the held row, and only under the same reuse
    // identifier; any other request goes to the queue.
    if (held_.cell && placing_ && placing_ == held_.row && held_.cell->reuseIdentifier() == identifier) {
        auto cell = std::move(held_.cell);
        // Prepared as a dequeued cell would be, since the data source configures it again.
        cell->prepareForReuse();
        return cell;
    }
    return cellQueue_.dequeue(identifier);
}

std::optional<std::string> TableView::itemAt(const IndexPath& path) {
    auto ds = dataSource();
    return ds ? ds->itemIdentifierForRowAtIndexPath(*this, path) : std::nullopt;
}

// Example: a press at content y 400 with offset 300 is stored as y 100; if the reload clamps the
// offset to 250, the row at content y 350 is looked up.
std::optional<IndexPath> TableView::pressedRowIfSameItem() {
    if (!pressedAt_ || !pressedItem_) {
        return std::nullopt;
    }
    const Point offset = contentOffset();
    auto row = indexPathForRowAtPoint({pressedAt_->x + offset.x, pressedAt_->y + offset.y});
    // A row whose item identifier is nullopt never matches, as pressedItem_ is known to be set
    // here.
    if (!row || itemAt(*row) != pressedItem_) {
        return std::nullopt;
    }
    return row;
}

void TableView::cancelPress(TableViewCell& pressedCell) {
    pressedAt_.reset();
    pressedItem_.reset();
    takeTouchFromSubview();
    // The cell's own recognisers (a row that opens its item by a tap of its own) let go too.
    releaseRecognizersOf(pressedCell);
}

void TableView::dropAllVisible(const TableViewCell* held) {
    // Moved out first so recycle and its delegate call never run while visible_ is being walked.
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [path, cell] : cells) {
        recycle(path, cell, true, cell.get() != held);
    }
    // Headers and footers all go back too; tileSupplements asks for new ones.
    for (auto* supplements : {&visibleHeaders_, &visibleFooters_}) {
        auto views = std::move(*supplements);
        supplements->clear();
        for (auto& [section, view] : views) {
            recycleSupplement(view);
        }
    }
}

void TableView::recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell, bool tell,
                        bool pool) {
    // The item record and the highlight are cleared before the cell can be shown for another row.
    shownItems_.erase(cell.get());
    cell->setHighlighted(false);
    cell->removeFromSuperview();
    if (tell) {
        if (auto d = tableDelegate()) {
            d->didEndDisplayingCell(*this, cell, path);
        }
    }
    if (pool) {
        cellQueue_.enqueue(cell);
    }
}

void TableView::recycleSupplement(const std::shared_ptr<View>& view) {
    view->removeFromSuperview();
    // Only header-footer views are pooled; other views from the delegate are just removed.
    if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view)) {
        supplementQueue_.enqueue(reusable);
    }
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    // Each call is a batch of its own; inside an outer beginUpdates the change only waits in
    // pending_ until the outermost endUpdates.
    beginUpdates();
    for (auto& p : paths) {
        pending_.reloadRow(p);
    }
    endUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    for (auto& p : paths) {
        pending_.insertRow(p);
    }
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    for (auto& p : paths) {
        pending_.deleteRow(p);
    }
    endUpdates();
}

void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    beginUpdates();
    for (long s : sections) {
        pending_.reloadSection(s);
    }
    endUpdates();
}

void TableView::insertSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    beginUpdates();
    for (long s : sections) {
        pending_.insertSection(s);
    }
    endUpdates();
}

void TableView::deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    beginUpdates();
    for (long s : sections) {
        pending_.deleteSection(s);
    }
    endUpdates();
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An unmatched endUpdates is ignored, and only the outermost one applies the batch.
    if (updateDepth_ == 0 || --updateDepth_ > 0) {
        return;
    }
    // pending_ is emptied before applying so edits asked for during the apply start a fresh batch.
    ListUpdates updates = std::move(pending_);
    pending_ = ListUpdates{};
    applyUpdates(std::move(updates));
}

void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool)> completion) {
    beginUpdates();
    if (updates) {
        updates();
    }
    endUpdates();
    if (completion) {
        // Updates are applied before this returns; the completion runs later on the main run loop
        // and is always passed true.
        RunLoop::main().async([completion = std::move(completion)] { completion(true); });
    }
}

void TableView::applyUpdates(ListUpdates updates) {
    if (!loaded_ || tiling_.running()) {
        // Nothing shown yet, or asked from inside a display callback: a full reload is exact.
        reloadData();
        return;
    }
    auto keep = sharedView();
    // Taken before measure() so the update can be checked against both the old and the new counts.
    auto oldCounts = rowCounts();
    // A press on a row the update remakes or removes presses nothing any more.
    auto pressed = pressedCell();
    // Runs after visible_ is rebuilt: the pressed cell still counts as shown only if it was kept
    // under a mapped path.
    auto cancelIfGone = [&] {
        const bool shown = std::any_of(visible_.begin(), visible_.end(),
                                       [&](const auto& entry) { return entry.second == pressed; });
        if (pressed && !shown) {
            cancelPress(*pressed);
        }
    };
    measure();
    if (!updates.isConsistent(oldCounts, rowCounts())) {
        log("TableView: the row counts do not agree with the update; reloading all rows");
        // With no held cell every cell goes back to the queue.
        dropAllVisible();
        selection_.clear();
        cancelIfGone();
        clampOffset();
        tile();
        return;
    }
    // A cell stays only when map gives its row a new path without marking it remade; the rest are
    // recycled and made again by the data source in tile().
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [path, cell] : cells) {
        bool remade = false;
        auto moved = updates.map(path, remade);
        if (moved && !remade) {
            kept[*moved] = cell;
        } else {
            recycle(path, cell, true);
        }
    }
    visible_ = std::move(kept);
    // Section indexes may have shifted, so every header and footer is recycled and made again.
    for (auto* supplements : {&visibleHeaders_, &visibleFooters_}) {
        auto views = std::move(*supplements);
        supplements->clear();
        for (auto& [section, view] : views) {
            recycleSupplement(view);
        }
    }
    selection_.follow(updates);
    cancelIfGone();
    // visible_ is ordered by path, so its first key is the topmost kept row in the new numbering,
    // which is what tilePass compares against.
    firstVisible_ = visible_.empty() ? std::nullopt : std::optional(visible_.begin()->first);
    clampOffset();
    tile();
}

void TableView::clampOffset() {
    // Left alone while the user scrolls; otherwise only an offset past the end after content
    // shrank is pulled back.
    if (isDragging() || isDecelerating()) {
        return;
    }
    Point offset = contentOffset();
    Point max = maximumContentOffset();
    if (offset.y > max.y) {
        setContentOffset({offset.x, max.y});
    }
}

long TableView::numberOfSections() {
    ensureData();
    return static_cast<long>(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
    ensureData();
    // A section out of range has no rows rather than failing.
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return 0;
    }
    return sections_[static_cast<std::size_t>(section)].rows();
}

// Checks sections_ as they are, without measuring first.
bool TableView::isValid(const IndexPath& path) const {
    return path.section >= 0 && path.section < static_cast<long>(sections_.size()) && path.row >= 0 &&
           path.row < sections_[static_cast<std::size_t>(path.section)].rows();
}

// --- geometry

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    ensureData();
    if (!isValid(indexPath)) {
        return {};
    }
    auto& s = sections_[static_cast<std::size_t>(indexPath.section)];
    auto r = static_cast<std::size_t>(indexPath.row);
    // Full table width; the height is the gap between this row's top and the next entry.
    return {0, s.rowTops[r], bounds().width(), s.rowTops[r + 1] - s.rowTops[r]};
}

Rect TableView::rectForHeaderInSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return {};
    }
    auto& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.header};
}

Rect TableView::rectForFooterInSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return {};
    }
    auto& s = sections_[static_cast<std::size_t>(section)];
    // The footer begins where the last row ends.
    return {0, s.rowTops.back(), bounds().width(), s.footer};
}

Rect TableView::rectForSection(long section) {
    ensureData();
    if (section < 0 || section >= static_cast<long>(sections_.size())) {
        return {};
    }
    auto& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.bottom() - s.top};
}

// Example: a section spanning 200 to 400 with rowTops {228, 272, 316} maps y 280 to row 1; y 220
// is in the header and y 330 in the footer, both giving none.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureData();
    if (point.x < 0 || point.x >= bounds().width()) {
        return std::nullopt;
    }
    auto it = std::upper_bound(sections_.begin(), sections_.end(), point.y,
                               [](double y, const Section& s) { return y < s.bottom(); });
    if (it == sections_.end() || point.y < it->top) {
        return std::nullopt;
    }
    auto& tops = it->rowTops;
    auto row = std::upper_bound(tops.begin(), tops.end(), point.y) - tops.begin() - 1;
    if (row < 0 || row >= it->rows()) {
        return std::nullopt;  // in the header or the footer
    }
    return IndexPath{static_cast<long>(it - sections_.begin()), static_cast<long>(row)};
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // A linear walk over the visible cells.
    for (auto& [path, visible] : visible_) {
        if (visible.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) const {
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) const {
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated) {
    ensureData();
    if (!isValid(indexPath)) {
        return;
    }
    Rect row = rectForRowAtIndexPath(indexPath);
    EdgeInsets inset = adjustedContentInset();
    double height = bounds().height();
    Point offset = contentOffset();
    double visibleTop = offset.y + inset.top;
    double visibleBottom = offset.y + height - inset.bottom;
    // none scrolls only when the row is not fully shown, and then only as far as the nearer edge:
    // top if it sticks out above, bottom otherwise.
    if (position == TableViewScrollPosition::none) {
        if (row.minY() >= visibleTop && row.maxY() <= visibleBottom) {
            return;  // already in full view
        }
        position = row.minY() < visibleTop ? TableViewScrollPosition::top : TableViewScrollPosition::bottom;
    }
    auto alignment = position == TableViewScrollPosition::top      ? ScrollAlignment::start
                     : position == TableViewScrollPosition::middle ? ScrollAlignment::center
                                                                   : ScrollAlignment::end;
    double y = alignedScrollOffset(row.minY(), row.maxY(), height, inset.top, inset.bottom, alignment);
    setContentOffset(clampedContentOffset({offset.x, y}), animated);
}

// --- selection

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
    ensureData();
    // An invalid path is ignored; no delegate calls are made for a programmatic selection.
    if (indexPath && !isValid(*indexPath)) {
        return;
    }
    selection_.select(indexPath, animated);
    if (indexPath && position != TableViewScrollPosition::none) {
        scrollToRowAtIndexPath(*indexPath, position, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    selection_.deselect(indexPath, animated);
}

void TableView::trackingDidBegin(Point point) {
    // With selection off, nothing is recorded and no row is highlighted.
    if (allowsSelection_) {
        const Point offset = contentOffset();
        pressedAt_ = Point{point.x - offset.x, point.y - offset.y};
        auto row = indexPathForRowAtPoint(point);
        // A press in a header or footer highlights nothing and keeps no item.
        pressedItem_ = row ? itemAt(*row) : std::nullopt;
        selection_.highlight(row);
    }
}

void TableView::trackingDidCancel() {
    pressedAt_.reset();
    pressedItem_.reset();
    selection_.unhighlight();
}

void TableView::trackingDidEndWithTap(Point point) {
    pressedAt_.reset();
    pressedItem_.reset();
    auto path = selection_.highlighted();
    selection_.unhighlight();
    // A tap counts only when the finger lifts on the same row it went down on.
    if (!path || indexPathForRowAtPoint(point) != path) {
        return;
    }
    auto keep = sharedView();
    auto d = tableDelegate();
    // Tapping the row that is already selected skips the deselect but still selects it again and
    // tells the delegate again.
    if (auto old = selection_.selected(); old && old != path) {
        selection_.deselect(*old, false);
        if (d) {
            d->didDeselectRowAtIndexPath(*this, *old);
        }
    }
    selection_.select(path, false);
    if (d) {
        d->didSelectRowAtIndexPath(*this, *path);
    }
}

// --- tiling

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The content size takes its width from the bounds, so a width change re-measures.
    if (!loaded_ || bounds().width() != measuredWidth_) {
        measure();
    }
    // A keyboard coming up shrinks the table: the row being edited is brought into view, or its cell
    // would be recycled and the focus lost.
    if (bounds().height() < laidOutHeight_) {
        scrollFirstResponderRowIntoView();
    }
    // Recorded so the next layout can tell that the table got shorter.
    laidOutHeight_ = bounds().height();
    tile();
}

void TableView::scrollFirstResponderRowIntoView() {
    // Only a first responder that is a view inside a visible cell can be scrolled into view.
    auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    if (!first) {
        return;
    }
    for (const auto& [path, cell] : visible_) {
        if (first->isDescendantOf(cell.get())) {
            scrollToRowAtIndexPath(path, TableViewScrollPosition::none, false);
            return;
        }
    }
}

void TableView::contentOffsetDidChange() {
    // Every change of offset re-tiles the rows.
    tile();
}

void TableView::tile() {
    // A pass asked for while tiling_ defers it does not run now.
    if (tiling_.deferPass()) {
        return;
    }
    ensureData();
    auto keep = sharedView();
    tiling_.run([this] { tilePass(); }, [this] { reloadData(); });
}

// Works out which rows meet the bounds, recycles the cells of the others, then places cells,
// supplements and the table header and footer.
void TableView::tilePass() {
    const Rect visibleRect = bounds();
    std::vector<IndexPath> needed;
    long firstSection = -1;
    long lastSection = -1;
    auto first = std::upper_bound(sections_.begin(), sections_.end(), visibleRect.minY(),
                                  [](double y, const Section& s) { return y < s.bottom(); });
    for (auto it = first; it != sections_.end() && it->top < visibleRect.maxY(); ++it) {
        long s = static_cast<long>(it - sections_.begin());
        if (firstSection < 0) {
            firstSection = s;
        }
        lastSection = s;
        auto& tops = it->rowTops;
        auto rows = it->rows();
        // from is the first row whose bottom is below the top edge; to is the first row whose top
        // is at or past the bottom edge. Example: rowTops {0, 44, 88, 132} with bounds 50 to 100
        // give rows 1 and 2.
        auto from = std::upper_bound(tops.begin() + 1, tops.end(), visibleRect.minY()) - (tops.begin() + 1);
        auto to = std::lower_bound(tops.begin(), tops.begin() + rows, visibleRect.maxY()) - tops.begin();
        for (auto r = from; r < to; ++r) {
            auto i = static_cast<std::size_t>(r);
            // Zero-height rows never get a cell.
            if (tops[i + 1] > tops[i]) {
                needed.push_back({s, static_cast<long>(r)});
            }
        }
    }

    for (auto it = visible_.begin(); it != visible_.end();) {
        // needed is built in section and row order, so it is sorted as binary_search requires.
        if (std::binary_search(needed.begin(), needed.end(), it->first)) {
            ++it;
            continue;
        }
        auto path = it->first;
        auto cell = it->second;
        it = visible_.erase(it);
        recycle(path, cell, true);
    }

    // Rows coming in at the top arrive bottom first, as they would one by one.
    bool upward = firstVisible_ && !needed.empty() && needed.front() < *firstVisible_;
    firstVisible_ = needed.empty() ? std::nullopt : std::optional(needed.front());
    auto ds = dataSource();
    auto d = tableDelegate();
    auto place = [&](const IndexPath& path) {
        // A row that already has a cell only gets its frame set again.
        if (auto it = visible_.find(path); it != visible_.end()) {
            it->second->setFrame(rectForRowAtIndexPath(path));
            return;
        }
        if (!ds) {
            return;
        }
        // Set only for the call, so takeCell can give the held cell back to this row alone.
        placing_ = path;
        auto cell = ds->cellForRowAtIndexPath(*this, path);
        placing_.reset();
        if (!cell) {
            log("TableView: the data source gave no cell for a row");
            return;
        }
        cell->setFrame(rectForRowAtIndexPath(path));
        cell->setSelected(selection_.selected() == path);
        cell->setHighlighted(selection_.highlighted() == path);
        // Remembers which item the cell shows, for reloadData to find a pressed cell's item.
        shownItems_[cell.get()] = itemAt(path);
        configureSeparator(*cell);
        if (cell->superviewPointer() != this) {
            // Placed near the back of the subviews: at index 0, or at 1 when there is a refresh
            // control.
            insertSubview(cell, refreshControl() ? 1 : 0);
        }
        visible_[path] = cell;
        if (d) {
            d->willDisplayCell(*this, cell, path);
        }
    };
    if (upward) {
        std::for_each(needed.rbegin(), needed.rend(), place);
    } else {
        std::for_each(needed.begin(), needed.end(), place);
    }
    tileSupplements(Supplement::header, firstSection, lastSection);
    tileSupplements(Supplement::footer, firstSection, lastSection);
    placeTableHeaderAndFooter();
}

void TableView::tileSupplements(Supplement kind, long firstSection, long lastSection) {
    // Old views stay only while their section is in the visible range, still exists and still
    // meets the bounds; the rest go back to the queue.
    auto& shown = kind == Supplement::header ? visibleHeaders_ : visibleFooters_;
    const Rect visibleRect = bounds();
    auto rectFor = [&](long s) {
        auto& section = sections_[static_cast<std::size_t>(s)];
        return kind == Supplement::header ? Rect{0, section.top, bounds().width(), section.header}
                                          : Rect{0, section.rowTops.back(), bounds().width(), section.footer};
    };
    for (auto it = shown.begin(); it != shown.end();) {
        bool stays = it->first >= firstSection && it->first <= lastSection &&
                     it->first < static_cast<long>(sections_.size()) &&
                     rectFor(it->first).intersects(visibleRect);
        if (stays) {
            it->second->setFrame(rectFor(it->first));
            ++it;
        } else {
            recycleSupplement(it->second);
            it = shown.erase(it);
        }
    }
    // With no section in view, removing was all there was to do.
    if (firstSection < 0) {
        return;
    }
    auto ds = dataSource();
    auto d = tableDelegate();
    for (long s = firstSection; s <= lastSection; ++s) {
        Rect rect = rectFor(s);
        // Sections with a view already, or a zero-height rect, get nothing new.
        if (shown.count(s) || rect.isEmpty() || !rect.intersects(visibleRect)) {
            continue;
        }
        std::shared_ptr<View> view;
        if (d) {
            view = kind == Supplement::header ? d->viewForHeaderInSection(*this, s)
                                              : d->viewForFooterInSection(*this, s);
        }
        // A view from the delegate wins; otherwise a section with a title gets the standard title
        // view.
        if (!view && ds) {
            auto title = kind == Supplement::header ? ds->titleForHeaderInSection(*this, s)
                                                    : ds->titleForFooterInSection(*this, s);
            if (title) {
                auto standard = supplementQueue_.dequeue(titleViewIdentifier);
                standard->textLabel()->setText(*title);
                view = standard;
            }
        }
        if (!view) {
            continue;
        }
        view->setFrame(rect);
        addSubview(view);
        shown[s] = view;
    }
}

// Each keeps the height of its own frame; the header sits at the top of the content, the footer
// ends at the bottom of the content size.
void TableView::placeTableHeaderAndFooter() {
    if (tableHeaderView_) {
        tableHeaderView_->setFrame({0, 0, bounds().width(), tableHeaderView_->frame().height()});
    }
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        tableFooterView_->setFrame({0, contentSize().height - h, bounds().width(), h});
    }
}

}  // namespace ui
