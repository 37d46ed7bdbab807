/*
 * Builds the position chooser over a dimmed backdrop: a titled white card with a close button, a
 * sideways-paging scroll view holding one PositionView per main post, a dot indicator and a
 * sign-in button. setPositions feeds the pages, scrolling keeps the dots on the page nearest the
 * offset, and the sign-in button hands that page's main post to parentVC before the chooser
 * removes itself. While on a window it registers with ModalKeys so Escape and Return reach it. It
 * must be created through make, because wiring its controls and scroll delegate needs the object
 * already held by a shared_ptr.
 */
#include "signin/SelectPositionView.h"

#include <cmath>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Window.h"
#include "signin/PositionView.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/CustomPageControl.h"

namespace {

// The title band, the current dot and the sign-in button share this colour.
const ui::Color brand = ui::Color::fromRGB255(59, 89, 152);

// Without an app or a window the pages are sized for 320 by 480.
ui::Size positionWindowSize() {
    auto app = AppDelegate::shared();
    return app && app->window ? app->window->bounds().size : ui::Size{320, 480};
}

// The bundle's current-page dot is white, made for dark bands; on the chooser's white band it is
// drawn in the control's current-page colour, in the shape of that dot.
class PositionPageControl : public CustomPageControl {
  public:
    void draw(ui::Canvas& canvas, const ui::Rect& rect) override {
        CustomPageControl::draw(canvas, rect);
        auto selected = AppFunc::loadBundleImage("paging_sel.png");
        // Nothing extra is drawn when the image is missing or the control hides a lone page, so
        // the recoloured dot never appears where no dots are shown.
        if (!selected || (hidesForSinglePage() && numberOfPages() == 1))
            return;
        const auto frames = dotFrames(rect, selected->size());
        // Guards the index against a page count smaller than the current page.
        if (currentPage() >= static_cast<int>(frames.size()))
            return;
        const auto& frame = frames[static_cast<std::size_t>(currentPage())];
        // The frame is filled with the tint in a layer that the dot image then masks, so only the
        // dot's shape keeps the colour.
        canvas.beginLayer();
        canvas.setFillColor(currentPageIndicatorTintColor());
        canvas.fillRect(frame);
        canvas.endLayerMasked(*selected, frame);
    }
};

}  // namespace

std::shared_ptr<SelectPositionView> SelectPositionView::make() {
    auto view = std::make_shared<SelectPositionView>();
    // build runs here rather than in the constructor: it uses shared_from_this and weak_from_this,
    // which need the shared_ptr made on the line above.
    view->build();
    return view;
}

void SelectPositionView::build() {
    // Black at about half opacity (127/255) dims the sign-in form underneath.
    setBackgroundColor(ui::Color::fromRGB255(0, 0, 0, 127.0 / 255));
    backView = std::make_shared<ui::View>();
    backView->setBackgroundColor(ui::Color::whiteColor());
    backView->setUserInteractionEnabled(false);
    ControlHelper::addParams(*this, false, false, false, false, -1, -1, 80, 30, 30, 80)->baseView = backView;
    addSubview(backView);
    titleBackView = std::make_shared<ui::View>();
    titleBackView->setBackgroundColor(brand);
    titleBackView->setUserInteractionEnabled(false);
    ControlHelper::addParams(*this, false, false, false, false, -1, 50, 80, 30, 30, 0)->baseView =
        titleBackView;
    addSubview(titleBackView);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, -1, 30, 90, 40, 40, 0, 15);
    titleTextView->setText(localizedMessage("TEXTPOSITIONLOGINTITLE"));
    addSubview(titleTextView);
    closeButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_clear.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 80, 0, 30, 0, 15, std::nullopt);
    closeButton->setImageEdgeInsets({10, 10, 10, 10});
    // The target is held weakly, so the button does not keep a removed chooser alive.
    closeButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onCloseThis(); },
        ui::ControlEvent::touchUpInside);
    addSubview(closeButton);
    pageLayout = std::make_shared<ui::ScrollView>();
    auto pageParams = addMatchParentParams();
    pageParams->baseView = pageLayout;
    // The page view fills the card between the title area above and the dots and button below, 30
    // in from each side like the card.
    pageParams->topMargin = 130;
    pageParams->bottomMargin = 150;
    pageParams->leftMargin = 30;
    pageParams->rightMargin = 30;
    // The chooser is its own scroll delegate, so each scroll reaches scrollViewDidScroll and moves
    // the dots.
    pageLayout->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    pageLayout->setBounces(false);
    // Paging stops each swipe on a whole page, which currentPage then rounds to.
    pageLayout->setPagingEnabled(true);
    pageLayout->setShowsHorizontalScrollIndicator(false);
    pageLayout->setShowsVerticalScrollIndicator(false);
    addSubview(pageLayout);
    pageDot = std::make_shared<PositionPageControl>();
    pageDot->setBackgroundColor(ui::Color::whiteColor());
    pageDot->setCurrentPageIndicatorTintColor(brand);
    ControlHelper::addParams(*this, false, true, true, false, -1, 20, 0, 30, 30, 130)->baseView = pageDot;
    addSubview(pageDot);
    loginButton = ControlHelper::createButton(*this, false, true, true, false, false, ui::Color::whiteColor(),
                                              std::nullopt, nullptr, nullptr, nullptr, nullptr, 100, 35, 0, 0,
                                              0, 90, 15, localizedMessage("TEXTLOGINBUTTONTITLE"));
    loginButton->setBackgroundColor(brand);
    loginButton->layer().cornerRadius = 0;
    loginButton->addTarget(
        weak_from_this(), [this](ui::Control&, const ui::Event*) { onPositionLoginClick(); },
        ui::ControlEvent::touchUpInside);
    addSubview(loginButton);
}

