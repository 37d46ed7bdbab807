#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chatlist/buddy/ChatBuddyPopupVCDelegate.h"
#include "chatroom/ListFoot.h"
#include "chatroom/older/ChatRoomInputBar.h"
#include "chatroom/older/ChatRoomTitleBar.h"
#include "chatroom/older/ChatRoomViewControllerDelegate.h"
#include "chatroom/older/ImotiKeyPadDelegate.h"
#include "chatroom/photo/PhotoBucketVCDelegate.h"
#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/foundation/Timer.h"
#include "platform/services/ImagePickerController.h"
#include "platform/uikit/TextViewDelegate.h"
#include "ui/base/OverScrollDelegate.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/popup/CommonActionSheetViewController.h"
#include "ui/popup/CommonDialog.h"

class FileUpLoadManager;
class ChatRoomSetupLayout;
class ImotiKeyPad;
class RP_DptUser_R;
class RP_ChatFont;
class RP_ChatMessageItem_R;
class RP_ChatType_File_R;
class RP_CreateChatRoom_R;
class RP_TinyUserInfoItem_R;
namespace ui {
class CachingImageManager;
class DocumentInteractionController;
}  // namespace ui

// The older generation's conversation screen: the room's messages as one sorted table between a
// title bar and an input bar, an emoticon keypad in place of the keyboard, own messages listed at
// once as pending entries and sent with the entry itself as request key.
class ChatRoomViewController : public TableBaseViewController,
                               public TcpReceiverDelegate,
                               public ui::TextViewDelegate,
                               public ImotiKeyPadDelegate,
                               public CommonDialogDelegate,
                               public ChatRoomViewControllerDelegate,
                               public OverScrollDelegate,
                               public ui::ImagePickerControllerDelegate,
                               public PhotoBucketVCDelegate,
                               public ChatBuddyPopupVCDelegate,
                               public CommonActionSheetViewControllerDelegate {
  public:
    using ChatRoomTitleBar = ::ChatRoomTitleBar;
    using ChatRoomInputBar = ::ChatRoomInputBar;
    using Message = std::shared_ptr<RP_ChatMessageItem_R>;

    static constexpr const char* DEF_CHATVIEW_NAME = "chatView";
    // A pending own message sorts after every real one.
    static constexpr std::int32_t pendingSequence = 0x7fffffff;
    static constexpr std::int32_t readLineType = -1;
    static constexpr double barHeight = 50;
    static constexpr double keypadHeight = 230;
    static constexpr double sendDelay = 0.75;
    static constexpr double sendLoadingDelay = 1.0;
    static constexpr double scrollDelay = 0.1;
    static constexpr double keypadAnimation = 0.35;
    // Dialog tags: a failed page closes the room, a failed send keeps it.
    static constexpr int pageErrorTag = 0;
    static constexpr int sendErrorTag = 1;

    ChatRoomViewController();
    ~ChatRoomViewController() override;

    // Lets core open the room a push names in this generation.
    static void registerFactory();

    std::int32_t currentGroupId = 1;
    std::string currentGroupName;
    std::int32_t currentGroupType = 0;
    std::optional<std::string> roomId;
    std::optional<std::string> roomName;
    std::optional<std::int32_t> lastChatSequence;
    std::int32_t lastChatSequenceByNoti = 0;
    std::int32_t readSequence = 0;
    std::optional<bool> sending = false;
    std::optional<bool> isReadSeqAdded = false;
    std::optional<bool> isScrollToBottom2 = false;
    std::shared_ptr<ui::Timer> scrollToBottomTimer;
    std::shared_ptr<ImotiKeyPad> imotiPad;
    std::shared_ptr<ChatRoomTitleBar> titleBar;
    std::shared_ptr<ChatRoomInputBar> inputBar;
    std::shared_ptr<RP_CreateChatRoom_R> roomInfo;
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> chatterInfoList;
    std::optional<bool> isImotiVisible = false;
    std::shared_ptr<ui::Timer> sendLoadingViewTimer;
    std::optional<std::string> tmpChatContent;
    // Texts sent while an earlier message is under way, each sent in its turn.
    std::deque<std::string> waitingTexts;

    // --- the list
    std::int32_t messageCount() const { return static_cast<std::int32_t>(rowCount(dataList)); }
    Message messageAt(std::size_t row) const;
    static bool compareChatItems(const RP_ChatMessageItem_R& a, const RP_ChatMessageItem_R& b);
    virtual void addChatList(const entity::ModelList<RP_ChatMessageItem_R>& list);
    virtual void sortChatList();
    virtual void updateUnreadCounts();
    // The unread figure of one entry from the members' read marks.
    std::int32_t unreadCountFor(const RP_ChatMessageItem_R& message) const;
    virtual bool hasNoOtherChatter() const;
    virtual bool isOneToOneRoom() const;
    virtual void scrollToBottom();
    void innerScrollToBottom();
    void innerScrollToBottom2();
    void overScroll(int direction) override { onOverScroll(direction); }
    virtual void onOverScroll(int direction);
    void onNotiExitRoom(const ui::Notification& notification);
    void onNotiRejectedInvitation(const ui::Notification& notification);

    // --- typing and sending
    virtual void updateInputState();
    virtual void adjustInputBarHeight();
    virtual void toggleImotiPad();
    virtual void showImotiPad();
    virtual void hideImotiPad();
    void onInputImoti(const std::string& imotiTag) override;
    void onInputBackKey() override;
    virtual void sendInputText();
    virtual void resetInputBar();
    void innerSendChatMessage();
    virtual void startSendLoadingTimer();
    virtual void stopSendLoadingTimer();
    // The font record every sent message carries.
    static std::shared_ptr<RP_ChatFont> sendFont();
    void cancelFailedChat(const Message& message) override;
    void retryFailedChat(const Message& message) override;

    // --- what other parts of the room fill in (pictures, files, room actions)
    void openAlbum(const Message& message) override;
    void openFile(const Message& message) override;
    void showChatterProfile(const Message& message) override;
    virtual void openCamera();
    virtual void openSetupPanel();
    virtual void closeSetupPanel();
    virtual void openPdfFile(const std::string& path);
    virtual void openFileInOtherApp(const std::string& path);
    // The room is gone from the user's list once the leave is answered.
    virtual void removeRoomFromList(const std::string& leftRoomId);

    // --- pictures (ChatRoomPictures.cpp)
    std::int32_t selectedImageCount = 0;
    std::int32_t resizedImageCount = 0;
    std::vector<std::string> resizedImagePathes;
    std::vector<std::string> thumbnailPathes;
    std::shared_ptr<ui::CachingImageManager> imageManager;
    std::shared_ptr<ui::DocumentInteractionController> documentController;
    // The photo picker, offered by a long press on the add-image button.
    virtual void openPhotoPicker();
    void didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                       const ui::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void onSelectedPhotos(const std::vector<std::shared_ptr<PhotoData>>& photos) override;
    // The stored file's bytes as read back; none when nothing could be stored.
    virtual std::optional<std::string> saveResizedImage(const std::shared_ptr<ui::Image>& image,
                                                        std::int32_t index, std::int32_t kind);
    virtual void uploadResizedImages();

    // --- room actions (ChatRoomActions.cpp)
    std::shared_ptr<ui::View> chatRoomSetupBackView;
    std::shared_ptr<ChatRoomSetupLayout> chatRoomSetupLayout;
    static constexpr double setupPanelWidth = 260;
    static constexpr double setupPanelAnimation = 0.35;
    virtual void toggleFavorite();
    virtual void toggleAlarm();
    virtual void confirmExit();
    virtual void onExitAction(int actionCode);
    void onSelectAction(int code) override { onExitAction(code); }
    void onChatBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) override;
    virtual void openInvite();
    virtual void onInviteUsersSelected(const entity::ModelList<RP_DptUser_R>& users);
    // Escape closes what is open over the field (the side panel, the emoticon keypad); with nothing
    // open it is taken and the field keeps its keys.
    std::vector<ui::KeyCommand> keyCommands() override;

    // --- answers
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    virtual void onResponse(std::int32_t status, std::int32_t requestType,
                            const std::optional<std::string>& responseCode,
                            const std::optional<std::string>& data, const RequestKey& requestKey);
    void onDialogResult(int buttonIndex, int tag) override;

    // --- life cycle
    void loadView() override;
    void hideKeyboard() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // The keyboard took room from the screen or gave it back.
    void keyboardShown(const ui::Notification& notification) override;
    void keyboardHidden(const ui::Notification& notification) override;
    void textViewDidChange(ui::TextView& textView) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;

  protected:
    std::shared_ptr<ChatRoomViewController> self();
    // A request of the room: `key` names the operation (and its code in core's table).
    void send(std::string_view key, const std::optional<std::string>& body);
    void sendWithMessageKey(const Message& message, const std::optional<std::string>& body);
    void requestPage(std::string_view key, std::int32_t sequence, std::int32_t direction, std::int32_t count);
    void sendReadChat(std::int32_t sequence);

  private:
    struct CachedHeight {
        std::weak_ptr<RP_ChatMessageItem_R> message;
        bool failed = false;
        double height = 0;
    };

    void build();
    void startListening();
    void stopListening();
    void onPageAnswer(std::string_view key, bool ok, std::int32_t status,
                      const std::optional<std::string>& data);
    void onNotiChat(const Message& message);
    void onNotiUnreadCount(const std::optional<std::string>& data);
    void onRoomInfo(const std::optional<std::string>& data);
    void onOwnMessageAnswer(const Message& key, bool ok, std::int32_t status, std::int32_t requestType,
                            const std::optional<std::string>& data);
    void onFileAnswer(const std::shared_ptr<RP_ChatType_File_R>& file, bool ok, std::int32_t status,
                      const std::optional<std::string>& data);
    std::optional<std::size_t> indexOfChatId(const std::optional<std::string>& chatId);
    std::optional<std::size_t> indexOfObject(const RP_ChatMessageItem_R* message);
    // Inserts in sort order; the caller counts the entry's unread figure right after.
    void insertSorted(const Message& message);
    // The list's entry at `row` without a copy of its pointer; none for other rows.
    const RP_ChatMessageItem_R* entryAt(std::size_t row) const;
    void sendNextWaiting();
    // Sets an entry's failed state. Only the room marks entries failed, so while none it marked is
    // still failed no listed entry is, and a reload need not read every row's state.
    void markFailed(const Message& message, bool failed);
    void pruneFailed();
    // The entry left the list: its state no longer counts.
    void forgetFailed(const RP_ChatMessageItem_R* message);
    // A send whose request was dropped with the screen's requests can no longer be answered.
    void failDroppedSend();

    // Where the list's entries are, so that a push or an answer finds its entry without a pass over
    // every row. The room's own changes keep it; a list changed elsewhere (another list, another
    // size) is indexed again at the next look-up or sort.
    struct ListState {
        const ListRows* list = nullptr;
        std::size_t size = 0;
        bool matches(const ListRowsPtr& rows) const {
            return rows && rows.get() == list && rows->size() == size;
        }
    };
    void syncIndex();
    void reindex();
    // The row of an entry of the list; needs the index in step.
    std::optional<std::size_t> rowOf(const RP_ChatMessageItem_R* message) const;
    std::optional<std::size_t> scanChatId(const std::string& chatId) const;
    // Recounts the rows whose figure the moved read marks changed, or every row.
    void recountStale();
    void recountBetween(std::int32_t low, std::int32_t high);

    std::unordered_map<const RP_ChatMessageItem_R*, CachedHeight> heights_;
    // Entries marked failed that may still be.
    std::vector<std::weak_ptr<RP_ChatMessageItem_R>> failed_;
    // The last height of each row, read first at a reload: one small record per row.
    std::vector<CachedHeight> rowHeights_;
    ListState indexed_;
    std::unordered_map<std::string, std::weak_ptr<RP_ChatMessageItem_R>> ids_;
    bool uniqueIds_ = true;
    // The list is in compareChatItems order.
    bool ordered_ = false;
    // Every entry's unread figure was counted (the list as it was then).
    ListState counted_;
    Message inFlight_;
    // The last sequence of a gap being filled; 0 when none.
    std::int32_t lostUntil_ = 0;
    // Read marks that moved without the counts being taken again: (lower, higher] each.
    std::vector<std::pair<std::int32_t, std::int32_t>> staleMarks_;
    std::unique_ptr<FileUpLoadManager> uploads_;
    struct PictureBatch;
    void storePicture(const std::shared_ptr<PictureBatch>& batch, const std::shared_ptr<ui::Image>& image,
                      std::int32_t index);
    void uploadBatch(const PictureBatch& batch);
    // One upload manager per picture, kept until its answer.
    std::vector<std::shared_ptr<FileUpLoadManager>> pictureUploads_;
    // Removes the picture copies this screen stored last and forgets their paths.
    void removePictureCopies();
    void layoutSetupPanel(bool open);
    // The input bar at a height, the text inside it at its own, the list ending on the bar.
    void setInputBarHeight(double bar, double text);
    // Once the list's height may have changed: lays it out, keeping what its foot showed.
    void keepListFoot();
    ListFoot listFoot_;
    bool observing_ = false;
};
