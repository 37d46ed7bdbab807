#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatlist/buddy/ChatBuddyPopupVCDelegate.h"
#include "chatlist/older/ChatRoomNameEditVCDelegate.h"
#include "chatroom/ImotiLabel.h"
#include "core/ChatRoomListResponseDelegate.h"
#include "entity/CommonAPIModel.h"
#include "frameworks/communication/Checkbox.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/OverScrollDelegate.h"
#include "ui/base/ScrollUpDownDelegate.h"
#include "ui/base/TableViewBaseLayout.h"
#include "ui/layout/TrailingLabelFit.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/popup/CommonActionSheetViewController.h"
#include "ui/views/ProfileImageView.h"

class BaseViewController;
class RP_ChatRoomListItem_R;
class RP_TinyUserInfoItem_R;

// The hub's chat-room page: the signed-in user's rooms as DataManager keeps them (the very array,
// never a copy), 15 a page, a search by name, check marks on the rooms for the hub's rename and
// leave bar, a star per room and a round button that starts a new room.
class ChatRoomListLayout : public TableViewBaseLayout,
                           public ChatRoomListResponseDelegate,
                           public OverScrollDelegate,
                           public ScrollUpDownDelegate,
                           public CommonActionSheetViewControllerDelegate,
                           public ChatBuddyPopupVCDelegate,
                           public ChatRoomNameEditVCDelegate,
                           public TcpReceiverDelegate {
  public:
    using Room = std::shared_ptr<RP_ChatRoomListItem_R>;
    using RoomList = entity::ModelList<RP_ChatRoomListItem_R>;

    static constexpr const char* DEF_CHATROOMVIEW_NAME = "chatRoomView";
    static constexpr double rowHeightValue = 60;
    static constexpr float toastSeconds = 2.5f;
    // The create button's height and its margins above and below.
    static constexpr double createRoomButtonBand = 12 + 50 + 12;

    // One room: check box, picture with the unread badge, name, last message, time and star. A tap
    // on the left strip or a long press checks it, a tap on the star stars it, any other tap opens it.
    class ChatRoomView : public UIRelativeTableViewCell, public ui::GestureRecognizerDelegate {
      public:
        static constexpr double checkStripWidth = 40;
        // The time's place at the row's top right; the name ends where it begins.
        static constexpr double dateWidth = 60;
        static constexpr double dateRight = 10;

        ChatRoomView(ui::TableViewCellStyle style, std::string reuseIdentifier);

        virtual void toggleCheck(ui::GestureRecognizer& sender);
        virtual void setData(const Room& room);
        void openChatRoom();
        void toggleBookmark();
        bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

        Room __data;
        std::weak_ptr<ChatRoomListLayout> parentLayout;
        std::shared_ptr<Checkbox> checkBoxButton;
        std::shared_ptr<ProfileImageView> chatImageView;
        std::shared_ptr<ui::Label> newChatTextView;
        std::shared_ptr<ui::ImageView> newChatImageView;
        std::shared_ptr<ui::Label> roomTitleTextView;
        std::shared_ptr<ImotiLabel> lastContentTextView;
        std::shared_ptr<ui::Label> lastDateTextView;
        std::shared_ptr<ui::ImageView> bookmarkImageView;
        std::shared_ptr<ui::TapGestureRecognizer> imageTap;
        std::shared_ptr<ui::TapGestureRecognizer> captionTap;
        std::shared_ptr<ui::TapGestureRecognizer> bookmarkTap;
        std::shared_ptr<ui::LongPressGestureRecognizer> captionLongPress;

      private:
        void fitDate();

        std::optional<TrailingLabelFit> dateFit_;
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    ChatRoomListLayout() : ChatRoomListLayout(ui::Rect{}) {}
    explicit ChatRoomListLayout(const ui::Rect& frame);
    ~ChatRoomListLayout() override;

    // The hub: it presents, toasts, and shows the checked count in its bar.
    std::weak_ptr<BaseViewController> parentVC;
    std::shared_ptr<ui::Button> createRoomButton;
    bool isSearchMode = false;
    std::shared_ptr<RoomList> searchList;
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> tinyUserInfoList;
    // The page's rows outside a search: DataManager's list itself, bound on its first report.
    std::shared_ptr<RoomList> roomList;

    virtual void openChatBuddyPopup();
    virtual void onOverScroll(int direction);
    virtual void refreshData();
    virtual void queryData();
    virtual std::optional<ui::IndexPath> indexPathOfRoom(const Room& room) const;
    virtual void updateCheckedCount();
    virtual void openChatRoom(const Room& room);
    virtual void toggleFavorite(const Room& room);
    virtual void search(const std::string& keyword);
    virtual void clearChecks();
    virtual void confirmExitChecked();
    virtual void exitCheckedRoom(int actionCode);
    virtual void openRoomNameEdit();
    virtual std::optional<std::string> pictureOfDisplayUser(
        const std::optional<entity::ValueList>& userIds) const;
    virtual void onScrollUpDown(int direction);
    // Enters or leaves search mode with no result yet.
    void setSearchMode(bool on);
    // The rows on show: the search result in search mode, else the rooms.
    const std::shared_ptr<RoomList>& shownList() const { return isSearchMode ? searchList : roomList; }

    // --- DataManager's reports
    void onChatRoomListFailed() override;
    void onChatRoomListLoaded(const List& list, bool isHistory) override;
    void onChatRoomListEnded() override;
    void onChatRoomListChanged() override;
    void onChatRoomUpdated(int index, const Room& room) override;
    void onChatRoomRemoved(int index, const Room& room) override;

    void overScroll(int direction) override { onOverScroll(direction); }
    void didScroll(int direction) override { onScrollUpDown(direction); }
    void onSelectAction(int code) override { exitCheckedRoom(code); }
    void onChatBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) override;
    void onRoomNameChanged(const std::shared_ptr<RP_ChangeRoomName_S>& room) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    void reset() override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    // The room's id: a push that reorders the rooms under a finger does not open another room.
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ChatRoomListLayout> self();
    void showToastKey(const std::string& key);
    void showEmptyListToast() { showToastKey("TOASTWARNINGCHATROOMLIST"); }
    void startLoading();
    void stopLoading();
    void endLoading();
    // The first checked room of the rows on show.
    Room firstCheckedRoom() const;
    void bindRoomList();
    void requestTinyUserInfo();
    template <class Body>
    void send(const std::string& key, const Body& body, bool loading);
};
