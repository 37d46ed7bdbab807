#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/uikit/CollectionReusableView.h"
#include "platform/uikit/CollectionViewCell.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegate.h"
#include "platform/uikit/CollectionViewLayout.h"
#include "platform/uikit/ListSupport.h"
#include "platform/uikit/ListUpdates.h"
#include "platform/uikit/ReuseQueue.h"
#include "platform/uikit/ScrollView.h"

namespace ui {

// Bits; one vertical and one horizontal position may be combined.
enum class CollectionViewScrollPosition : unsigned {
    none = 0,
    top = 1,
    centeredVertically = 2,
    bottom = 4,
    left = 8,
    centeredHorizontally = 16,
    right = 32,
};

constexpr CollectionViewScrollPosition operator|(CollectionViewScrollPosition a,
                                                 CollectionViewScrollPosition b) {
    return static_cast<CollectionViewScrollPosition>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Items placed by a layout object. Only the elements whose frames meet the bounds have views: the
// rest wait in the reuse pools of their identifiers. Changes apply at once, without animation.
// The data source and delegate are held weakly; the layout strongly.
class CollectionView : public ScrollView {
  public:
    static const std::string elementKindSectionHeader;
    static const std::string elementKindSectionFooter;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // --- reuse
    // T derives from CollectionViewCell; made plainly (its frame comes from the layout).
    template <class T>
    void registerClass(const std::string& identifier) {
        static_assert(std::is_base_of_v<CollectionViewCell, T>);
        registerCellFactory(identifier, [] { return std::make_shared<T>(); });
    }
    // T derives from CollectionReusableView: a supplementary view of the kind.
    template <class T>
    void registerClass(const std::string& kind, const std::string& identifier) {
        static_assert(std::is_base_of_v<CollectionReusableView, T>);
        registerSupplementaryFactory(kind, identifier, [] { return std::make_shared<T>(); });
    }
    void registerCellFactory(const std::string& identifier,
                             std::function<std::shared_ptr<CollectionViewCell>()> factory);
    void registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
                                      std::function<std::shared_ptr<CollectionReusableView>()> factory);
    // Throw std::logic_error when nothing is registered under the identifier.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               const IndexPath& indexPath);
    template <class T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
        return std::dynamic_pointer_cast<T>(dequeueReusableCellWithReuseIdentifier(identifier, indexPath));
    }
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(
        const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

    // --- data
    void reloadData();
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);
    void reloadSections(const std::vector<long>& sections);
    // The changes made inside `updates` apply together; the completion runs on the main queue.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

    long numberOfSections();
    long numberOfItemsInSection(long section);

    // --- elements
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    // Visible items only.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                            const IndexPath& indexPath) const;

    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                 bool animated);

    // --- selection (one item at a time)
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // Tells the delegate nothing.
    void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                               CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    std::size_t reusableCellCount() const { return cellQueue_.waitingCount(); }

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;
    void trackingDidBegin(Point point) override;
    void trackingDidEndWithTap(Point point) override;
    void trackingDidCancel() override;

  private:
    friend class CollectionViewLayout;
    // Category, kind (empty for cells), index path.
    using Key = std::tuple<int, std::string, IndexPath>;

    void ensureData();
    void countItems();
    void ensureLayout();
    void tile();
    void tilePass();
    // Lets a view go; a cell into the reuse pool unless `pool` is false.
    void recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view, bool pool = true);
    // Lets every shown view go; `held` (the pressed cell) is kept out of the reuse pool.
    void dropAllVisible(const CollectionViewCell* held = nullptr);
    std::optional<std::string> itemAt(const IndexPath& path);
    // The item under the pressed finger when it is the item pressed.
    std::optional<IndexPath> pressedItemIfSame();
    // The finger stays down but presses nothing: nothing in the cell it began on acts on it.
    void cancelPress(CollectionViewCell& pressedCell);
    void applyUpdates(ListUpdates updates);
    void clampOffset();
    bool isValid(const IndexPath& path) const;
    void batch(const std::function<void(ListUpdates&)>& change);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    ReuseQueue<CollectionViewCell> cellQueue_;
    std::map<std::string, ReuseQueue<CollectionReusableView>> supplementQueues_;  // by kind

    bool loaded_ = false;
    bool layoutValid_ = false;
    std::vector<long> counts_;
    Rect tiledBounds_;
    std::map<Key, std::shared_ptr<CollectionReusableView>> visible_;
    std::optional<IndexPath> firstVisible_;
    ListSelection selection_;
    bool allowsSelection_ = true;
    // The finger that highlighted an item: where it is on the view (off the content offset) and the
    // item it pressed, when the data source tells.
    std::optional<Point> pressedAt_;
    std::optional<std::string> pressedItem_;
    // While a reload places the items: the pressed cell, given back to the item it is held for.
    struct HeldCell {
        std::shared_ptr<CollectionViewCell> cell;
        std::optional<IndexPath> item;
    };
    HeldCell held_;
    std::optional<IndexPath> placing_;  // the item whose cell the data source is asked for
    int updateDepth_ = 0;
    ListUpdates pending_;
    TilePasses tiling_;
};

}  // namespace ui
