/*
 * Builds the memo tab: a white root view holding a collection view of memo cards, an empty-state
 * view covering the same area, and a top bar with a title. On each appearance it asks for the
 * first page, but only while no memo has been received yet. When the last card comes into view it
 * queues the next page. onMemoList appends each page, advances current and hasMore, and shows the
 * empty view only when no memo is held. A tab-selection observer lives from appear to disappear
 * and scrolls back to the first card when the memo tab is chosen again; tapping a card pushes its
 * detail.
 */
#include "profile/MemoVC.h"

#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/BaseMainVC.h"
#include "core/ScreenFactory.h"
#include "core/TopViewController.h"
#include "core/_App.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Font.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/NavigationController.h"
#include "profile/memo/MemoDetailVC.h"
#include "profile/memo/MemoItemCell.h"

// Fills tab slot 3 of the screen factory; a later registration for the same slot replaces this
// maker.
void MemoVC::registerFactory() {
    ScreenFactory::shared().tabScreens[3] = [] { return std::make_shared<MemoVC>(); };
}

MemoVC::~MemoVC() {
    // Mirrors the observer added in viewWillAppear, covering a screen destroyed while it is still
    // showing.
    ui::NotificationCenter::defaultCenter().removeObserver(this, "BaseMainVC.selectTab");
}

void MemoVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumInteritemSpacing(cardSpacing);
    layout->setMinimumLineSpacing(cardSpacing);
    // The 20-point left and right insets are the 40 that sizeForItemAtIndexPath subtracts from the
    // width.
    layout->setSectionInset({cardSpacing, 20, cardSpacing, 20});
    cv = std::make_shared<ui::CollectionView>(ui::Rect{}, layout);
    cv->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(cv);

    auto emptyView = std::make_shared<ui::View>();
    auto emptyLabel = std::make_shared<ui::Label>();
    emptyLabel->setText("메모가 없습니다.");
    emptyLabel->setFont(ui::Font::named("Helvetica", 15));
    emptyLabel->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    emptyLabel->setTextAlignment(ui::TextAlignment::center);
    emptyLabel->setFrame({0, 0, 300, 30});
    emptyView->addSubview(emptyLabel);
    // The label is the only subview of empty, which lets viewDidLayoutSubviews reach it through
    // subviews().front().
    empty = emptyView;
    root->addSubview(empty);

    topBar_ = std::make_shared<ui::View>();
    topBar_->setBackgroundColor(ui::Color::whiteColor());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText("메모");
    titleLabel_->setFont(ui::Font::named("Helvetica-Bold", 20));
    topBar_->addSubview(titleLabel_);
    root->addSubview(topBar_);
}

void MemoVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    cv->registerClass<MemoItemCell>(identifier);
    // The collection view takes the controller as data source and delegate through the shared
    // pointer from sharedController.
    auto me = std::dynamic_pointer_cast<MemoVC>(sharedController());
    cv->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    cv->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
}

void MemoVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // requestMemoList does nothing unless the user is logged in, the app is in the foreground,
    // nothing has been received (current is 0) and no request is in flight, so coming back to the
    // tab does not reload the list.
    requestMemoList();
    std::weak_ptr<MemoVC> weak = std::dynamic_pointer_cast<MemoVC>(sharedController());
    // The block holds only a weak pointer, so the notification center does not keep the screen
    // alive.
    ui::NotificationCenter::defaultCenter().addObserver(this, "BaseMainVC.selectTab",
                                                        [weak](const ui::Notification& n) {
                                                            if (auto s = weak.lock())
                                                                s->scrollToTopOnTab(n);
                                                        });
}

void MemoVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    ui::NotificationCenter::defaultCenter().removeObserver(this, "BaseMainVC.selectTab");
}

void MemoVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = windowSafeAreaInsets().top;
    // Example: a safe-area top of 44 gives a bar 94 points tall, and the list starts at y 94 with
    // the rest of the height.
    topBar_->setFrame({0, 0, bounds.width(), top + topBarHeight});
    titleLabel_->setFrame({16, top + 10, bounds.width() - 32, 30});
    const ui::Rect list{0, top + topBarHeight, bounds.width(), bounds.height() - top - topBarHeight};
    cv->setFrame(list);
    empty->setFrame(list);
    if (!empty->subviews().empty())
        empty->subviews().front()->setFrame({0, list.height() / 2 - 40, list.width(), 30});
}

void MemoVC::viewWillTransitionToSize(ui::Size size) {
    BaseVC::viewWillTransitionToSize(size);
    if (!cv)
        return;
    // Card sizes follow the new width once the transition has laid the view out.
    std::weak_ptr<MemoVC> weak = std::dynamic_pointer_cast<MemoVC>(sharedController());
    // Deferred to the main run loop so the reload sees the size the transition has applied.
    ui::RunLoop::main().async([weak] {
        if (auto s = weak.lock(); s && s->cv)
            s->cv->reloadData();
    });
}

