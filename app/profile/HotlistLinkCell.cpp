/*
 * Builds a row holding two link buttons with the same style, side by side. The office-app button
 * asks the shared app delegate to open that app. The conference button builds a new full-screen
 * conference screen and hands it to the weak delegate to present. layoutSubviews splits the row
 * width into two equal halves with 16-point gutters.
 */
#include "profile/HotlistLinkCell.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "profile/VisualConferenceViewController.h"

namespace {

// Shared look for both buttons: bundle icon, title in dark 14-point Helvetica, light rounded
// background, and the title moved 8 points right of the icon.
std::shared_ptr<ui::Button> linkButton(const char* image, const char* title) {
    auto button = std::make_shared<ui::Button>();
    button->setImage(AppFunc::loadBundleImage(image), ui::ControlState::normal);
    button->setTitle(std::string(title), ui::ControlState::normal);
    button->setTitleColor(ui::Color::fromRGB255(51, 51, 51), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::named("Helvetica", 14));
    button->setBackgroundColor(ui::Color::fromRGB255(244, 246, 250));
    button->layer().cornerRadius = 8;
    button->setTitleEdgeInsets({0, 8, 0, 0});
    return button;
}

}  // namespace

HotlistLinkCell::HotlistLinkCell() : CommonCell(ui::TableViewCellStyle::defaultStyle, "HotlistLinkCell") {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    trelmoButton = linkButton("list_icon_trelmo.png", "트렐모");
    visualConfButton = linkButton("list_icon_video_conference.png", "화상회의");
    contentView()->addSubview(trelmoButton);
    contentView()->addSubview(visualConfButton);
    // The buttons belong to the row, so their actions may hold it plainly.
    trelmoButton->addAction([this](ui::Control&, const ui::Event*) { onClickTrelmo(); },
                            ui::ControlEvent::touchUpInside);
    visualConfButton->addAction([this](ui::Control&, const ui::Event*) { openVisualConference(); },
                                ui::ControlEvent::touchUpInside);
}

void HotlistLinkCell::onClickTrelmo() {
    // Without a shared app delegate the tap does nothing.
    if (auto app = AppDelegate::shared())
        app->openTrelmoApp();
}

void HotlistLinkCell::openVisualConference() {
    auto screen = std::make_shared<VisualConferenceViewController>();
    screen->newVisual = true;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    // The screen is built even when no delegate is alive; in that case it is simply dropped and
    // nothing is shown.
    if (auto d = delegate.lock())
        d->presentViewController(screen, true);
}

void HotlistLinkCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // The three 16-point gutters are taken out first, and the rest is split in two. For example,
    // width 375 gives half 163.5, so the second button starts at 195.5 and ends at 359, leaving a
    // 16-point right margin.
    const double half = (w - 16 * 3) / 2;
    trelmoButton->setFrame({16, 15, half, 60});
    visualConfButton->setFrame({32 + half, 15, half, 60});
}
