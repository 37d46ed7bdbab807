/*
 * Builds and runs a bottom sheet. Rows are collected in actionButtons. The panel is built once, on
 * the first viewWillAppear: a base layout starts at hiddenFrame and holds a body (title bar over a
 * scrolled list of rows) and a separate Cancel row, then it animates to shownFrame while the
 * background darkens. Row taps, the Cancel row and Escape all end in dismissReporting. That method
 * runs only once: it slides the panel back to hiddenFrame, dismisses the sheet, and only then
 * reports the code to the delegate.
 */
#include "ui/popup/CommonActionSheetViewController.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/Window.h"
#include "ui/layout/ControlHelper.h"

namespace {

const ui::Color titleColour = ui::Color::fromRGB255(59, 89, 152);

}  // namespace

// --- one row

CommonActionSheetViewController::ActionButton::ActionButton() : ActionButton(ui::Rect{}) {}

// The full-size button is the row's touch target and background. Its tag starts as the layout's
// own tag until setData gives it the action code.
CommonActionSheetViewController::ActionButton::ActionButton(const ui::Rect& frame) : UIRelativeLayout(frame) {
    // Opaque: the screen behind the sheet must not show through its rows.
    backButton = ControlHelper::createButton(
        *this, false, false, false, false, false, std::nullopt, std::nullopt, nullptr, nullptr,
        ui::Image::filled(ui::Color::fromRGB255(250, 250, 250)), ui::Image::filled(ui::Color::whiteColor()),
        matchParentSize, matchParentSize, 0, 0, 0, 1, 14, std::nullopt);
    // Rows stay square; the rounded corners come from clipping the body and the Cancel row.
    backButton->layer().cornerRadius = 0;
    backButton->setTag(tag());

    titleImageView = std::make_shared<ui::ImageView>();
    // The icon view is placed by the relative pass through the returned params, with a fixed 32 by
    // 32 size.
    ControlHelper::addParams(*this, false, false, false, false, 32, 32, 9, 9, 0, 0)->baseView =
        titleImageView;

    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, matchParentSize, 0, 15, 15, 1, 15);
    // The icon and text ignore touches, so a tap anywhere on the row reaches backButton beneath
    // them.
    titleTextView->setUserInteractionEnabled(false);
    titleImageView->setUserInteractionEnabled(false);

    // The order of addition is the z-order: the button goes first so the icon and text draw over
    // it.
    addSubview(backButton);
    addSubview(titleImageView);
    addSubview(titleTextView);
}

void CommonActionSheetViewController::ActionButton::setData(const std::shared_ptr<ui::Image>& image,
                                                            const std::optional<std::string>& title,
                                                            int code) {
    backButton->setTag(code);
    // The params can be missing; then only the visibility, alignment and text change, and the
    // margin stays as it was.
    auto params = findLayoutParams(this, titleTextView.get());
    // With an icon, the text starts 50 in, beside it, and is left-aligned. Without one, it takes a
    // 15 margin and is centred.
    if (image) {
        titleImageView->setHidden(false);
        titleImageView->setImage(image);
        if (params) {
            params->leftMargin = 50;
        }
        titleTextView->setTextAlignment(ui::TextAlignment::left);
    } else {
        titleImageView->setHidden(true);
        if (params) {
            params->leftMargin = 15;
        }
        titleTextView->setTextAlignment(ui::TextAlignment::center);
    }
    // A missing title shows as empty text.
    titleTextView->setText(title.value_or(""));
    // The new margin only takes effect at the next relative pass, so a layout is requested.
    setNeedsLayout();
}

// --- the sheet

CommonActionSheetViewController::CommonActionSheetViewController() : actionButtons(std::in_place) {}

void CommonActionSheetViewController::show(const std::shared_ptr<ui::ViewController>& presenter,
                                           const std::shared_ptr<CommonActionSheetViewController>& sheet) {
    // A given presenter shows the sheet directly. Otherwise the sheet goes on whatever the root
    // presents, or on the root; only one level is checked. With no window or root the sheet is not
    // shown, and no code is ever reported.
    if (presenter) {
        presenter->present(sheet, false);
        return;
    }
    auto window = AppDelegate::sharedWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) {
        return;
    }
    auto presented = root->presentedViewController();
    (presented ? presented : root)->present(sheet, false);
}