void SelectPositionView::setPositions(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) {
    // Two passes: every main page exists before any additional post is matched, so an additional
    // post listed before its master still finds its page. A post is main when its masterUserId is
    // missing or empty; null entries are skipped.
    for (const auto& position : positions)
        if (position && position->masterUserId().value_or("").empty())
            addMainPosition(position);
    for (const auto& position : positions)
        if (position && !position->masterUserId().value_or("").empty())
            addSubPosition(position);
}

void SelectPositionView::addMainPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    const ui::Size window = positionWindowSize();
    // The page width matches the page view's two 30-point side margins. Example: a 320 by 480
    // window gives pages 260 by 180, the third page at x 520 and a content width of 780.
    const double width = window.width - 60;
    const double height = window.height - 300;
    auto page = std::make_shared<PositionView>(
        ui::Rect{width * static_cast<double>(arrPage.size()), 0, width, height});
    page->setPosition(position);
    arrPage.push_back(page);
    pageLayout->addSubview(page);
    pageLayout->setContentSize({width * static_cast<double>(arrPage.size()), height});
    pageDot->setNumberOfPages(static_cast<int>(arrPage.size()));
    pageDot->setNeedsDisplay();
}

void SelectPositionView::addSubPosition(const std::shared_ptr<RP_Login_AdditionalPosition_R>& position) {
    const auto master = position->masterUserId();
    // An additional post whose master has no page is shown nowhere; one whose master id matches
    // several pages is added to each.
    for (const auto& page : arrPage)
        if (page->LAP && master && page->LAP->userId() == master)
            page->addSubPosition(position);
}

int SelectPositionView::currentPage() const {
    const double width = pageLayout->frame().width();
    // A page view not yet laid out reports page 0.
    if (width <= 0)
        return 0;
    // Rounds to the nearest page: with width 260, an offset of 380 gives 1.46, page 1, and 390
    // gives 1.5, rounded away from zero to page 2.
    return static_cast<int>(std::lround(pageLayout->contentOffset().x / width));
}

void SelectPositionView::scrollViewDidScroll(ui::ScrollView&) {
    // Runs on every scroll step, so the dots follow the drag, not only the settled page.
    pageDot->setCurrentPage(currentPage());
    pageDot->setNeedsDisplay();
}

std::shared_ptr<RP_Login_AdditionalPosition_R> SelectPositionView::selectedPosition() const {
    const int page = currentPage();
    // Covers an empty chooser and an offset past the last page.
    if (page < 0 || page >= static_cast<int>(arrPage.size()))
        return nullptr;
    return arrPage[static_cast<std::size_t>(page)]->LAP;
}

void SelectPositionView::onPositionLoginClick() {
    // Without a page there is no post to sign in as: the chooser stays.
    auto position = selectedPosition();
    if (!position)
        return;
    // If the sign-in screen is gone the post is dropped, but the chooser still closes.
    if (auto parent = parentVC.lock())
        parent->loginWithPosition(*position);
    removeLater();
}

void SelectPositionView::onCloseThis() {
    removeLater();
}

void SelectPositionView::didMoveToWindow() {
    UIRelativeLayout::didMoveToWindow();
    // Leaving the window hands the keys back; arriving registers the chooser as the key-holding
    // layer.
    if (!window()) {
        ui::ModalKeys::layerDidDisappear(*this);
        return;
    }
    auto self = std::static_pointer_cast<SelectPositionView>(shared_from_this());
    ui::ModalKeys::layerDidAppear(self, self);
}

std::vector<ui::KeyCommand> SelectPositionView::keyCommands() {
    // Each static_cast relies on the responder passed in being this chooser, the one whose
    // keyCommands supplied the command.
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& chooser) { static_cast<SelectPositionView&>(chooser).onCloseThis(); }},
            {ui::keyInputReturn, ui::keyModifierNone, [](ui::Responder& chooser) {
                 static_cast<SelectPositionView&>(chooser).onPositionLoginClick();
             }}};
}

// Removal is deferred to the main run loop, so the handler that asked for it finishes before the
// view leaves its superview; the weak pointer lets an already released chooser skip the call.
void SelectPositionView::removeLater() {
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
    ui::RunLoop::main().async([weak] {
        if (auto self = weak.lock())
            self->removeFromSuperview();
    });
}
