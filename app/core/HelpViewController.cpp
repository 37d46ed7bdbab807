/*
 * Builds a help screen: a title bar over a sideways-paging scroll view of pageCount web views,
 * each loading a bundled HTML file, with a page indicator at the bottom. Page geometry comes from
 * the app window, not from this controller's view. pageSize subtracts the title bar and status bar
 * from the window height, and placePages applies that size to the content size and page frames on
 * load and on every layout pass. The controller is its scroll view's delegate, so each scroll
 * moves the indicator through pageAt, and the title bar holds the controller weakly so its back
 * button can dismiss it.
 */
#include "core/HelpViewController.h"

#include <cmath>
#include <string>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/Window.h"
#include "ui/layout/ControlHelper.h"

namespace {

const ui::Color brandColor = ui::Color::fromRGB255(59, 89, 152);

// Returns a zero size while there is no app or window yet, so pages get empty frames until a later
// layout pass finds one.
ui::Size windowPageSize() {
    auto app = AppDelegate::shared();
    if (!app || !app->window)
        return {};
    return HelpViewController::pageSize(app->window->bounds().size, app->window->statusBarHeight());
}

}  // namespace

ui::Size HelpViewController::pageSize(ui::Size windowSize, double statusBarHeight) {
    // A reported height of zero stands for a hidden bar and is replaced by the default. Example: a
    // 320×568 window with a 20-point bar gives a page of 320×498 (568 − 50 − 20).
    const double status = statusBarHeight == 0 ? defaultStatusBarHeight : statusBarHeight;
    return {windowSize.width, windowSize.height - titleHeight - status};
}

int HelpViewController::pageAt(double offset, double width) {
    // Example: offset 480 on a 320-wide view is 1.5, which rounds to page 2. A width of zero or
    // less gives page 0 instead of being divided by.
    return width > 0 ? static_cast<int>(std::round(offset / width)) : 0;
}

// --- title bar

HelpViewController::HelpTitleBar::HelpTitleBar(const ui::Rect& frame) : UIRelativeLayout(frame) {
    setBackgroundColor(brandColor);
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    titleTextView->setText(
        localizedMessage("TEXTEXPANSIONMENUHELPMESSAGE", CommonFunc::getLanguage()).value_or(""));
    addSubview(backButton);
    addSubview(titleTextView);
    backButton->addAction([this](ui::Control&, const ui::Event*) { onBackClick(); },
                          ui::ControlEvent::touchUpInside);
}

void HelpViewController::HelpTitleBar::onBackClick() {
    // A tap after the controller is gone does nothing.
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

// --- page

HelpViewController::HelpView::HelpView(const ui::Rect& frame) : UIRelativeLayout(frame) {
    auto params = addMatchParentParams();
    webView = std::make_shared<ui::WebView>();
    webView->setScalesPageToFit(true);
    webView->scrollView()->setShowsHorizontalScrollIndicator(false);
    webView->scrollView()->setShowsVerticalScrollIndicator(false);
    webView->scrollView()->setDecelerationRate(ui::ScrollView::decelerationRateNormal);
    webView->scrollView()->setBounces(false);
    // A swipe on a page goes to the pages' scroll view, and links are not followed.
    webView->setUserInteractionEnabled(false);
    params->baseView = webView;
    addSubview(webView);
}

// --- screen

void HelpViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<HelpViewController>(shared_from_this());

    auto titleParams = screenLayout->addParamsWithHeight(titleHeight);
    titleBar = std::make_shared<HelpTitleBar>(ui::Rect{});
    titleParams->baseView = titleBar;
    titleBar->parentVC = self;

    auto dotsParams = screenLayout->addParamsWithHeight(20);
    dotsParams->addRule(12);
    dotsParams->bottomMargin = 20;
    pgControl = std::make_shared<CustomPageControl>();
    dotsParams->baseView = pgControl;
    pgControl->setBackgroundColor(ui::Color::clearColor());
    pgControl->setNumberOfPages(pageCount);
    pgControl->setNeedsDisplay();

    // These are initial frames only; placePages and later layout passes recompute them from the
    // window.
    const ui::Size page = windowPageSize();
    auto pagesParams = screenLayout->addMatchParentParams();
    pagesParams->topMargin = titleHeight;
    pageLayout = std::make_shared<ui::ScrollView>();
    pagesParams->baseView = pageLayout;
    pageLayout->setPagingEnabled(true);
    // Makes this controller receive scrollViewDidScroll, which drives the indicator.
    pageLayout->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
    pageLayout->setShowsHorizontalScrollIndicator(false);
    pageLayout->setShowsVerticalScrollIndicator(false);
    pageLayout->setBounces(false);

    const std::string bundle = CommonFunc::getBundleDir();
    for (int i = 0; i < pageCount; ++i) {
        helpViews[i] = std::make_shared<HelpView>(ui::Rect{i * page.width, 0, page.width, page.height});
        // File names count from 1, so index 0 loads help1.html from assets/html in the bundle and
        // index 3 loads help4.html.
        const std::string path = bundle + "/assets/html/help" + std::to_string(i + 1) + ".html";
        helpViews[i]->webView->load(ui::URLRequest(ui::URL::fileURL(path), 60));
    }
    placePages();

    for (const auto& help : helpViews)
        pageLayout->addSubview(help);
    // The indicator is added after the pages' scroll view, so it is drawn above the pages it
    // overlaps.
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(pageLayout);
    screenLayout->addSubview(pgControl);
}

void HelpViewController::placePages() {
    const ui::Size page = windowPageSize();
    // The content width holds all pages side by side, for example 4 × 320 = 1280 points, which
    // paging divides into page-wide stops.
    pageLayout->setContentSize({pageCount * page.width, page.height});
    for (int i = 0; i < pageCount; ++i)
        helpViews[i]->setFrame({i * page.width, 0, page.width, page.height});
}

void HelpViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Each appearance marks the first page on the indicator.
    pgControl->setCurrentPage(0);
    pgControl->setNeedsDisplay();
}

void HelpViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // The scroll view exists only after viewDidLoad; until then there is nothing to place.
    if (pageLayout)
        placePages();
}

void HelpViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    pgControl->setCurrentPage(pageAt(scrollView.contentOffset().x, scrollView.bounds().width()));
    pgControl->setNeedsDisplay();
}
