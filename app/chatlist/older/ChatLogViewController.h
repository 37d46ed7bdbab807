#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "chatroom/older/ChatRoomViewControllerDelegate.h"
#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/OverScrollDelegate.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

class RP_ChatMessageItem_R;
class RP_CreateChatRoom_R;
class RP_TinyUserInfoItem_R;

// One stored chat log, read only: its messages in the older room's rows, older pages on reaching
// the top, its members in a bar, their list, the album of its pictures, and a new room with them.
class ChatLogViewController : public TableBaseViewController,
                              public ChatRoomViewControllerDelegate,
                              public OverScrollDelegate,
                              public TcpReceiverDelegate {
  public:
    static constexpr const char* DEF_CHATVIEW_NAME = "chatView";

    // Back, the room's name, and a new room with the same members.
    class ChatLogTitleBar : public UIRelativeLayout {
      public:
        ChatLogTitleBar();
        void onBackClick();
        void onRecreate() { recreate(); }
        void recreate();
        std::weak_ptr<ChatLogViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Button> recreateButton;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // The members' names and the button to their list.
    class ChatLogTabBar : public UIRelativeLayout {
      public:
        ChatLogTabBar();
        void onDetailClick();
        std::weak_ptr<ChatLogViewController> parentVC;
        std::shared_ptr<ui::Label> chattersTextView;
        std::shared_ptr<ui::Button> detailButton;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    ChatLogViewController();
    ~ChatLogViewController() override;

    std::optional<std::string> roomId;
    std::optional<std::string> roomName;
    std::optional<std::int32_t> historyId;
    std::optional<std::int32_t> lastChatSequence;
    std::shared_ptr<ChatLogTitleBar> titleBar;
    std::shared_ptr<ChatLogTabBar> tabBar;
    std::shared_ptr<RP_CreateChatRoom_R> roomInfo;
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> chatterInfoList;

    virtual void loadPrevPage(int direction);
    virtual void appendMessages(const entity::ModelList<RP_ChatMessageItem_R>& messages);
    void openAlbum(const Message& message) override;
    virtual void showMembers();
    // Keeps the message that was first before an older page came in view.
    void keepPositionAfterPrepend(long previousCount);

    std::shared_ptr<RP_ChatMessageItem_R> messageAt(std::size_t index) const;
    long messageCount() const { return rowCount(dataList); }

    void openFile(const Message&) override {}
    void cancelFailedChat(const Message&) override {}
    void retryFailedChat(const Message&) override {}
    void showChatterProfile(const Message&) override {}
    void overScroll(int direction) override { loadPrevPage(direction); }
    void viewWillAppear(bool animated) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    // The chat ids of the rows, so a page is checked against them in its own length. Rebuilt when
    // the rows were changed from outside (another list, another length or other ends).
    struct RowsSeen {
        const ListRows* list = nullptr;
        std::size_t size = 0;
        const void* first = nullptr;
        const void* last = nullptr;
    };
    RowsSeen rowsSeen() const;
    void syncChatIds();
    std::unordered_set<std::optional<std::string>> chatIds_;
    RowsSeen indexed_;
    // Measuring text is the costly part of a reload: a message's height is kept while it is the
    // same message (compared by owner, never by a reused address) and its failed mark is unchanged.
    struct CachedHeight {
        std::weak_ptr<RP_ChatMessageItem_R> message;
        bool failed = false;
        double height = 0;
    };
    std::unordered_map<const RP_ChatMessageItem_R*, CachedHeight> heights_;

    std::shared_ptr<ChatLogViewController> self() const;
    void sendPage(const std::string& key, std::int32_t sequence);
    template <class Body>
    void send(const std::string& key, const Body& body);
    void onPage(const std::string& key, bool ok, const std::optional<std::string>& data, std::int32_t status);
    void onMembers(const std::optional<std::string>& data);
};