void MemoVC::requestMemoList() {
    auto app = AppDelegate::shared();
    auto manager = app ? app->loginManager : nullptr;
    if (!manager || !manager->isLogined() || _App::shared().isBackground || current != 0 || isLoading)
        return;
    isLoading = true;
    std::weak_ptr<MemoVC> weak = std::dynamic_pointer_cast<MemoVC>(sharedController());
    // The first page starts at offset 0 and asks for numOfPage memos.
    std::make_shared<API>()->memoList(0, numOfPage, [weak](const std::shared_ptr<Model>& answer) {
        if (auto s = weak.lock())
            s->onMemoList(answer, true);
    });
}

void MemoVC::requestMoreMemos() {
    if (current == 0 || isLoading || !hasMore)
        return;
    isLoading = true;
    std::weak_ptr<MemoVC> weak = std::dynamic_pointer_cast<MemoVC>(sharedController());
    auto api = std::make_shared<API>();
    // Follow-up pages are asked with the API's animation turned off.
    api->withAnimation = false;
    api->memoList(current, numOfPage, [weak](const std::shared_ptr<Model>& answer) {
        if (auto s = weak.lock())
            s->onMemoList(answer, false);
    });
}

void MemoVC::onMemoList(const std::shared_ptr<Model>& answer, bool firstPage) {
    // Cleared before the type check, so an answer of the wrong type still lets later requests go
    // out.
    isLoading = false;
    auto list = std::dynamic_pointer_cast<RP_MemoList_R>(answer);
    if (!list)
        return;
    const auto page = list->list().value_or(entity::ModelList<RP_MemoItem_R>{});
    if (firstPage)
        memoList.clear();
    memoList.insert(memoList.end(), page.begin(), page.end());
    // current is the count of memos held and the next page's offset. Example: two full pages make
    // 40, so the next request starts at 40; a page of 7 sets hasMore to false and stops further
    // requests.
    current = static_cast<long>(memoList.size());
    hasMore = static_cast<long>(page.size()) >= numOfPage;
    empty->setHidden(!memoList.empty());
    cv->reloadData();
}

void MemoVC::scrollToTopOnTab(const ui::Notification& notification) {
    const auto tab = notification.objectAs<BaseMainVC::Tab>();
    // Needs both the memo tab as the notification's object and at least one card, because the
    // scroll targets item 0.
    if (tab && *tab == BaseMainVC::Tab::memo && !memoList.empty())
        cv->scrollToItemAtIndexPath({0, 0}, ui::CollectionViewScrollPosition::top, false);
}

long MemoVC::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(memoList.size());
}

std::shared_ptr<ui::CollectionViewCell> MemoVC::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<MemoItemCell>(identifier, indexPath);
    // Guards against an index past the list; such a cell is returned without data.
    if (indexPath.item() < static_cast<long>(memoList.size())) {
        cell->data = memoList[static_cast<std::size_t>(indexPath.item())];
        cell->setData();
    }
    // Fires each time the last cell is dequeued; the isLoading and hasMore checks in
    // requestMoreMemos drop the repeats.
    if (indexPath.item() + 1 == static_cast<long>(memoList.size())) {
        // The last card is coming into view: ask for the next page after this pass.
        std::weak_ptr<MemoVC> weak = std::dynamic_pointer_cast<MemoVC>(sharedController());
        ui::RunLoop::main().async([weak] {
            if (auto s = weak.lock())
                s->requestMoreMemos();
        });
    }
    return cell;
}

std::optional<ui::Size> MemoVC::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                       ui::CollectionViewFlowLayout& layout,
                                                       const ui::IndexPath&) {
    // Example: in landscape at width 1024 with spacing 10, the width is 1024 − 40 − 20 = 964, so
    // each card is about 321.3 wide; in portrait one card spans 984.
    double width = collectionView.bounds().width() - 40;
    if (ui::Application::shared()->isPortrait())
        return ui::Size{width, MemoItemCell::height};
    width -= 2 * layout.minimumInteritemSpacing();
    return ui::Size{width / 3, MemoItemCell::height};
}

void MemoVC::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
    if (indexPath.item() < static_cast<long>(memoList.size()))
        openDetail(memoList[static_cast<std::size_t>(indexPath.item())]);
}

void MemoVC::openDetail(const std::shared_ptr<RP_MemoItem_R>& memo) {
    auto detail = std::make_shared<MemoDetailVC>();
    // A memo without an ID opens its detail with an empty string.
    detail->memoID = memo->itemID().value_or("");
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}
