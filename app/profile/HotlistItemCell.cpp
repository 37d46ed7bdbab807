/*
 * A favourites row showing either a group or a member, chosen by `isUser`. A group shows its name,
 * a folder image and a star; a member shows name with position, group with duty, and a photo with
 * presence. Callers set `isUser` and the matching data, then call `updateItem`. A tap on the row
 * asks the delegate to open the member profile or enter the group. A tap on the star confirms in a
 * popup before asking the delegate to delete the group. `layoutSubviews` places everything in
 * fixed frames.
 */
#include "profile/HotlistItemCell.h"

#include "core/AppFunc.h"
#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "ui/popup/MessagePopup.h"

HotlistItemCell::HotlistItemCell() : CommonCell(ui::TableViewCellStyle::defaultStyle, "HotlistItemCell") {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cellButton = std::make_shared<ui::Button>();
    profileImage = std::make_shared<ProfileImageView>(ui::Rect{16, 12, 46, 46});
    // A radius of half the 46-point size makes the photo round.
    profileImage->layer().cornerRadius = 23;
    state = std::make_shared<ui::ImageView>();
    state->setHidden(true);
    lblName = std::make_shared<ui::Label>();
    lblName->setFont(ui::Font::named("Helvetica", 16));
    lblUserName = std::make_shared<ui::Label>();
    lblUserName->setFont(ui::Font::named("Helvetica-Bold", 16));
    lblUserInfo = std::make_shared<ui::Label>();
    lblUserInfo->setFont(ui::Font::named("Helvetica", 13));
    lblUserInfo->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    starImage = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("star_yellow.png"));
    starImage->setContentMode(ui::ContentMode::aspectFit);
    starButton = std::make_shared<ui::Button>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             cellButton, profileImage, state, lblName, lblUserName, lblUserInfo, starImage, starButton})
        contentView()->addSubview(v);
    // These views pass touches through, so only `cellButton` and `starButton` receive taps.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             profileImage, state, lblName, lblUserName, lblUserInfo, starImage})
        v->setUserInteractionEnabled(false);
    // The buttons belong to the row, so their actions may hold it plainly.
    cellButton->addAction([this](ui::Control&, const ui::Event*) { handleCellTap(); },
                          ui::ControlEvent::touchUpInside);
    starButton->addAction([this](ui::Control&, const ui::Event*) { handleStarTap(); },
                          ui::ControlEvent::touchUpInside);
}

void HotlistItemCell::handleCellTap() {
    auto d = delegate.lock();
    // With no delegate or no `isUser` set, the tap does nothing.
    if (!d || !isUser)
        return;
    if (*isUser) {
        if (__usrData)
            d->openMemberProfile(__usrData);
    } else if (__grpData) {
        d->enterGroup(__grpData);
    }
}

void HotlistItemCell::handleStarTap() {
    // The star acts only for group rows that have group data.
    if (!isUser || *isUser || !__grpData)
        return;
    auto group = __grpData;
    // The popup holds the group and a weak delegate rather than this cell, so a reused row cannot
    // change which group is deleted.
    std::weak_ptr<HotlistItemDelegate> weak = delegate;
    MessagePopup::showMessagePopup([group, weak](MessagePopup& popup) {
        popup.setTwoButtons(
            std::nullopt, std::string("삭제하시겠습니까?"), std::string("삭제"),
            [group, weak] {
                if (auto d = weak.lock())
                    d->requestGroupDelete(group);
            },
            std::string("취소"), nullptr, 0);
    });
}

void HotlistItemCell::updateItem() {
    // Presence is hidden first and shown again only for a member with a photo.
    state->setHidden(true);
    if (!isUser)
        return;
    if (!*isUser) {
        lblName->setHidden(false);
        starImage->setHidden(false);
        starButton->setHidden(false);
        lblUserName->setHidden(true);
        lblUserInfo->setHidden(true);
        if (!__grpData)
            return;
        if (__grpData->gNM()) {
            lblName->setText(*__grpData->gNM());
            profileImage->setPic(std::nullopt);
            profileImage->setImage(
                AppFunc::loadBundleImage(__grpData->rgID() > 0 ? "img_file_green.png" : "img_file.png"));
        } else {
            // A reused row must not keep the name of the group it showed before.
            lblName->setText("");
            profileImage->setPic(std::nullopt);
            profileImage->setImage(AppFunc::loadBundleImage("profile_multi.png"));
        }
        return;
    }
    lblUserName->setHidden(false);
    lblUserInfo->setHidden(false);
    lblName->setHidden(true);
    starImage->setHidden(true);
    starButton->setHidden(true);
    if (!__usrData)
        return;
    const auto& user = *__usrData;
    // A reused row must not keep the name of the member it showed before.
    if (user.uNM())
        lblUserName->setText(user.poz() ? *user.uNM() + "  " + *user.poz() : *user.uNM());
    else
        lblUserName->setText("");
    // The duty follows the group with two spaces: "Sales" and "Lead" give "Sales  Lead", and with
    // no group the text is "  Lead".
    std::string info = user.gNM().value_or("");
    if (user.biz())
        info += "  " + *user.biz();
    lblUserInfo->setText(info);
    if (user.pic() && !user.pic()->empty()) {
        profileImage->setPic(user.pic());
        // The presence mark sits over the photo's corner, so it appears only when a photo is set.
        state->setImage(_Utils::shared().presenceImage(user.sta()));
        state->setHidden(false);
    } else {
        // Without a photo the placeholder, never the photo of the row shown before.
        profileImage->setPic(std::nullopt);
    }
}

void HotlistItemCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // The row button stops 56 points short of the edge, leaving that strip to the star button. At
    // a 375-point width the row button is 319 wide and the star starts at 319.
    cellButton->setFrame({0, 0, w - 56, rowHeight});
    state->setFrame({48, 44, 16, 16});
    lblName->setFrame({76, 23, w - 76 - 60, 24});
    lblUserName->setFrame({76, 13, w - 76 - 20, 22});
    lblUserInfo->setFrame({76, 38, w - 76 - 20, 18});
    starImage->setFrame({w - 42, 23, 24, 24});
    starButton->setFrame({w - 56, 0, 56, rowHeight});
}
