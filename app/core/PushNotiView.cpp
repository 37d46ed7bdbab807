/*
 * Builds the foreground push banner and drives its life. show measures the text, places the banner
 * just above the key window, adds it and slides it in. A timer scheduled inside the slide-in
 * closes it after closeDelay, while a tap removes it at once and opens the push's screen. install
 * registers a BannerPresenter, so core's PushNotiPresenter::showBanner reaches show. The status
 * bar is hidden while the banner is up and shown again on either way out. The banner stays alive
 * through shared pointers captured by the animation and timer blocks, not through any field.
 */
#include "core/PushNotiView.h"

#include "core/APNSData.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/PushNotiPresenter.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/Window.h"

namespace {

// Left and right text margins; show also subtracts them from the window width to find where the
// message wraps.
constexpr double leftText = 47;
constexpr double rightText = 15;

// Adapter that forwards core's show call to the static banner show.
class BannerPresenter : public PushNotiPresenter {
  public:
    void show(const std::shared_ptr<APNSData>& apns) override { PushNotiView::show(apns); }
};

}  // namespace

PushNotiView::PushNotiView() : PushNotiView(ui::Rect{}) {}

PushNotiView::PushNotiView(const ui::Rect& frame) : UIRelativeLayout(frame) {
    build();
}

void PushNotiView::install() {
    PushNotiPresenter::setCurrent(std::make_shared<BannerPresenter>());
}

void PushNotiView::build() {
    auto place = [this](const std::shared_ptr<ui::View>& view, double width, double height, double top,
                        double left, double right) {
        // Both branches then get the same width, height and margins, so a match-parent view still
        // keeps its left and right margins.
        auto params = width == matchParentSize ? addMatchParentParams() : addParamsWithWidth(width);
        params->width = width;
        params->height = height;
        params->topMargin = top;
        params->leftMargin = left;
        params->rightMargin = right;
        params->baseView = view;
    };
    iconView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("icon_kavro6.png"));
    iconView->setClipsToBounds(true);
    iconView->layer().cornerRadius = 3.0;
    // A 20-point icon at 15 from the left ends at 35, leaving a 12-point gap before the text at
    // 47.
    place(iconView, 20, 20, 7.5, 15, 0);

    titleView = std::make_shared<ui::Label>();
    titleView->setFont(ui::Font::named("Helvetica-Bold", 13));
    titleView->setTextColor(ui::Color::whiteColor());
    titleView->setText(localizedMessage("APPNAME"));
    place(titleView, matchParentSize, 15, 7.5, leftText, rightText);

    timeView = std::make_shared<ui::Label>();
    timeView->setFont(ui::Font::named("Helvetica", 13));
    timeView->setTextColor(ui::Color::fromRGB255(64, 91, 149));
    // Starts at 99, on the title's row, to the right of where the title begins.
    place(timeView, matchParentSize, 14, 7.5, 99, rightText);

    messageView = std::make_shared<ui::Label>();
    messageView->setFont(ui::Font::named("Helvetica", 13));
    messageView->setTextColor(ui::Color::whiteColor());
    messageView->setNumberOfLines(2);
    // Starts one line tall; show doubles the height when the text wraps.
    place(messageView, matchParentSize, messageLineHeight, 23, leftText, rightText);

    addSubview(iconView);
    addSubview(titleView);
    addSubview(timeView);
    addSubview(messageView);

    // Captures raw this; openProperView takes a shared copy itself before removing the banner.
    auto tap =
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { openProperView(); });
    addGestureRecognizer(tap);
    // Nearly opaque black, with an alpha of 238/255, about 0.93.
    setBackgroundColor(ui::Color::fromRGB255(0, 0, 0, 238.0 / 255.0));
}

void PushNotiView::setStatusBarHidden(bool hidden) {
    // Nothing happens without an application delegate or a window.
    if (auto app = AppDelegate::shared(); app && app->window)
        app->window->setStatusBarHidden(hidden);
}

std::shared_ptr<PushNotiView> PushNotiView::show(const std::shared_ptr<APNSData>& apns) {
    auto app = AppDelegate::shared();
    // A missing push or a shown lock screen gives null; a missing delegate does not block the
    // banner.
    if (!apns || (app && app->isLockScreenShown()))
        return nullptr;
    auto window = ui::Application::shared()->keyWindow();
    if (!window)
        return nullptr;
    auto banner = std::make_shared<PushNotiView>();
    banner->__apns = apns;
    banner->messageView->setText(apns->message.value_or(""));
    // The message's wrap width, for example 375 − 47 − 15 = 313 points on a 375-point window.
    const double width = window->bounds().width() - leftText - rightText;
    const ui::Font& font = banner->messageView->font();
    auto measured = CommonFunc::getSize(apns->message.value_or(""), width, font);
    // Taller wrapped than on one line: two lines (a line of this font is a little over 15 points).
    if (measured.height > CommonFunc::getSize(apns->message.value_or(""), font).height + 0.5) {
        // If the lookup finds no parameters, the text stays one line tall.
        if (auto params = findLayoutParams(banner.get(), banner->messageView.get()))
            params->height = 2 * messageLineHeight;
    }
    // Prefers the root controller's view width over the window width when there is a root
    // controller.
    double rootWidth = window->bounds().width();
    if (auto root = window->rootViewController())
        rootWidth = root->view()->bounds().width();
    // Placed at y = −63, just outside the top edge, from where slideIn pulls it down to 0.
    banner->setFrame({0, -height, rootWidth, height});
    window->addSubview(banner);
    // The status bar is hidden before the banner moves in.
    setStatusBarHidden(true);
    banner->slideIn();
    return banner;
}

void PushNotiView::slideIn() {
    // Capturing self keeps the banner alive for the animation and the timer it schedules.
    auto self = std::static_pointer_cast<PushNotiView>(shared_from_this());
    ui::View::animate(slideDuration, [self] {
        ui::Rect frame = self->frame();
        frame.origin.y = 0;
        self->setFrame(frame);
        // The close timer holds the banner until it fires.
        ui::Timer::scheduledTimer(closeDelay, false, [self](ui::Timer&) { self->closePushView(); });
    });
}

void PushNotiView::closePushView() {
    slideOut();
}

void PushNotiView::slideOut() {
    auto self = std::static_pointer_cast<PushNotiView>(shared_from_this());
    ui::View::animate(
        slideDuration,
        [self] {
            ui::Rect frame = self->frame();
            // Moves it back to −height, fully above the screen.
            frame.origin.y = -height;
            self->setFrame(frame);
        },
        [self](bool) {
            // A tapped banner is already off the window, so the status bar and the removal are
            // left alone here.
            if (!self->superview())
                return;  // already gone through a tap
            setStatusBarHidden(false);
            self->removeFromSuperview();
        });
}

void PushNotiView::openProperView() {
    setStatusBarHidden(false);
    // keep holds the banner past its removal, so __apns is still readable for the launch below.
    auto keep = std::static_pointer_cast<PushNotiView>(shared_from_this());
    removeFromSuperview();
    if (auto app = AppDelegate::shared())
        app->launchScreenByAPNS(__apns);
}
