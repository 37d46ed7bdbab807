/*
 * Runs the photo picker. It fetches the library's albums into BucketData rows, opens one album as
 * a grid of photo records, tracks picks in a PhotoSelection and, after a confirm dialog, hands the
 * picks to the delegate. viewDidLoad builds both views stacked under the title bar and ends by
 * loading albums; showGrid flips which one is visible. loadBuckets resets the album list, photo
 * list, selection and count, so going back from a grid drops its picks. The controller is the data
 * source and delegate of both views and the size delegate of the grid layout.
 */
#include "chatroom/photo/PhotoBucketViewController.h"

#include <cmath>

#include "chatroom/photo/PhotoGridLayout.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "ui/layout/ControlHelper.h"

PhotoBucketViewController::PhotoBucketViewController() = default;

std::shared_ptr<PhotoBucketViewController> PhotoBucketViewController::self() {
    return std::dynamic_pointer_cast<PhotoBucketViewController>(sharedBase());
}

// Fits as many 105-point columns as the width holds, one fewer when it divides exactly, never
// below one. Width 375 gives 3 columns of 125; width 315 divides evenly and gives 2 columns of
// 157.5. Landscape uses one more column, measured across the height.
void PhotoBucketViewController::computeColumns() {
    const auto size = view()->bounds().size;
    const double w = size.width;
    const int n = static_cast<int>(std::floor(w / columnUnit));
    portraitColumnCount = std::fmod(w, columnUnit) == 0 ? n - 1 : n;
    if (portraitColumnCount < 1)
        portraitColumnCount = 1;
    landscapeColumnCount = portraitColumnCount + 1;
    portraitColumnWidth = w / portraitColumnCount;
    landscapeColumnWidth = size.height / landscapeColumnCount;
    // The grid layout reads its own copies of the counts, so they are pushed to it here.
    if (gridLayout_) {
        gridLayout_->portraitColumnCount = portraitColumnCount;
        gridLayout_->landscapeColumnCount = landscapeColumnCount;
    }
}

void PhotoBucketViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(ui::Color::clearColor());
    screenLayout->setBackgroundColor(ui::Color::clearColor());

    gridLayout_ = std::make_shared<PhotoGridLayout>();
    gridLayout_->delegate = std::static_pointer_cast<PinterestStyleViewLayoutDelegate>(me);
    // Runs after gridLayout_ exists, so the counts reach the layout.
    computeColumns();

    titleBar = std::make_shared<PhotoBucketTitleBar>();
    titleBar->parentVC = me;
    screenLayout->addParamsWithHeight(PhotoBucketTitleBar::height)->baseView = titleBar;

    bucketTableView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::grouped);
    bucketTableView->setBackgroundColor(ui::Color::clearColor());
    bucketTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    bucketTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    bucketTableView->registerClass<BucketView>(*DEF_BUCKETVIEW_NAME);
    // The table and the grid take the same place below the title bar; showGrid hides one of them.
    ControlHelper::addParams(*screenLayout, false, false, false, false, matchParentSize, matchParentSize,
                             PhotoBucketTitleBar::height, 0, 0, 0)
        ->baseView = bucketTableView;

    photoGridView = std::make_shared<ui::CollectionView>(ui::Rect{}, gridLayout_);
    photoGridView->setBackgroundColor(ui::Color::clearColor());
    photoGridView->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    photoGridView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
    photoGridView->registerClass<PhotoView>(*DEF_PHOTOVIEW_NAME);
    ControlHelper::addParams(*screenLayout, false, false, false, false, matchParentSize, matchParentSize,
                             PhotoBucketTitleBar::height, 0, 0, 0)
        ->baseView = photoGridView;

    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(photoGridView);
    // Added last, the album table sits above the grid.
    screenLayout->addSubview(bucketTableView);
    loadBuckets();
}

void PhotoBucketViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    view()->setBackgroundColor(ui::Color::whiteColor());
    // An unset isBucket counts as the album list.
    if (isBucket.value_or(true))
        titleBar->confirmButton->setHidden(true);
}

void PhotoBucketViewController::showGrid(bool grid) {
    photoGridView->setHidden(!grid);
    bucketTableView->setHidden(grid);
    titleBar->confirmButton->setHidden(!grid);
}

void PhotoBucketViewController::loadBuckets() {
    bucketList.emplace();
    photoList.emplace();
    selection_ = std::make_shared<PhotoSelection>(startSelectIndex);
    isBucket = true;
    selectedPhotoCount = 0;
    // The image manager is made once and kept across returns to the album list.
    if (!imageManager) {
        imageManager = std::make_shared<ui::CachingImageManager>();
        // Without authorization, the dialog tagged noAccessTag is shown, and any answer to it
        // closes the picker.
        if (ui::PhotoLibrary::authorizationStatus() == ui::PhotoAuthorizationStatus::authorized)
            imageManager->stopCachingImagesForAllAssets();
        else
            CommonDialog::showDialog(self(), self(), std::nullopt,
                                     localizedMessage("ALERT_CANNOT_ACCESS_PHOTOLIBRARY"),
                                     localizedMessage("COMMON_OK"), std::nullopt, noAccessTag);
    }
    auto& library = ui::PhotoLibrary::shared();
    // Smart albums are filtered to images, newest first; the user albums below are fetched with
    // default options.
    const ui::FetchOptions imagesNewestFirst{.mediaType = ui::AssetMediaType::image, .newestFirst = true};
    auto add = [this](const ui::AssetCollection& album, ui::FetchResult<ui::Asset> assets) {
        if (assets.count() == 0)
            return;  // empty albums are not offered
        auto bucket = std::make_shared<BucketData>();
        bucket->type = 0;
        bucket->bucketName = album.localizedTitle;
        bucket->pictureCount = static_cast<std::int64_t>(assets.count());
        bucket->phGroup = std::make_shared<const ui::FetchResult<ui::Asset>>(std::move(assets));
        bucketList->push_back(std::move(bucket));
    };
    for (const auto& album : library.fetchAssetCollections(ui::AssetCollectionType::smartAlbum))
        add(album, library.fetchAssets(album, imagesNewestFirst));
    for (const auto& album : library.fetchTopLevelUserCollections())
        add(album, library.fetchAssets(album));
    // The reload is queued on the main run loop; the weak copy of alive_ skips it if the
    // controller is gone by then.
    ui::RunLoop::main().async([weak = std::weak_ptr<int>(alive_), this] {
        if (weak.expired())
            return;
        bucketTableView->reloadData();
        showGrid(false);
    });
}