// Rows must be added before the sheet first appears, since buildPanel reads actionButtons only
// once.
void CommonActionSheetViewController::addActionButton(const std::shared_ptr<ui::Image>& image,
                                                      const std::optional<std::string>& title, int code) {
    // The row's frame is empty here; buildPanel gives it its place in the list.
    auto row = std::make_shared<ActionButton>(ui::Rect{});
    row->setData(image, title, code);
    actionButtons->push_back(row);
    // Connected to selectAction: when the panel is built, since rows are often added before the
    // sheet is shared (in a subclass's initialiser).
}

// Worked numbers: for a 375 by 812 window with a 44 status bar, the hidden frame is {10, 812, 355,
// 768}, just below the window. The shown frame is {10, 10, 355, 768}. Both keep a 10 inset at each
// side.
ui::Rect CommonActionSheetViewController::hiddenFrame() {
    auto size = BaseViewController::appWindowSize();
    return {10, size.height, size.width - 20, size.height - BaseViewController::appStatusBarHeight()};
}

ui::Rect CommonActionSheetViewController::shownFrame() {
    auto size = BaseViewController::appWindowSize();
    return {10, 10, size.width - 20, size.height - BaseViewController::appStatusBarHeight()};
}

void CommonActionSheetViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // baseLayout doubles as the built flag, so appearing again does not build a second panel.
    if (!baseLayout) {
        buildPanel();
    }
}

void CommonActionSheetViewController::buildPanel() {
    // The screen layout goes fully transparent so the dimming animated onto view() at 468 shows.
    screenLayout->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0));
    const auto hidden = hiddenFrame();
    baseLayout = std::make_shared<UIRelativeLayout>(hidden);
    baseLayout->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(baseLayout);

    const double width = hidden.size.width;
    const auto n = static_cast<double>(actionButtons->size());

    bodyLayout = std::make_shared<UIRelativeLayout>();
    // The height of 0 is replaced at 424 once the title is measured. The 60 bottom margin leaves
    // the 50-high Cancel row, which is aligned to the same bottom, plus a 10 gap.
    auto bodyParams = baseLayout->addParamsWithHeight(0);
    bodyParams->bottomMargin = 60;
    bodyParams->addRule(alignParentBottom);
    bodyParams->baseView = bodyLayout;
    bodyLayout->setClipsToBounds(true);
    bodyLayout->layer().cornerRadius = 5;

    titleBackView = std::make_shared<ui::View>();
    auto titleBackParams = bodyLayout->addParamsWithHeight(rowHeight);
    titleBackParams->baseView = titleBackView;
    titleBackView->setBackgroundColor(titleColour);
    titleTextView =
        ControlHelper::createLabel(*bodyLayout, false, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, rowHeight, 0, 15, 15, 0, 15);
    titleTextView->setNumberOfLines(0);
    titleTextView->setText(titleStr.value_or(""));
    bodyLayout->addSubview(titleBackView);
    bodyLayout->addSubview(titleTextView);
    // A long title wraps and its bar grows to hold every line, as the platform's sheets do.
    const double titleHeight =
        std::max(rowHeight, titleTextView->sizeThatFits({width - 30, 0}).height + 2 * titleInset);
    titleBackParams->height = titleHeight;
    findLayoutParams(bodyLayout.get(), titleTextView.get())->height = titleHeight;
    // The body is capped at the panel height less the Cancel room. Example: 4 rows under a 50
    // title need 250 against a cap of 768 - 60 = 708, so 250. With 20 rows, 1050 is cut to 708 and
    // the list scrolls.
    const double v = std::min(n * rowHeight + titleHeight, hidden.size.height - 60);
    bodyParams->height = v;

    scrollLayout = std::make_shared<ui::ScrollView>();
    // The list fills the body below the title: its height is the body height less the title, and
    // its top margin is the title height.
    auto listParams = bodyLayout->addParamsWithHeight(v - titleHeight);
    listParams->topMargin = titleHeight;
    listParams->baseView = scrollLayout;
    // Row and Cancel handlers hold the sheet weakly, so the sheet's own buttons do not keep it
    // alive.
    std::weak_ptr<CommonActionSheetViewController> weak =
        std::static_pointer_cast<CommonActionSheetViewController>(sharedController());
    for (std::size_t i = 0; i < actionButtons->size(); ++i) {
        auto& row = (*actionButtons)[i];
        row->backButton->addTarget(
            sharedController(),
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock()) {
                    self->selectAction(sender);
                }
            },
            ui::ControlEvent::touchUpInside);
        // Rows are placed by hand at i × 50, not by the relative pass. The content size of n × 50
        // makes the list scroll once the body height has been capped.
        row->setFrame({0, static_cast<double>(i) * rowHeight, width, rowHeight});
        scrollLayout->addSubview(row);
    }
    scrollLayout->setContentSize({width, n * rowHeight});
    bodyLayout->addSubview(scrollLayout);

    cancelButton = std::make_shared<ActionButton>(ui::Rect{});
    auto cancelParams = baseLayout->addParamsWithHeight(rowHeight);
    cancelParams->addRule(alignParentBottom);
    cancelParams->baseView = cancelButton;
    // The Cancel row uses addAction to reach closeThis and report cancelCode, not selectAction.
    // setData gives it cancelCode as its tag as well.
    cancelButton->backButton->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) {
                self->closeThis();
            }
        },
        ui::ControlEvent::touchUpInside);
    cancelButton->setData(nullptr, localizedMessage("COMMON_CANCEL"), cancelCode);
    cancelButton->setClipsToBounds(true);
    // The Cancel row sits outside the body, so it is rounded on its own.
    cancelButton->layer().cornerRadius = 5;

    baseLayout->addSubview(bodyLayout);
    baseLayout->addSubview(cancelButton);

    // The strong `self` keeps the controller alive until the slide-in animation has run.
    auto self = sharedController();
    ui::View::animate(slideSeconds, [this, self] {
        // The background darkens to about half-transparent black while the panel slides to its
        // shown frame.
        view()->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 127.0 / 255));
        baseLayout->setFrame(shownFrame());
    });
}

void CommonActionSheetViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // After a resize the panel is put back in place. This is skipped while closing so the
    // slide-out is not snapped back.
    if (baseLayout && !closing_) {
        baseLayout->setFrame(shownFrame());
    }
}

std::vector<ui::KeyCommand> CommonActionSheetViewController::keyCommands() {
    // Escape with no modifier does what the Cancel row does and reports cancelCode.
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& sheet) { static_cast<CommonActionSheetViewController&>(sheet).closeThis(); }}};
}

void CommonActionSheetViewController::selectAction(const ui::View& sender) {
    dismissWithSelection(sender);
}

void CommonActionSheetViewController::closeThis() {
    dismissWithCancel();
}

void CommonActionSheetViewController::dismissWithSelection(const ui::View& sender) {
    dismissReporting(sender.tag());
}

void CommonActionSheetViewController::dismissWithCancel() {
    dismissReporting(cancelCode);
}

void CommonActionSheetViewController::dismissReporting(int code) {
    // closing_ is never reset, so a second tap or Escape during the slide-out is ignored and the
    // delegate hears exactly one code.
    if (closing_) {
        return;
    }
    closing_ = true;
    auto self = std::static_pointer_cast<CommonActionSheetViewController>(sharedController());
    // The order is: slide to hiddenFrame, dismiss without animation, then call the delegate from
    // the dismiss completion, by which time the sheet is off screen.
    ui::View::animate(
        slideSeconds, [self] { self->baseLayout->setFrame(hiddenFrame()); },
        [self, code](bool) {
            self->dismiss(false, [self, code] {
                if (self->actionSheetDelegate) {
                    self->actionSheetDelegate->onSelectAction(code);
                }
            });
        });
}
