/*
 * Declares the picker controller. It is the data source and delegate of its album table and photo
 * grid, the size delegate of the grid layout and the receiver of its dialogs. isBucket,
 * bucketList, photoList and the private selection together say which view is showing and what is
 * picked; loadBuckets and selectBucket replace them as a set.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chatroom/photo/AlbumPhotos.h"
#include "chatroom/photo/BucketData.h"
#include "chatroom/photo/BucketView.h"
#include "chatroom/photo/PhotoBucketTitleBar.h"
#include "chatroom/photo/PhotoBucketVCDelegate.h"
#include "chatroom/photo/PhotoData.h"
#include "chatroom/photo/PhotoSelection.h"
#include "chatroom/photo/PhotoView.h"
#include "platform/services/CachingImageManager.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegate.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "ui/base/BaseViewController.h"
#include "ui/popup/CommonDialog.h"
#include "ui/views/PinterestStyleViewLayout.h"

// A full-screen picker over the photo library: the albums, then one album's grid, where up to
// `maximumSelectCount` photos are picked in order. After a confirmation the photos go to the
// delegate in picking order and the picker closes.
class PhotoBucketViewController : public BaseViewController,
                                  public CommonDialogDelegate,
                                  public PinterestStyleViewLayoutDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate {
  public:
    using PhotoBucketTitleBar = ::PhotoBucketTitleBar;
    using BucketView = ::BucketView;
    using PhotoView = ::PhotoView;

    // Dialog tags.
    static constexpr int confirmTag = 0;
    // Any answer to the no-access dialog closes the picker, whatever button is pressed.
    static constexpr int noAccessTag = 1;
    // Column width in points that computeColumns divides the view's width by.
    static constexpr double columnUnit = 105;

    PhotoBucketViewController();

    // Reuse identifiers, dereferenced when cells are registered and dequeued.
    std::optional<std::string> DEF_BUCKETVIEW_NAME = "BucketView";
    std::optional<std::string> DEF_PHOTOVIEW_NAME = "PhotoView";
    // Written by computeColumns, which also pushes both counts to the grid layout.
    int portraitColumnCount = 1;
    int landscapeColumnCount = 2;
    double portraitColumnWidth = 0;
    double landscapeColumnWidth = 0;
    std::shared_ptr<ui::CachingImageManager> imageManager;
    std::optional<std::vector<std::shared_ptr<BucketData>>> bucketList;
    // The open album's photos, made as the grid shows them.
    std::optional<AlbumPhotos> photoList;
    std::shared_ptr<ui::TableView> bucketTableView;
    std::shared_ptr<ui::CollectionView> photoGridView;
    // True in the album list, false in a grid; unset is read as the album list.
    std::optional<bool> isBucket;
    // Copied from the selection after each tap; togglePhoto checks it against the limit and
    // onConfirm against zero.
    int selectedPhotoCount = 0;
    // With 1, a tap moves the pick; with more, taps past the limit are ignored.
    int maximumSelectCount = 10;
    // Added to each pick's place: with 5, the first pick carries 6.
    int startSelectIndex = 0;
    std::shared_ptr<PhotoBucketTitleBar> titleBar;
    // Weak: when the receiver is gone, the picks are dropped and the picker still closes.
    std::weak_ptr<PhotoBucketVCDelegate> delegate;

    virtual void loadBuckets();
    virtual void onBack();
    // Escape goes back, as the back button does: from a folder's photos to the folders, then out.
    std::vector<ui::KeyCommand> keyCommands() override;
    virtual void onConfirm();
    // From the view's size; done once, when the screen is built.
    virtual void computeColumns();
    void selectBucket(std::size_t index);
    void togglePhoto(std::size_t index);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void onDialogResult(int buttonIndex, int tag) override;
    ui::Size sizeForItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override { return 0.01; }
    double heightForFooterInSection(ui::TableView& tableView, long section) override { return 0.01; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                  const ui::IndexPath& indexPath) override;

  private:
    // sharedBase() cast to this class, used to hand the controller to its views, cells and
    // dialogs.
    std::shared_ptr<PhotoBucketViewController> self();
    void showGrid(bool grid);
    std::shared_ptr<PinterestStyleViewLayout> gridLayout_;
    // Replaced on every loadBuckets and selectBucket, so picks never outlive the album they were
    // made in.
    std::shared_ptr<PhotoSelection> selection_ = std::make_shared<PhotoSelection>();
    // Queued main-loop work holds a weak copy and does nothing once this is destroyed.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
