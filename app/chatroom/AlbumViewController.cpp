/*
 * Runs the full-screen picture pager over files: a horizontal PageViewController between a top bar
 * with a back button and a bottom bar with a delete button, placed by screenLayout's relative
 * params. viewWillAppear builds the start page and begins its download. The data source builds and
 * loads each neighbour page on demand, and didFinishAnimating records currentIdx. Each page's
 * answer reaches pageAnswered, which decides whether delete shows. The bars reach the pager
 * through weak parentVC pointers set in viewDidLoad, so they do nothing once it is gone.
 */
#include "chatroom/AlbumViewController.h"

#include "chatroom/AlbumUnitViewController.h"
#include "core/AppFunc.h"
#include "core/TopViewController.h"
#include "core/_Server.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/foundation/Log.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"

namespace {

// Makes an image button, aligned left or right, and adds it to the bar.
std::shared_ptr<ui::Button> barButton(UIRelativeLayout& bar, bool alignRight, const std::string& image) {
    auto button = ControlHelper::createButton(bar, false, false, false, alignRight, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage(image), nullptr, nullptr,
                                              nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    button->setImageEdgeInsets({10, 10, 10, 10});
    bar.addSubview(button);
    return button;
}

}  // namespace

AlbumViewController::TopBarLayout::TopBarLayout() : UIRelativeLayout(ui::Rect{}) {
    backButton = barButton(*this, false, "navigation_prev.png");
    // The bar lives as long as its pager's view; it is its own button's target.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
}

// The pager closes animated.
void AlbumViewController::TopBarLayout::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

AlbumViewController::BottomBarLayout::BottomBarLayout() : UIRelativeLayout(ui::Rect{}) {
    deleteButton = barButton(*this, true, "navigation_delete.png");
    auto* raw = this;
    deleteButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onDeleteClick(); },
                            ui::ControlEvent::touchUpInside);
}

void AlbumViewController::BottomBarLayout::onDeleteClick() {
    deleteCurrentImage();
}

// A currentIdx outside files leaves everything as it is.
void AlbumViewController::BottomBarLayout::deleteCurrentImage() {
    auto pager = parentVC.lock();
    if (!pager || pager->currentIdx < 0 || pager->currentIdx >= static_cast<long>(pager->count()))
        return;
    // A fresh page replaces the shown one. It asks for the cached copy to be removed and shows the
    // expired picture at once; the entry stays in files.
    auto page = pager->albumUnitVCForPageIndex(pager->currentIdx);
    page->parentVC = pager;
    page->removeCachedImage((*pager->files)[static_cast<std::size_t>(pager->currentIdx)]);
    page->showExpiredImage();
    pager->pageViewController->setViewControllers({page}, ui::PageNavigationDirection::forward, false);
}

AlbumViewController::AlbumViewController() {
    screenLayout->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 1));
    pageViewController = std::make_shared<ui::PageViewController>(ui::PageTransitionStyle::scroll,
                                                                  ui::PageNavigationOrientation::horizontal);
    const ui::EdgeInsets safe = windowSafeAreaInsets();
    // Both bars are barHeight tall and pinned to the top and bottom of screenLayout.
    auto top = screenLayout->addParamsWithHeight(barHeight);
    top->addRule(alignParentTop);
    // The safe-area margins apply only when _Server::shared().isNew is set.
    if (_Server::shared().isNew)
        top->topMargin = safe.top;
    topBarLayout = std::make_shared<TopBarLayout>();
    top->baseView = topBarLayout;
    auto bottom = screenLayout->addParamsWithHeight(barHeight);
    bottom->addRule(alignParentBottom);
    if (_Server::shared().isNew) {
        bottom->rightMargin = 10;
        bottom->bottomMargin = safe.bottom + 10;
    }
    bottomBarLayout = std::make_shared<BottomBarLayout>();
    bottom->baseView = bottomBarLayout;
}

std::shared_ptr<AlbumViewController> AlbumViewController::self() {
    return std::dynamic_pointer_cast<AlbumViewController>(shared_from_this());
}

void AlbumViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 1));
    // Pages are supplied and tracked by this controller; self() needs shared ownership.
    pageViewController->setDataSource(std::static_pointer_cast<ui::PageViewControllerDataSource>(self()));
    pageViewController->setDelegate(std::static_pointer_cast<ui::PageViewControllerDelegate>(self()));
    addChild(pageViewController);
    screenLayout->addSubview(pageViewController->view());
    screenLayout->addSubview(topBarLayout);
    screenLayout->addSubview(bottomBarLayout);
    // Called after the child's view is in place, completing the child-controller sequence begun
    // with addChild.
    pageViewController->didMoveToParent(this);
    topBarLayout->parentVC = self();
    bottomBarLayout->parentVC = self();
}

void AlbumViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    pageViewController->view()->setFrame(screenLayout->bounds());
}

std::vector<ui::KeyCommand> AlbumViewController::keyCommands() {
    // Escape runs the same back action; the lambda holds the bar itself.
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [bar = topBarLayout](ui::Responder&) { bar->onBackClick(); }}};
}

void AlbumViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // With no files the delete button stays hidden; otherwise it shows until the start page
    // answers.
    bottomBarLayout->deleteButton->setHidden(count() == 0);
    const long start = startPage.value_or(0);
    auto page = albumUnitVCForPageIndex(start);
    page->parentVC = self();
    currentIdx = start;
    // With 3 files and startPage 1, page 1 loads files[1]. With no files, or a start outside the
    // list, a toast shows and an empty page is placed.
    if (count() > 0 && start >= 0 && start < static_cast<long>(count()))
        page->loadImage((*files)[static_cast<std::size_t>(start)], imageType.value_or(0), msgId);
    else
        showToast(noPicturesText, ui::Color::fromWhite(0, 0.8), ui::Color::whiteColor(), 2.5f);
    pageViewController->setViewControllers({page}, ui::PageNavigationDirection::forward, false);
}

std::shared_ptr<AlbumUnitViewController> AlbumViewController::albumUnitVCForPageIndex(long index) {
    ui::log("albumUnitVCForPageIndex idx : " + std::to_string(index));
    // Negative indices become page 0. Each call makes a new page, so swiping back and forth
    // downloads again.
    return std::make_shared<AlbumUnitViewController>(static_cast<std::size_t>(std::max(0L, index)));
}

// Callers keep index inside files; there is no check here.
std::shared_ptr<AlbumUnitViewController> AlbumViewController::loadedPage(long index) {
    auto page = albumUnitVCForPageIndex(index);
    page->parentVC = self();
    page->loadImage((*files)[static_cast<std::size_t>(index)], imageType.value_or(0), msgId);
    return page;
}

std::shared_ptr<ui::ViewController> AlbumViewController::viewControllerBeforeViewController(
    ui::PageViewController&, ui::ViewController& controller) {
    auto* page = dynamic_cast<AlbumUnitViewController*>(&controller);
    // Page 0 has no predecessor; page 2 yields page 1, already loading.
    if (count() == 0 || !page || page->pageIndex.value_or(0) == 0)
        return nullptr;
    return loadedPage(static_cast<long>(*page->pageIndex) - 1);
}

std::shared_ptr<ui::ViewController> AlbumViewController::viewControllerAfterViewController(
    ui::PageViewController&, ui::ViewController& controller) {
    auto* page = dynamic_cast<AlbumUnitViewController*>(&controller);
    // With 3 files, page 2 is the last and has no successor.
    if (count() == 0 || !page || page->pageIndex.value_or(0) + 1 >= count())
        return nullptr;
    return loadedPage(static_cast<long>(*page->pageIndex) + 1);
}

void AlbumViewController::didFinishAnimating(ui::PageViewController& pager, bool,
                                             const std::vector<std::shared_ptr<ui::ViewController>>&,
                                             bool completed) {
    // An interrupted swipe leaves currentIdx and the delete button as they were.
    if (!completed || pager.viewControllers().empty())
        return;
    auto page = std::dynamic_pointer_cast<AlbumUnitViewController>(pager.viewControllers().front());
    if (!page || !page->pageIndex)
        return;
    currentIdx = static_cast<long>(*page->pageIndex);
    // The page now on screen decides the delete button, whatever a neighbour answered before.
    bottomBarLayout->deleteButton->setHidden(!page->showsPicture);
}

void AlbumViewController::pageAnswered(AlbumUnitViewController& page) {
    const auto& shown = pageViewController->viewControllers();
    // Answers from pages built for neighbours but not shown are ignored.
    if (shown.empty() || shown.front().get() != &page)
        return;
    bottomBarLayout->deleteButton->setHidden(!page.showsPicture);
}
