/*
 * Builds a chat room's settings panel: four button rows for favorite, album, invite and exit, with
 * a table of the room's members between them. Each row is an ImageButtonBaseLayout. Its centred
 * icon and title ignore touches, so a tap lands on the full-size button underneath and calls
 * buttonClick. Each subclass's onClick climbs through parentLayout to the panel and then to its
 * parentVC, the room controller, to act, and does nothing if either is gone. The favorite row also
 * carries an on/off toggle, which setFavoriteSelected drives. Member rows are TinyUserInfoView
 * cells filled from dataList.
 */
#include "chatlist/older/ChatRoomSetupLayout.h"

#include "chatroom/older/ChatRoomViewController.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/render/Image.h"
#include "ui/layout/ControlHelper.h"

namespace {
// Each button row is 60 high. Favorite sits at the top, album at 60, and invite at 121, ending at
// 181, where the table begins. The table's 60 bottom margin matches one more row for the exit
// button.
constexpr double buttonHeight = 60;
}

// --- buttons

ChatRoomSetupLayout::ImageButtonBaseLayout::ImageButtonBaseLayout() {
    // Both sizes are matchParentSize, so the button covers the whole layout and the whole row is
    // the tap target.
    baseButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, nullptr, nullptr, nullptr, nullptr,
                                             matchParentSize, matchParentSize, 0, 0, 0, 0, 14, std::nullopt);
    baseButton->layer().cornerRadius = 0;
    auto* raw = this;
    // The action is registered with alive_ as its token; the lambda's plain pointer owns nothing.
    baseButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->buttonClick(); },
        ui::ControlEvent::touchUpInside);
    addSubview(baseButton);

    centerLayout = std::make_shared<UILinearLayout>();
    // A wrap-width, 40-high row that holds the icon and title side by side.
    auto center =
        ControlHelper::addParams(*this, false, true, false, false, wrapContentSize, 40, 10, 0, 0, 0);
    center->baseView = centerLayout;
    // Taps go through to the button under it.
    centerLayout->setUserInteractionEnabled(false);
    imageView = ControlHelper::createLinearImageView(*centerLayout, nullptr, 30, 30, 5, 0, 0, 0);
    centerLayout->addSubview(imageView);
    titleTextView = ControlHelper::createLinearLabel(*centerLayout, false, std::nullopt, std::nullopt,
                                                     wrapContentSize, 40, 0, 10, 0, 0, 12);
    centerLayout->addSubview(titleTextView);
    addSubview(centerLayout);
}

void ChatRoomSetupLayout::ImageButtonBaseLayout::dress(const ui::Color& background, const ui::Color& title,
                                                       const std::string& image,
                                                       const std::string& titleKey) {
    // The colour is applied as a filled background image for the normal state rather than as a
    // background colour.
    baseButton->setBackgroundImage(ui::Image::filled(background), ui::ControlState::normal);
    titleTextView->setTextColor(title);
    imageView->setImage(AppFunc::loadBundleImage(image));
    titleTextView->setText(localizedMessage(titleKey));
}

ChatRoomSetupLayout::ImageToggleButtonBaseLayout::ImageToggleButtonBaseLayout() {
    // The base constructor has already added the icon and title params, so this edits them. The
    // icon shrinks to 16 by 16 with a top margin of 12, which centres it in the 40-high row, since
    // (40 - 16) / 2 = 12.
    for (const auto& p : centerLayout->params) {
        if (p->baseView == imageView) {
            p->width = 16;
            p->height = 16;
            p->topMargin = 12;
            p->leftMargin = 5;
        } else if (p->baseView == titleTextView) {
            p->leftMargin = 5;
        }
    }
    // Appended after the title; the off image is the normal background and the on image below is
    // shown while the button is selected.
    onoffButton = ControlHelper::createLinearButton(
        *centerLayout, false, std::nullopt, std::nullopt, nullptr, nullptr,
        AppFunc::loadBundleImage("navigation_toggle_off.png"), nullptr, 30, 30, 5, 5, 0, 0, 14, std::nullopt);
    onoffButton->setBackgroundImage(AppFunc::loadBundleImage("navigation_toggle_on.png"),
                                    ui::ControlState::selected);
    onoffButton->layer().cornerRadius = 0;
    centerLayout->addSubview(onoffButton);
}

ChatRoomSetupLayout::FavoriteLayout::FavoriteLayout() {
    dress(ui::Color::fromRGB255(59, 89, 152), ui::Color::whiteColor(), "navigation_favorite_small.png",
          "CHATROOM_SETTING_FAVORITE");
}

void ChatRoomSetupLayout::FavoriteLayout::onClick() {
    // The weak links mean a tap after the panel or the room controller is gone does nothing.
    if (auto panel = parentLayout.lock())
        if (auto room = panel->parentVC.lock())
            room->toggleFavorite();
}

ChatRoomSetupLayout::AlbumLayout::AlbumLayout() {
    dress(ui::Color::fromRGB255(152, 158, 170), ui::Color::whiteColor(), "navigation_image_album.png",
          "CHATROOM_SETTING_ALBUM");
}

void ChatRoomSetupLayout::AlbumLayout::onClick() {
    if (auto panel = parentLayout.lock())
        if (auto room = panel->parentVC.lock())
            room->openAlbum(nullptr);
}

ChatRoomSetupLayout::InviteLayout::InviteLayout() {
    dress(ui::Color::fromRGB255(152, 158, 170), ui::Color::whiteColor(), "navigation_buddy.png",
          "CHATROOM_SETTING_ADDUSER");
}

void ChatRoomSetupLayout::InviteLayout::onClick() {
    if (auto panel = parentLayout.lock())
        if (auto room = panel->parentVC.lock())
            room->openInvite();
}

