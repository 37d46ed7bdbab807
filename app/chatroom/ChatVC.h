#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatroom/ChatMessageRules.h"
#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "ui/base/BaseVC.h"

class ImotiTextView;
class RP_ChatMessageItem_R;
class RP_ChatType_Image_R;
class RP_CreateChatRoom_R;

// The chat room of the newer screens: one room's messages in a table, loaded as a window around
// the user's read position and paged on demand, the room's pushes merged while it is on screen.
class ChatVC : public BaseVC,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public TcpReceiverDelegate {
  public:
    using Cells = ChatCells;
    using Completion = std::function<void(const entity::ModelList<RP_ChatMessageItem_R>&)>;
    using Files = entity::ModelList<RP_ChatType_Image_R>;

    ChatVC();
    ~ChatVC() override;

    // --- views
    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> chatterCount;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::Button> menuBtn;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> notiV;
    std::shared_ptr<ui::Label> notiName;
    std::shared_ptr<ui::Label> notiDesc;
    std::shared_ptr<ui::Button> lockB;
    std::shared_ptr<ui::Button> downB;
    std::shared_ptr<ui::View> bottomView;
    // Distance of the input bar from the bottom; 0 while no keyboard is up.
    double inputViewBottom = 0;
    std::shared_ptr<ImotiTextView> tv;
    std::shared_ptr<ui::Button> send;
    std::shared_ptr<ui::Button> hideEmoticonViewBtn;

    // --- state
    std::string roomId;
    std::shared_ptr<RP_CreateChatRoom_R> roomInfo;
    entity::ModelList<RP_ChatMessageItem_R> chatList;
    static constexpr int numOfPage = 50;
    bool isLoading = false;
    std::shared_ptr<RP_ChatType_Image_R> tmpImage;
    std::shared_ptr<RP_ChatMessageItem_R> notiChat;
    bool isSearch = false;
    std::string keyword;
    std::optional<ui::Date> searchDate;
    std::shared_ptr<RP_ChatMessageItem_R> searchChat;
    bool isExited = false;
    std::int32_t historyId = 0;

    // --- life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- room and table
    bool isLastChatLoaded() const;
    bool isLastRowVisible() const;
    void refreshRoom();
    void updateUnreadCounts();
    void reloadChatTable();
    void requestRoomInfo();
    void requestMembers();
    void openSettingPanel();
    void onClickBack();
    void dismissKeyboard();
    void hideEmoticonView();
    void sendMessage();
    bool matchesSearch(const RP_ChatMessageItem_R& chat) const;

    // --- paging and live messages
    void loadFirstPage();
    bool loadPrevPage(Completion completion = {});
    bool loadNextPage(Completion completion = {});
    void sendReadChat();
    void onNewChat(const std::shared_ptr<RP_ChatMessageItem_R>& chat);
    enum class Position { top, bottom };
    void scrollToChat(const std::shared_ptr<RP_ChatMessageItem_R>& chat, Position position);
    void showNewChatBanner(const std::shared_ptr<RP_ChatMessageItem_R>& chat);
    void onClickNoti();
    void onClickLock();
    void onClickDown();
    void scrollToBottom();

    // --- pictures: what the album screens are given
    void objcOpenAlbum(long row);
    void openAlbum();
    // The viewer at a tapped own picture, and the grid of cached own pictures; the album screens
    // take these over.
    std::function<void(const Files& files, long startIndex)> presentAlbumViewer;
    std::function<void(const Files& files)> pushAlbumGrid;

    // --- keyboard
    void onKeyboardShow(double height, double duration, ui::AnimationOptions options) override;
    void onKeyboardHide(double height, double duration, ui::AnimationOptions options) override;

    // --- table
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, const std::shared_ptr<ui::TableViewCell>& cell,
                         const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- answers and pushes
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::shared_ptr<ChatVC> self();
    std::weak_ptr<ChatVC> weakSelf();
    void scrollRow(long row, ui::TableViewScrollPosition position);
    void scrollLastRowToBottom();
    void layoutScreen();
    void updateDownButton();
    void keyboardMove(double bottom, double offsetY, double duration, ui::AnimationOptions options);
    std::optional<std::string> userId() const { return ChatMessageRules::currentUserId(); }
};