void PhotoBucketViewController::selectBucket(std::size_t index) {
    if (!bucketList || index >= bucketList->size())
        return;
    isBucket = false;
    titleBar->confirmButton->setHidden(false);
    // Only the album's count is needed here: the records are made as cells show them.
    selection_ = std::make_shared<PhotoSelection>(startSelectIndex);
    photoList.emplace((*bucketList)[index]->phGroup, selection_);
    selectedPhotoCount = 0;
    photoGridView->reloadData();
    showGrid(true);
}

void PhotoBucketViewController::togglePhoto(std::size_t index) {
    if (!photoList || index >= photoList->size())
        return;
    const auto p = (*photoList)[index];
    const bool checked = p->checked.value_or(false);
    // Picking past the limit: with a limit of 10 and 10 picked, tapping an unpicked photo does
    // nothing. With a limit of 1, the single pick is cleared and the tapped photo takes its place.
    // Unpicking is always allowed.
    if (!checked && selectedPhotoCount >= maximumSelectCount) {
        if (maximumSelectCount != 1)
            return;
        // A single choice moves to the tapped photo.
        selection_->clear();
    }
    if (checked)
        selection_->remove(p);
    else
        selection_->add(p);
    selectedPhotoCount = selection_->count();
    // The whole grid reloads because removing a pick renumbers the later ones.
    photoGridView->reloadData();
}

void PhotoBucketViewController::onConfirm() {
    // With nothing picked, the confirm button does nothing.
    if (selectedPhotoCount == 0)
        return;
    CommonDialog::showDialog(self(), self(), localizedMessage("DIALOGTITLEADDIMAGE"),
                             localizedMessage("DIALOGTEXTADDIMAGE"), localizedMessage("COMMON_CANCEL"),
                             localizedMessage("COMMON_OK"), confirmTag);
}

void PhotoBucketViewController::onDialogResult(int buttonIndex, int tag) {
    if (tag == noAccessTag) {
        dismiss(true);
        return;
    }
    // Only button index 1 of the confirm dialog hands over the picks; any other answer leaves the
    // picker open.
    if (tag != confirmTag || buttonIndex != 1)
        return;
    // Picking order; the numbers are dense.
    const auto chosen = selection_->inOrder();
    // The picker closes whether or not a delegate is still there to receive.
    if (auto receiver = delegate.lock())
        receiver->onSelectedPhotos(chosen);
    dismiss(true);
}

std::vector<ui::KeyCommand> PhotoBucketViewController::keyCommands() {
    // Escape calls onBack on the responder, which is cast to this controller.
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& picker) { static_cast<PhotoBucketViewController&>(picker).onBack(); }}};
}

void PhotoBucketViewController::onBack() {
    // From the album list, or before any state is set, back closes the picker.
    if (isBucket.value_or(true)) {
        dismiss(true);
        return;
    }
    titleBar->confirmButton->setHidden(true);
    // Back from a grid refetches the albums and resets the selection.
    loadBuckets();
}

ui::Size PhotoBucketViewController::sizeForItem(ui::CollectionView&, const ui::IndexPath&) {
    // Square cells a portrait column wide; the grid layout uses only the ratio, so rows come out
    // as tall as the columns are wide.
    return {portraitColumnWidth, portraitColumnWidth};
}

long PhotoBucketViewController::numberOfRowsInSection(ui::TableView&, long) {
    return bucketList ? static_cast<long>(bucketList->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> PhotoBucketViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BucketView>(
        tableView.dequeueReusableCellWithIdentifier(*DEF_BUCKETVIEW_NAME, indexPath));
    // Set before setData, which reads it to request the cover.
    cell->phcImageManager = imageManager;
    // The row lies within bucketList, since numberOfRowsInSection reports its size.
    cell->setData((*bucketList)[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

double PhotoBucketViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return BucketView::height;
}

void PhotoBucketViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    selectBucket(static_cast<std::size_t>(indexPath.row));
}

long PhotoBucketViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return photoList ? static_cast<long>(photoList->size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> PhotoBucketViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<PhotoView>(*DEF_PHOTOVIEW_NAME, indexPath);
    cell->phcImageManager = imageManager;
    cell->parentVC = self();
    cell->setData((*photoList)[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

void PhotoBucketViewController::didSelectItemAtIndexPath(ui::CollectionView&,
                                                         const ui::IndexPath& indexPath) {
    togglePhoto(static_cast<std::size_t>(indexPath.item()));
}
