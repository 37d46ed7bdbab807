/*
 * Shows the signed-in user's row: a round photo, name, personal notice and a bordered presence
 * pill. updateCell reads all of these from the shared login manager. setStatusText maps a presence
 * code to text through presenceText. Two transparent buttons over the photo area and the pill pass
 * taps to the weak delegate, which opens the profile or toggles the presence chooser. Frames other
 * than the photo are set in layoutSubviews from the content width.
 */
#include "profile/HotlistMyCell.h"

#include "core/AppDelegate.h"
#include "frameworks/communication/LoginManager.h"

namespace {

// Only the listed codes have text. Any other code returns null, and setStatusText takes that to
// mean the label keeps its current text.
const char* presenceText(std::int32_t code) {
    switch (code) {
        case 1:
            return "온라인";
        case 2:
            return "자리비움";
        case 3:
            return "식사중";
        case 4:
            return "다른용무중";
        case 5:
            return "출장중";
        case 6:
            return "회의중";
        case 8:
            return "휴가중";
        case 9:
            return "수신거부";
        case 20:
            return "재택근무중";
        default:
            return nullptr;
    }
}

}  // namespace

HotlistMyCell::HotlistMyCell() : CommonCell(ui::TableViewCellStyle::defaultStyle, "HotlistMyCell") {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // The photo has a fixed 56-point square frame; a radius of 28, half its side, makes it round.
    profile = std::make_shared<ProfileImageView>(ui::Rect{16, 12, 56, 56});
    profile->layer().cornerRadius = 28;
    lblName = std::make_shared<ui::Label>();
    lblName->setFont(ui::Font::named("Helvetica-Bold", 17));
    lblNotice = std::make_shared<ui::Label>();
    lblNotice->setFont(ui::Font::named("Helvetica", 13));
    lblNotice->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    statusView = std::make_shared<ui::View>();
    // A radius of 14 is half the pill's 28-point height, so its ends are fully rounded.
    statusView->layer().cornerRadius = 14;
    statusView->layer().borderWidth = 1;
    statusView->layer().borderColor = ui::Color::fromRGB255(0, 131, 212);
    lblStatus = std::make_shared<ui::Label>();
    lblStatus->setFont(ui::Font::named("Helvetica", 13));
    lblStatus->setTextColor(ui::Color::fromRGB255(0, 131, 212));
    lblStatus->setTextAlignment(ui::TextAlignment::center);
    statusView->addSubview(lblStatus);
    profileButton = std::make_shared<ui::Button>();
    statusButton = std::make_shared<ui::Button>();
    // Order matters: each button is added after the views it covers, so profileButton sits above
    // the photo and labels, and statusButton sits above the pill and gets its taps.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             profile, lblName, lblNotice, profileButton, statusView, statusButton})
        contentView()->addSubview(v);
    // The buttons belong to the row, so their actions may hold it plainly.
    statusButton->addAction(
        [this](ui::Control&, const ui::Event*) {
            // The delegate is weak. If no screen holds it, the tap does nothing.
            if (auto d = delegate.lock())
                d->toggleStatusChooser();
        },
        ui::ControlEvent::touchUpInside);
    profileButton->addAction(
        [this](ui::Control&, const ui::Event*) {
            if (auto d = delegate.lock())
                d->openMyProfile();
        },
        ui::ControlEvent::touchUpInside);
}

void HotlistMyCell::updateCell() {
    auto app = AppDelegate::shared();
    auto manager = app ? app->loginManager : nullptr;
    // With no app, no manager or no login, the row keeps whatever it showed before.
    if (!manager || !manager->isLogined())
        return;
    profile->setPic(manager->getPicturePath());
    // A missing name still shows the suffix on its own.
    lblName->setText(manager->getUserName().value_or("") + " 님");
    lblNotice->setText(manager->getPersonalNotice().value_or(""));
    setStatusText(manager->getStatus());
}

void HotlistMyCell::setStatusText(std::int32_t code) {
    // presenceText returns null for unknown codes, so the text is only written when one is found.
    if (const char* text = presenceText(code))
        lblStatus->setText(text);
}

void HotlistMyCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // The pill is pinned 110 points from the right edge. For example, w = 375 places it at x 265,
    // ending at 359 with a 16-point margin, and makes the name and notice 171 points wide.
    statusView->setFrame({w - 110, 26, 94, 28});
    lblStatus->setFrame({0, 0, 94, 28});
    statusButton->setFrame(statusView->frame());
    lblName->setFrame({84, 16, w - 84 - 120, 24});
    lblNotice->setFrame({84, 44, w - 84 - 120, 20});
    // The profile tap area covers the whole row height over the left w − 120 points. It stops
    // short of the presence area, so the two buttons never overlap.
    profileButton->setFrame({0, 0, w - 120, rowHeight});
}
