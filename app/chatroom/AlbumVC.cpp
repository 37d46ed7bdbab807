/*
 * Shows a room's pictures as a grid under its own top bar with a back button and a title. loadView
 * builds the views, viewDidLoad makes this controller the grid's data source and delegate and
 * wires the back button, and viewDidLayoutSubviews puts the bar under the safe area with the grid
 * below it. cellForItemAtIndexPath fills a tile from the thumbnail of files[i] and tags its button
 * with i. A tap calls openAlbum(i), which presents AlbumViewController over the same files at that
 * index.
 */
#include "chatroom/AlbumVC.h"

#include "chatroom/AlbumImageCell.h"
#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatCellSupport.h"
#include "core/AppFunc.h"
#include "core/TopViewController.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "platform/render/Image.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"

void AlbumVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    topView = std::make_shared<ui::View>();
    topView->setBackgroundColor(ui::Color::whiteColor());
    backBtn = std::make_shared<ui::Button>();
    backBtn->setImage(AppFunc::loadBundleImage("navigation_prev.png"), ui::ControlState::normal);
    // The 10-point insets keep the arrow inside the square barHeight button.
    backBtn->setImageEdgeInsets({10, 10, 10, 10});
    backBtn->setBackgroundColor(ui::Color::fromRGB255(38, 137, 232));
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText("사진");
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 17));
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    topView->addSubview(titleLabel);
    topView->addSubview(backBtn);
    imageCV =
        std::make_shared<ui::CollectionView>(ui::Rect{}, std::make_shared<ui::CollectionViewFlowLayout>());
    imageCV->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(imageCV);
    root->addSubview(topView);
}

void AlbumVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupCollectionView();
    std::weak_ptr<AlbumVC> weak = std::dynamic_pointer_cast<AlbumVC>(shared_from_this());
    backBtn->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->closeAlbum();
        },
        ui::ControlEvent::touchUpInside);
    // Escape works like the back button.
    ui::ModalKeys::goesBackOnEscape(backBtn);
}

void AlbumVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // The controller draws its own bar, so the navigation bar is hidden while it shows.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void AlbumVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    // With a top inset of 44 and a width of 390: topView is 390×94, back button (0, 44, 50, 50),
    // title (50, 44, 290, 50), and the grid starts at y 94.
    const double top = windowSafeAreaInsets().top;
    topView->setFrame({0, 0, b.width(), top + barHeight});
    backBtn->setFrame({0, top, barHeight, barHeight});
    titleLabel->setFrame({barHeight, top, b.width() - 2 * barHeight, barHeight});
    imageCV->setFrame({0, top + barHeight, b.width(), b.height() - top - barHeight});
}

void AlbumVC::setupCollectionView() {
    // Needs the controller to be owned by a shared_ptr.
    auto self = std::dynamic_pointer_cast<AlbumVC>(shared_from_this());
    imageCV->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    imageCV->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    imageCV->setContentOffset({0, 0}, true);
    imageCV->registerClass<AlbumImageCell>(cellIdentifier);
    imageCV->setShowsVerticalScrollIndicator(false);
}

// Popped when pushed on a navigation stack, otherwise dismissed without animation.
void AlbumVC::closeAlbum() {
    if (auto nav = navigationController()) {
        nav->popViewController(true);
        return;
    }
    dismiss(false);
}

void AlbumVC::openAlbum(long index) {
    auto pager = std::make_shared<AlbumViewController>();
    pager->startPage = index;
    // currentIdx starts at the tapped picture so the pager's delete acts on it before any swipe.
    pager->currentIdx = index;
    pager->files = files;
    pager->imageType = FileDownLoadManager::destChat;
    present(pager, true);
}

long AlbumVC::numberOfItemsInSection(ui::CollectionView&, long) {
    // One section holds all the files; the section number is ignored.
    return static_cast<long>(files.size());
}

std::optional<ui::Size> AlbumVC::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                        ui::CollectionViewFlowLayout&, const ui::IndexPath&) {
    // A grid 390 wide gives 130×130 tiles; with the header's zero spacing exactly three fill each
    // row.
    const double side = collectionView.frame().width() / 3;
    return ui::Size{side, side};
}

std::optional<ui::Size> AlbumVC::sizeForItemsInSection(ui::CollectionView& collectionView,
                                                       ui::CollectionViewFlowLayout& layout, long section) {
    return sizeForItemAtIndexPath(collectionView, layout, ui::IndexPath{section, 0});
}

std::shared_ptr<ui::CollectionViewCell> AlbumVC::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                        const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<AlbumImageCell>(cellIdentifier, indexPath);
    const long i = indexPath.item();
    // A reused tile keeps nothing of its last picture.
    cell->albumImage->setImage(nullptr);
    cell->imageBtn->removeTarget(nullptr, ui::ControlEvent::touchUpInside);
    // Tag -1 marks a tile with no picture behind it.
    cell->imageBtn->setTag(-1);
    // An out-of-range item gets an empty tile with no action.
    if (i < 0 || i >= static_cast<long>(files.size()))
        return cell;
    const auto& file = files[static_cast<std::size_t>(i)];
    // Null or non-mobile files, and files whose thumbnail fails below, also get an empty, inert
    // tile.
    if (!file || !file->isMobile())
        return cell;
    // Thumbnails are decoded within the chat rows' budget.
    auto picture = ChatCellSupport::thumbnail(file.get());
    if (!picture)
        return cell;
    cell->albumImage->setContentMode(ui::ContentMode::aspectFill);
    cell->albumImage->setImage(picture);
    // The tag carries the item index to the tap handler, which passes sender.tag() to openAlbum.
    cell->imageBtn->setTag(static_cast<int>(i));
    std::weak_ptr<AlbumVC> weak = std::dynamic_pointer_cast<AlbumVC>(shared_from_this());
    cell->imageBtn->addAction(
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->openAlbum(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    return cell;
}