ChatRoomSetupLayout::ExitLayout::ExitLayout() {
    dress(ui::Color::whiteColor(), ui::Color::blackColor(), "navigation_list_quit_dark.png",
          "CHATROOM_SETTING_GETOUT");
}

void ChatRoomSetupLayout::ExitLayout::onClick() {
    if (auto panel = parentLayout.lock())
        if (auto room = panel->parentVC.lock())
            room->confirmExit();
}

// --- the panel

ChatRoomSetupLayout::ChatRoomSetupLayout(const ui::Rect& frame) : TableViewBaseLayout(frame) {
    // The member list is shown whole, with no further pages to load.
    moreDataPossible = false;
    const auto grey = ui::Color::fromRGB255(238, 238, 238);
    setBackgroundColor(grey);
    overScrollTableView->setBackgroundColor(grey);
    overScrollTableView->registerClass<TinyUserInfoView>(DEF_TINYUSERINFOVIEW_NAME);
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::singleLine);
    overScrollTableView->setSeparatorColor(ui::Color::fromRGB255(204, 204, 204));
    // The table is pushed below the three top rows and above the exit row.
    for (const auto& p : params)
        if (p->baseView == overScrollTableView) {
            p->topMargin = 181;
            p->bottomMargin = 60;
        }

    favoriteLayout = std::make_shared<FavoriteLayout>();
    // Only the favorite row's params are built directly, 260 wide and 60 high, with no top margin;
    // the other three go through addParamsWithHeight.
    auto favorite = std::make_shared<RelativeLayoutParams>(260, buttonHeight);
    favorite->baseView = favoriteLayout;
    params.push_back(favorite);
    albumLayout = std::make_shared<AlbumLayout>();
    auto album = addParamsWithHeight(buttonHeight);
    album->topMargin = 60;
    album->baseView = albumLayout;
    inviteLayout = std::make_shared<InviteLayout>();
    auto invite = addParamsWithHeight(buttonHeight);
    invite->topMargin = 121;
    invite->baseView = inviteLayout;
    exitLayout = std::make_shared<ExitLayout>();
    auto exit = addParamsWithHeight(buttonHeight);
    exit->addRule(12);
    exit->baseView = exitLayout;
    // Tied to the panel's lifetime, as a weak link to the panel must be.
    const std::shared_ptr<ChatRoomSetupLayout> me(alive_, this);
    favoriteLayout->parentLayout = me;
    albumLayout->parentLayout = me;
    inviteLayout->parentLayout = me;
    exitLayout->parentLayout = me;
    addSubview(favoriteLayout);
    addSubview(albumLayout);
    addSubview(inviteLayout);
    addSubview(exitLayout);
}

void ChatRoomSetupLayout::setFavoriteSelected(std::int32_t value) {
    // Only exactly 1 shows the toggle as on; 0 or any other value shows it off.
    favoriteLayout->onoffButton->setSelected(value == 1);
}

long ChatRoomSetupLayout::numberOfRows(ui::TableView&, long) {
    // With no dataList set, the table has no rows.
    return dataList ? static_cast<long>(dataList->size()) : 0;
}

double ChatRoomSetupLayout::rowHeight(ui::TableView&, const ui::IndexPath&) {
    return rowHeightValue;
}

std::shared_ptr<ui::TableViewCell> ChatRoomSetupLayout::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    // With no list, or a row outside it, the base layout's cell is returned instead of a member
    // row.
    if (!dataList || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataList->size())
        return TableViewBaseLayout::cellForRow(tableView, indexPath);
    auto cell = std::static_pointer_cast<TinyUserInfoView>(
        tableView.dequeueReusableCellWithIdentifier(DEF_TINYUSERINFOVIEW_NAME, indexPath));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cell->setData((*dataList)[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

// --- member row

TinyUserInfoView::TinyUserInfoView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(ui::Color::fromRGB255(238, 238, 238));
    userImageView = std::make_shared<ProfileImageView>();
    userImageView->setClipsToBounds(true);
    userImageView->setContentMode(ui::ContentMode::aspectFit);
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        userImageView;
    userNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 25, 10, 60, 60, 0, 14);
    groupNameTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false,
                                                       ui::Color::fromRGB255(59, 89, 152), std::nullopt,
                                                       matchParentSize, 15, 35, 60, 60, 0, 11);
    addSubview(userImageView);
    addSubview(userNameTextView);
    addSubview(groupNameTextView);
}

void TinyUserInfoView::setData(const std::shared_ptr<RP_TinyUserInfoItem_R>& item) {
    // The item is stored even when null; a null item returns early and leaves the labels and
    // picture as the reused cell last had them.
    __data = item;
    if (!item)
        return;
    // An empty alias counts as none.
    const auto& alias = item->alias();
    // With no usable alias the user name is shown, or an empty text if that is missing too.
    userNameTextView->setText(alias && !alias->empty() ? *alias : item->userName().value_or(""));
    const std::string team = item->teamName().value_or("");
    // With team "Sales" and position "Lead" the text is "Sales  Lead", with two spaces. With no
    // team it is "Lead". With no position it is the team alone, or empty.
    if (item->position())
        groupNameTextView->setText(team.empty() ? *item->position() : team + "  " + *item->position());
    else
        groupNameTextView->setText(team);
    // When there is no picture, or only an empty one, the view's downloader is created if missing
    // and cancelled before the placeholder image is set.
    if (item->picture() && !item->picture()->empty()) {
        userImageView->setPic(item->picture());
    } else {
        if (!userImageView->FDM)
            userImageView->FDM = std::make_shared<FileDownLoadManager>();
        userImageView->FDM->cancel();
        userImageView->setImage(ui::Image::named(ProfileImageView::placeholderImageName));
    }
}
