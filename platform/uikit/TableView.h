#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ListSupport.h"
#include "platform/uikit/ListUpdates.h"
#include "platform/uikit/ReuseQueue.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TableViewHeaderFooterView.h"

namespace ui {

enum class TableViewStyle { plain, grouped };
enum class TableViewScrollPosition { none, top, middle, bottom };
// Accepted for the platform's signatures; every change is applied without animation.
enum class TableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };

// A vertical list of sections of rows. Row heights are summed once per reload (prefix sums), and
// only the rows inside the bounds have cells: a cell that scrolls out goes back to the reuse pool
// of its identifier and comes back for another row. Section headers and footers scroll with the
// rows. Changes (reloads, insertions, deletions, batches) apply at once, without animation.
//
// The data source and the delegate are held weakly. The data is first asked for at the first
// layout pass or query, or at reloadData.
class TableView : public ScrollView {
  public:
    static constexpr double automaticDimension = -1;
    static constexpr double defaultRowHeight = 44;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- sizes (the delegate's answers come first)
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    // Above the first section and below the last; their frames' heights count.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // --- separators
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    // --- reuse
    // T derives from TableViewCell (made with (style, identifier) when it can, else plainly) or from
    // TableViewHeaderFooterView (made with the identifier when it can).
    template <class T>
    void registerClass(const std::string& identifier);
    void registerCellFactory(const std::string& identifier,
                             std::function<std::shared_ptr<TableViewCell>()> factory);
    void registerHeaderFooterFactory(const std::string& identifier,
                                     std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory);
    // A waiting cell, else a new one when the identifier is registered, else none.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Never none: throws std::logic_error when nothing is registered under the identifier.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);
    template <class T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
        return std::dynamic_pointer_cast<T>(dequeueReusableCellWithIdentifier(identifier, indexPath));
    }
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& identifier);

    // --- data
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    // Changes between the two are applied together at the outermost endUpdates.
    void beginUpdates();
    void endUpdates();
    // The completion runs on the main queue afterwards.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

    long numberOfSections();
    long numberOfRowsInSection(long section);

    // --- geometry (content coordinates)
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(long section);
    Rect rectForFooterInSection(long section);
    Rect rectForSection(long section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // Visible rows only.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<View> headerViewForSection(long section) const;
    std::shared_ptr<View> footerViewForSection(long section) const;

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- selection (one row at a time)
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selection_.selected(); }
    // Tells the delegate nothing; none clears the selection.
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Cells made or reused so far wait here; for tests of reuse.
    std::size_t reusableCellCount() const { return cellQueue_.waitingCount(); }

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;
    void trackingDidBegin(Point point) override;
    void trackingDidEndWithTap(Point point) override;
    void trackingDidCancel() override;

  private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        // rows + 1 entries: rowTops[i] is row i's top, the last one the end of the rows.
        std::vector<double> rowTops;
        long rows() const { return static_cast<long>(rowTops.size()) - 1; }
        double bottom() const { return rowTops.back() + footer; }
    };
    enum class Supplement { header, footer };

    void ensureData();
    // Asks the data source for the counts and the delegate for the heights.
    void measure();
    void updateContentSize();
    std::vector<long> rowCounts() const;
    double resolvedHeaderHeight(long section);
    double resolvedFooterHeight(long section);
    // Places the cells, headers and footers of the rows inside the bounds.
    void tile();
    void scrollFirstResponderRowIntoView();
    void tilePass();
    void tileSupplements(Supplement kind, long firstSection, long lastSection);
    // Lets a cell go; into the reuse pool unless `pool` is false.
    void recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell, bool tell,
                 bool pool = true);
    void recycleSupplement(const std::shared_ptr<View>& view);
    // Lets every shown view go; `held` (the pressed cell) is kept out of the reuse pool.
    void dropAllVisible(const TableViewCell* held = nullptr);
    // A cell for `identifier`: the held pressed cell for the row it is held for, else from the pool.
    std::shared_ptr<TableViewCell> takeCell(const std::string& identifier);
    std::optional<std::string> itemAt(const IndexPath& path);
    // The row under the pressed finger when it shows the item pressed.
    std::optional<IndexPath> pressedRowIfSameItem();
    // The finger stays down but presses nothing: nothing in the cell it began on acts on it.
    void cancelPress(TableViewCell& pressedCell);
    // The highlighted row's cell, else a shown cell whose own control or recogniser follows a finger.
    std::shared_ptr<TableViewCell> pressedCell() const;
    void applyUpdates(ListUpdates updates);
    void clampOffset();
    bool isValid(const IndexPath& path) const;
    void configureSeparator(TableViewCell& cell) const;
    void placeTableHeaderAndFooter();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = defaultRowHeight;
    double sectionHeaderHeight_ = automaticDimension;
    double sectionFooterHeight_ = automaticDimension;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
    Color separatorColor_ = Color::fromRGB255(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true;

    ReuseQueue<TableViewCell> cellQueue_;
    ReuseQueue<TableViewHeaderFooterView> supplementQueue_;

    bool loaded_ = false;
    double headerHeight_ = 0;  // of the table header view
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<long, std::shared_ptr<View>> visibleHeaders_;
    std::map<long, std::shared_ptr<View>> visibleFooters_;
    std::optional<IndexPath> firstVisible_;  // to order will-display calls by scroll direction
    ListSelection selection_;
    // The finger that highlighted a row: where it is on the list (off the content offset) and the
    // item it pressed, when the data source tells.
    std::optional<Point> pressedAt_;
    std::optional<std::string> pressedItem_;
    // While a reload places the rows: the pressed cell, given back to the row it is held for.
    struct HeldCell {
        std::shared_ptr<TableViewCell> cell;
        std::optional<IndexPath> row;
    };
    HeldCell held_;
    std::optional<IndexPath> placing_;  // the row whose cell the data source is asked for
    // The item each shown cell was placed for, when the data source tells.
    std::map<const TableViewCell*, std::optional<std::string>> shownItems_;
    int updateDepth_ = 0;
    ListUpdates pending_;
    TilePasses tiling_;
    double measuredWidth_ = -1;
    double laidOutHeight_ = 0;
};

template <class T>
void TableView::registerClass(const std::string& identifier) {
    if constexpr (std::is_base_of_v<TableViewCell, T>) {
        registerCellFactory(identifier, [identifier]() -> std::shared_ptr<TableViewCell> {
            if constexpr (std::is_constructible_v<T, TableViewCellStyle, std::string>) {
                return std::make_shared<T>(TableViewCellStyle::defaultStyle, identifier);
            } else {
                return std::make_shared<T>();
            }
        });
    } else {
        static_assert(std::is_base_of_v<TableViewHeaderFooterView, T>, "a cell or a header-footer view");
        registerHeaderFooterFactory(identifier, [identifier]() -> std::shared_ptr<TableViewHeaderFooterView> {
            if constexpr (std::is_constructible_v<T, std::string>) {
                return std::make_shared<T>(identifier);
            } else {
                return std::make_shared<T>();
            }
        });
    }
}

}  // namespace ui
