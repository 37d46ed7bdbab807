/*
 * Builds the memo detail screen in code, fetches the memo by its ID each time the screen appears,
 * and fills the labels when the answer arrives. loadView creates the views, viewDidLoad wires the
 * back button, the Escape key and a right swipe to one exit path, and viewDidLayoutSubviews places
 * everything below the safe-area top. The callbacks hold the controller weakly, so a screen that
 * has gone away ignores late answers and gestures.
 */
#include "profile/memo/MemoDetailVC.h"

#include "core/API.h"
#include "core/TopViewController.h"
#include "platform/render/Font.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "profile/memo/MemoDateText.h"

void MemoDetailVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    topBar_ = std::make_shared<ui::View>();
    topBar_->setBackgroundColor(ui::Color::whiteColor());
    backButton = std::make_shared<ui::Button>();
    backButton->setTitle(std::string("〈"), ui::ControlState::normal);
    backButton->setTitleColor(ui::Color::blackColor(), ui::ControlState::normal);
    backButton->titleLabel()->setFont(ui::Font::named("Helvetica", 24));
    topBar_->addSubview(backButton);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 18));
    titleLabel->setNumberOfLines(2);
    dateLabel = std::make_shared<ui::Label>();
    dateLabel->setFont(ui::Font::named("Helvetica", 13));
    dateLabel->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    line_ = std::make_shared<ui::View>();
    line_->setBackgroundColor(ui::Color::fromRGB255(221, 221, 221));
    textView = std::make_shared<ui::TextView>();
    textView->setEditable(false);
    textView->setFont(ui::Font::named("Helvetica", 15));
    root->addSubview(titleLabel);
    root->addSubview(dateLabel);
    root->addSubview(line_);
    root->addSubview(textView);
    // Added last, the bar is drawn above every sibling.
    root->addSubview(topBar_);
}

void MemoDetailVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // Captured weakly so the button and swipe closures do not keep the controller alive.
    std::weak_ptr<MemoDetailVC> weak = std::dynamic_pointer_cast<MemoDetailVC>(sharedController());
    backButton->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->onClickBack();
        },
        ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->handleSwipe();
    });
    swipe->setDirection(ui::swipeDirectionRight);
    view()->addGestureRecognizer(swipe);
}

void MemoDetailVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Fresh data is requested on every appearance; whatever was shown before stays until the reply
    // replaces it.
    requestDetail();
}

void MemoDetailVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    // With a 44-point top inset and the 50-point bar, the title starts at 102, the date at 152,
    // the rule at 180 and the text at 189, running to the bottom edge.
    const double top = windowSafeAreaInsets().top;
    const double width = bounds.width() - 40;
    topBar_->setFrame({0, 0, bounds.width(), top + topBarHeight});
    backButton->setFrame({0, top, 50, topBarHeight});
    titleLabel->setFrame({20, top + topBarHeight + 8, width, 48});
    dateLabel->setFrame({20, top + topBarHeight + 58, width, 20});
    line_->setFrame({20, top + topBarHeight + 86, width, 1});
    const double textTop = top + topBarHeight + 95;
    textView->setFrame({16, textTop, bounds.width() - 32, bounds.height() - textTop});
}

void MemoDetailVC::requestDetail() {
    std::weak_ptr<MemoDetailVC> weak = std::dynamic_pointer_cast<MemoDetailVC>(sharedController());
    std::make_shared<API>()->memoDetail(memoID, [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        auto detail = std::dynamic_pointer_cast<RP_MemoDetail_R>(answer);
        // A reply of another model type, or one arriving after the screen is freed, is dropped.
        if (!s || !detail)
            return;
        s->data = detail;
        s->showDetail();
    });
}

void MemoDetailVC::showDetail() {
    if (!data)
        return;
    titleLabel->setText(data->subject().value_or(""));
    dateLabel->setText(memoDateText(data->modDate()));
    textView->setText(data->textContents().value_or(""));
}

// Pops when the screen is on a navigation stack; otherwise it dismisses without animation.
void MemoDetailVC::onClickBack() {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    else
        dismiss(false);
}

void MemoDetailVC::handleSwipe() {
    onClickBack();
}
