/*
 * Declares the album grid controller. It serves as its own collection view data source and
 * flow-layout delegate, and it holds the bar views, the grid and the image messages it shows. Tile
 * sizes come from the grid's width, and spacing is zero between lines and between items, so tiles
 * of a third of the width fill each row exactly.
 */
#pragma once

#include <memory>

#include "entity/CommonAPIModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseVC.h"

class RP_ChatType_Image_R;

// The grid of a room's own pictures, three to a row, from the thumbnails inside the messages; a tap
// opens the pager at that picture.
class AlbumVC : public BaseVC,
                public ui::CollectionViewDataSource,
                public ui::CollectionViewDelegateFlowLayout {
  public:
    // One identifier serves both registration and dequeuing; they must match.
    static constexpr const char* cellIdentifier = "AlbumImageCell";
    // Height of the top bar below the safe area, and the side of the square back button.
    static constexpr double barHeight = 50;

    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::CollectionView> imageCV;
    // The index of a file here is its grid item and its tile button's tag, and the pager gets
    // these files too.
    entity::ModelList<RP_ChatType_Image_R> files;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setupCollectionView();
    void closeAlbum();
    void openAlbum(long index);

    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                   ui::CollectionViewFlowLayout& layout,
                                                   const ui::IndexPath& indexPath) override;
    // Every tile has the size above, so a large album costs no more to lay out than a small one.
    std::optional<ui::Size> sizeForItemsInSection(ui::CollectionView& collectionView,
                                                  ui::CollectionViewFlowLayout& layout,
                                                  long section) override;
    // Zero spacing lets three tiles of width/3 sit side by side without a gap.
    std::optional<double> minimumLineSpacingForSectionAtIndex(ui::CollectionView&,
                                                              ui::CollectionViewFlowLayout&, long) override {
        return 0;
    }
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(ui::CollectionView&,
                                                                   ui::CollectionViewFlowLayout&,
                                                                   long) override {
        return 0;
    }
};
