#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "entity/CommonAPIModel.h"
#include "entity/models/OrganisationModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/TableViewBaseLayout.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/views/ProfileImageView.h"

class ChatRoomViewController;

// One member of the older room's side panel: photo, name (or alias) and team with position.
class TinyUserInfoView : public UIRelativeTableViewCell {
  public:
    TinyUserInfoView(ui::TableViewCellStyle style, std::string reuseIdentifier);

    virtual void setData(const std::shared_ptr<RP_TinyUserInfoItem_R>& item);

    std::shared_ptr<RP_TinyUserInfoItem_R> __data;
    std::shared_ptr<ProfileImageView> userImageView;
    std::shared_ptr<ui::Label> userNameTextView;
    std::shared_ptr<ui::Label> groupNameTextView;
};

// The side panel the older room slides in: favourite, album and invite buttons above the members,
// the leave button below them. Every button hands its action to the room.
class ChatRoomSetupLayout : public TableViewBaseLayout {
  public:
    static constexpr const char* DEF_TINYUSERINFOVIEW_NAME = "tinyUserInfoView";
    static constexpr double rowHeightValue = 60;

    // A full-size button with an image and a title centred over it.
    class ImageButtonBaseLayout : public UIRelativeLayout {
      public:
        ImageButtonBaseLayout();
        void buttonClick() { onClick(); }
        virtual void onClick() {}

        std::shared_ptr<ui::Button> baseButton;
        std::shared_ptr<UILinearLayout> centerLayout;
        std::shared_ptr<ui::ImageView> imageView;
        std::shared_ptr<ui::Label> titleTextView;

      protected:
        // Background colour, title colour, image file and title key.
        void dress(const ui::Color& background, const ui::Color& title, const std::string& image,
                   const std::string& titleKey);

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // The same with an on/off indicator after the title.
    class ImageToggleButtonBaseLayout : public ImageButtonBaseLayout {
      public:
        ImageToggleButtonBaseLayout();
        std::shared_ptr<ui::Button> onoffButton;
    };

    class FavoriteLayout : public ImageToggleButtonBaseLayout {
      public:
        FavoriteLayout();
        void onClick() override;
        std::weak_ptr<ChatRoomSetupLayout> parentLayout;
    };

    class AlbumLayout : public ImageButtonBaseLayout {
      public:
        AlbumLayout();
        void onClick() override;
        std::weak_ptr<ChatRoomSetupLayout> parentLayout;
    };

    class InviteLayout : public ImageButtonBaseLayout {
      public:
        InviteLayout();
        void onClick() override;
        std::weak_ptr<ChatRoomSetupLayout> parentLayout;
    };

    class ExitLayout : public ImageButtonBaseLayout {
      public:
        ExitLayout();
        void onClick() override;
        std::weak_ptr<ChatRoomSetupLayout> parentLayout;
    };

    ChatRoomSetupLayout() : ChatRoomSetupLayout(ui::Rect{}) {}
    explicit ChatRoomSetupLayout(const ui::Rect& frame);

    std::weak_ptr<ChatRoomViewController> parentVC;
    std::shared_ptr<FavoriteLayout> favoriteLayout;
    std::shared_ptr<AlbumLayout> albumLayout;
    std::shared_ptr<InviteLayout> inviteLayout;
    std::shared_ptr<ExitLayout> exitLayout;
    // The room's members as the room holds them.
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> dataList;

    // 1 turns the favourite indicator on, anything else off.
    virtual void setFavoriteSelected(std::int32_t value);

    long numberOfRows(ui::TableView& tableView, long section) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
};
