// The picker's grid places every photo where the waterfall of equal squares would, for any count,
// while placing only what a rectangle asks for.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "chatroom/photo/PhotoGridLayout.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"

namespace {

// Checks PhotoGridLayout against PinterestStyleViewLayout, the waterfall. One Squares object
// serves as both the data source and the size delegate for each pair, so any difference comes from
// the layouts alone. laidOut builds either layout with a column count, puts it in a collection
// view of the given width and reloads it. itemsIn reduces a rectangle query to the item numbers it
// returns. For each case, content size, every frame, the answer one past the end and four
// rectangles must match.
class Squares : public ui::CollectionViewDataSource, public PinterestStyleViewLayoutDelegate {
  public:
    explicit Squares(long count) : count_(count) {}
    long numberOfItemsInSection(ui::CollectionView&, long) override { return count_; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&,
                                                                   const ui::IndexPath&) override {
        return std::make_shared<ui::CollectionViewCell>();
    }
    ui::Size sizeForItem(ui::CollectionView&, const ui::IndexPath&) override { return {106.5, 106.5}; }

  private:
    long count_;
};

// The view comes back through the reference so the caller keeps it alive next to the returned
// layout while both are queried.
template <class Layout>
std::shared_ptr<Layout> laidOut(const std::shared_ptr<Squares>& squares, double width, int columns,
                                std::shared_ptr<ui::CollectionView>& view) {
    auto layout = std::make_shared<Layout>();
    layout->portraitColumnCount = columns;
    layout->delegate = squares;
    view = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, width, 500}, layout);
    view->setDataSource(squares);
    view->reloadData();
    return layout;
}

// A set, so the order of the returned attributes and any repeats don't count; only item numbers
// are compared.
std::set<long> itemsIn(const ui::CollectionViewLayout& layout, const ui::Rect& rect) {
    std::set<long> items;
    for (const auto& a : layout.layoutAttributesForElementsInRect(rect))
        items.insert(a->indexPath.item());
    return items;
}

TEST(PhotoGridLayoutTest, PlacesEveryPhotoAsTheWaterfallDoes) {
    struct Case {
        long count;
        double width;
        int columns;
    };
    // No photos, one photo, fewer photos than columns, and widths that don't divide evenly, such
    // as 315 over 2 columns giving 157.5 each.
    for (const auto& c : {Case{0, 320, 2}, Case{1, 320, 2}, Case{2, 320, 3}, Case{7, 375, 3},
                          Case{50, 315, 2}, Case{301, 768, 7}}) {
        SCOPED_TRACE(testing::Message() << c.count << " photos, " << c.width << " wide");
        auto squares = std::make_shared<Squares>(c.count);
        std::shared_ptr<ui::CollectionView> gridView;
        std::shared_ptr<ui::CollectionView> waterfallView;
        auto grid = laidOut<PhotoGridLayout>(squares, c.width, c.columns, gridView);
        auto waterfall = laidOut<PinterestStyleViewLayout>(squares, c.width, c.columns, waterfallView);
        EXPECT_EQ(grid->collectionViewContentSize(), waterfall->collectionViewContentSize());
        for (long item = 0; item < c.count; ++item)
            EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, 0))->frame,
                      waterfall->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, 0))->frame)
                << item;
        // Index count is one past the last photo (index 0 when there are none); the grid must give
        // null there.
        EXPECT_FALSE(grid->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(c.count, 0)));
        const double bottom = waterfall->collectionViewContentSize().height;
        // The top screenful, a 1-point strip at mid-height, a 1-point column from 10 above the
        // bottom running past it, and a band from -50 to -10 wholly above the content.
        for (const ui::Rect& rect :
             {ui::Rect{0, 0, c.width, 500}, ui::Rect{0, bottom / 2, c.width, 1},
              ui::Rect{c.width / 2, bottom - 10, 1, 300}, ui::Rect{0, -50, c.width, 40}})
            EXPECT_EQ(itemsIn(*grid, rect), itemsIn(*waterfall, rect));
    }
}

}  // namespace
