/*
 * The head row of the profile screen shows a member's photo, presence icon, name and personal
 * notice over a coloured band, plus a sign-in badge on one's own profile. The owner sets userInfo,
 * isMyProfile and delegate and then calls setCellData, which copies them into the views.
 * layoutSubviews places everything from the content width and the fixed rowHeight. A tap on the
 * notice goes through editNotice to the delegate's modifyNotice, and only on one's own profile.
 */
#include "profile/ProfileMainCell.h"

#include "core/_Utils.h"
#include "entity/models/MemberDetailModels.h"
#include "platform/foundation/Text.h"

ProfileMainCell::ProfileMainCell()
    : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, "ProfileMainCell") {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    profileBackgroundView = std::make_shared<ui::View>();
    profileBackgroundView->setBackgroundColor(ui::Color::fromRGB255(0, 131, 212));
    profileImage = std::make_shared<ProfileImageView>(ui::Rect{0, 0, 96, 96});
    // Half of the 96-point side, so the photo is drawn as a circle.
    profileImage->layer().cornerRadius = 48;
    statusImage = std::make_shared<ui::ImageView>();
    lblName = std::make_shared<ui::Label>();
    lblName->setFont(ui::Font::named("Helvetica-Bold", 20));
    lblName->setTextColor(ui::Color::whiteColor());
    lblName->setTextAlignment(ui::TextAlignment::center);
    lblNotice = std::make_shared<ui::Label>();
    lblNotice->setFont(ui::Font::named("Helvetica", 14));
    lblNotice->setTextColor(ui::Color::fromWhite(1, 0.85));
    lblNotice->setTextAlignment(ui::TextAlignment::center);
    loginPlatformView = std::make_shared<ui::View>();
    loginPlatformView->setBackgroundColor(ui::Color::fromWhite(1, 0.25));
    loginPlatformView->layer().cornerRadius = 11;
    // Where this session is signed in: the desktop program.
    loginPlatformLabel = std::make_shared<ui::Label>();
    loginPlatformLabel->setText("PC 로그인");
    loginPlatformLabel->setFont(ui::Font::named("Helvetica", 12));
    loginPlatformLabel->setTextColor(ui::Color::whiteColor());
    loginPlatformLabel->setTextAlignment(ui::TextAlignment::center);
    loginPlatformView->addSubview(loginPlatformLabel);
    editNoticeButton = std::make_shared<ui::Button>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             profileBackgroundView, profileImage, statusImage, lblName, lblNotice, loginPlatformView,
             editNoticeButton})
        contentView()->addSubview(v);
    // The button belongs to the row, so its action may hold it plainly.
    editNoticeButton->addAction([this](ui::Control&, const ui::Event*) { onClickEditNotice(); },
                                ui::ControlEvent::touchUpInside);
}

void ProfileMainCell::setCellData() {
    // Without user data the views keep whatever they last showed.
    if (!userInfo)
        return;
    lblName->setText(userInfo->uNM().value_or(""));
    std::string notice = userInfo->personalNotiInfo().value_or("");
    profileImage->setPic(userInfo->pic());
    statusImage->setImage(_Utils::shared().presenceImage(userInfo->sta()));
    loginPlatformView->setHidden(!isMyProfile);
    // On one's own profile an empty or blank notice is replaced by the emptyOwnNotice prompt, so
    // the tap area over it still shows a visible target.
    if (isMyProfile && ui::Text::isBlank(notice))
        notice = emptyOwnNotice;
    lblNotice->setText(notice);
}

void ProfileMainCell::editNotice() {
    if (!isMyProfile)
        return;
    // The delegate is held weakly; if the screen is gone the tap does nothing.
    if (auto d = delegate.lock())
        d->modifyNotice();
}

void ProfileMainCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    profileBackgroundView->setFrame({0, 0, w, rowHeight});
    // The photo is centred: with a width of 375 it starts at x 139.5.
    profileImage->setFrame({(w - 96) / 2, 24, 96, 96});
    // The status icon sits inside the photo's lower right corner: its x is the photo's right edge
    // minus 22 (213.5 for a width of 375), and its y is the photo's bottom (120) minus 22.
    statusImage->setFrame({(w + 96) / 2 - 22, 24 + 96 - 22, 20, 20});
    lblName->setFrame({16, 132, w - 32, 28});
    lblNotice->setFrame({16, 166, w - 32, 22});
    // The button is laid over the notice label, so the notice's whole box is the tap area.
    editNoticeButton->setFrame(lblNotice->frame());
    loginPlatformView->setFrame({w - 88, 16, 72, 22});
    loginPlatformLabel->setFrame(loginPlatformView->bounds());
}
