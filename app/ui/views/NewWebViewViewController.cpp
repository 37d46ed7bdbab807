/*
 * Builds a blue title bar over a web view, placed by screenLayout's relative parameters, and on
 * each appearance loads startURL and shows titleStr. The back button and Escape dismiss the
 * controller through the bar's weak parentVC, which only viewWillAppear sets.
 */
#include "ui/views/NewWebViewViewController.h"

#include "core/AppFunc.h"
#include "ui/layout/ControlHelper.h"

NewWebViewViewController::TopBarLayout::TopBarLayout() : TopBarLayout(ui::Rect{}) {}

NewWebViewViewController::TopBarLayout::TopBarLayout(const ui::Rect& frame) : UIRelativeLayout(frame) {
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    // Draws the arrow 10 points inside each edge of the button.
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    addSubview(backButton);
    addSubview(titleTextView);
    // The bar lives as long as its controller's view; it is its own button's target.
    auto* raw = this;
    // A shared capture would make the bar own itself through its button's action.
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
}

std::vector<ui::KeyCommand> NewWebViewViewController::keyCommands() {
    // The bar is captured when the commands are built; a null bar leaves Escape doing nothing.
    return {{ui::keyInputEscape, ui::keyModifierNone, [bar = topBarLayout](ui::Responder&) {
                 if (bar)
                     bar->onBackClick();
             }}};
}

void NewWebViewViewController::TopBarLayout::onBackClick() {
    // Before the first appearance, or once the controller is gone, the press does nothing.
    if (auto parent = parentVC.lock()) {
        parent->dismiss(true);
    }
}

NewWebViewViewController::NewWebViewViewController() {
    screenLayout->setBackgroundColor(ui::Color::whiteColor());
    auto barParams = screenLayout->addParamsWithHeight(barHeight);
    barParams->addRule(alignParentTop);
    topBarLayout = std::make_shared<TopBarLayout>();
    barParams->baseView = topBarLayout;
    // Same RGB as palette::accent.
    topBarLayout->setBackgroundColor(ui::Color::fromRGB255(38, 137, 232));

    auto pageParams = screenLayout->addMatchParentParams();
    // The web view fills the rest, starting right below the bar of barHeight.
    pageParams->topMargin = barHeight;
    webView = std::make_shared<ui::WebView>();
    pageParams->baseView = webView;
    webView->setScalesPageToFit(true);
    webView->scrollView()->setShowsVerticalScrollIndicator(false);
    webView->scrollView()->setShowsHorizontalScrollIndicator(false);
    webView->scrollView()->setDecelerationRate(ui::ScrollView::decelerationRateNormal);

    screenLayout->addSubview(topBarLayout);
    screenLayout->addSubview(webView);
}

void NewWebViewViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    topBarLayout->parentVC = std::static_pointer_cast<NewWebViewViewController>(sharedController());
    // Reloaded on every appearance, so coming back restarts the page; without startURL the web
    // view keeps what it had.
    if (startURL) {
        webView->load(ui::URLRequest(*startURL, loadTimeout));
    }
    // A missing title shows as empty text.
    topBarLayout->titleTextView->setText(titleStr.value_or(""));
}
