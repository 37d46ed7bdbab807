#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatMessageRules.h"
#include "chatroom/EmoticonViewDelegate.h"
#include "chatroom/ListFoot.h"
#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/services/ImagePickerController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "platform/uikit/TextViewDelegate.h"
#include "ui/base/BaseVC.h"

class EmoticonPreviewView;
class EmoticonView;
class ImotiTextView;
class PictureUpload;
class RP_ChatMessageItem_R;
class RP_ChatType_Image_R;
class RP_CreateChatRoom_R;

// The chat room of the newer screens: one room's messages in a table, loaded as a window around
// the user's read position and paged on demand, the room's pushes merged while it is on screen.
class ChatVC : public BaseVC,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public TcpReceiverDelegate,
               public EmoticonViewDelegate,
               public EmoticonPreviewViewDelegate,
               public ui::TextViewDelegate,
               public ui::TextFieldDelegate,
               public ui::ImagePickerControllerDelegate {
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
    std::shared_ptr<ui::Button> emojiBtn;
    std::shared_ptr<ui::Button> addBtn;
    std::shared_ptr<ui::View> emoticonAreaV;
    std::shared_ptr<ui::View> emoticonPreviewAreaV;
    std::shared_ptr<EmoticonView> emoticonView;
    std::shared_ptr<EmoticonPreviewView> emoticonPreviewView;
    // Search bar.
    std::shared_ptr<ui::View> searchView;
    std::shared_ptr<ui::TextField> searchField;
    std::shared_ptr<ui::Button> searchClearBtn;
    std::shared_ptr<ui::Button> searchGoBtn;
    std::shared_ptr<ui::View> searchBottomV;
    std::shared_ptr<ui::Button> searchUpBtn;
    std::shared_ptr<ui::Button> searchDownBtn;
    std::shared_ptr<ui::Button> dateBtn;
    std::shared_ptr<ui::Label> dateL;
    std::shared_ptr<ui::View> selectV;
    // Capture mode.
    std::shared_ptr<ui::Button> captureBtn;
    std::shared_ptr<ui::View> captureV;
    std::shared_ptr<ui::View> captureMaskV;
    std::shared_ptr<ui::Label> captureLB;
    std::shared_ptr<ui::Button> captureRoomSelect;
    std::shared_ptr<ui::Button> captureUnselectBtn;
    std::shared_ptr<ui::Button> captureCancelBtn;

    // --- state
    std::string roomId;
    std::shared_ptr<RP_CreateChatRoom_R> roomInfo;
    entity::ModelList<RP_ChatMessageItem_R> chatList;
    static constexpr int numOfPage = 50;
    static constexpr double keypadHeight = 260;
    // Under the last message: the scroll-lock and down buttons.
    static constexpr double floatingStripHeight = 44;
    bool isLoading = false;
    std::shared_ptr<RP_ChatType_Image_R> tmpImage;
    std::shared_ptr<RP_ChatMessageItem_R> notiChat;
    bool isSearch = false;
    std::string keyword;
    std::optional<ui::Date> searchDate;
    std::shared_ptr<RP_ChatMessageItem_R> searchChat;
    bool isSearching = false;
    static constexpr int searchReqMax = 10;
    int searchReqCount = 0;
    long captureStart = -1;
    long captureEnd = -1;
    std::shared_ptr<ui::View> captureArea;
    std::shared_ptr<ui::Image> captureImage;
    std::string captureRoomId;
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
    // Reloads the table, every row's height checked against its message.
    void reloadChatTable();
    void requestRoomInfo();
    void requestMembers();
    void openSettingPanel();
    void onClickBack();
    void dismissKeyboard();
    void hideEmoticonView();
    // Escape closes the panel that is open (the emoticon preview or keypad, the period chooser,
    // capture, search, the new-message preview); with none open it is taken and the input keeps its
    // keys.
    std::vector<ui::KeyCommand> keyCommands() override;
    void onEscape();
    bool matchesSearch(const RP_ChatMessageItem_R& chat) const;

    // --- paging and live messages
    void loadFirstPage();
    // `failed` runs when the page's request fails (the completion then never runs).
    bool loadPrevPage(Completion completion = {}, std::function<void()> failed = {});
    bool loadNextPage(Completion completion = {}, std::function<void()> failed = {});
    void sendReadChat();
    void onNewChat(const std::shared_ptr<RP_ChatMessageItem_R>& chat);
    enum class Position { top, bottom };
    void scrollToChat(const std::shared_ptr<RP_ChatMessageItem_R>& chat, Position position);
    void showNewChatBanner(const std::shared_ptr<RP_ChatMessageItem_R>& chat);
    void onClickNoti();
    void onClickLock();
    void onClickDown();
    void scrollToBottom();

    // --- pictures
    void objcOpenAlbum(long row);
    void openAlbum();

    // --- sending
    void toggleEmoticonView();
    void onSelectEmoticon(int menu, const std::string& name) override;
    void showEmoticonPreview(const std::string& name, bool animated);
    void onCloseEmoticonPreview() override;
    void sendMessage();
    void openCamera();
    void uploadPicture(const std::shared_ptr<ui::Image>& full, const std::shared_ptr<ui::Image>& small,
                       const std::string& requestKey);
    // What an upload's answer leads to; each upload answers with its own record.
    void onUploadAnswer(PictureUpload& upload, std::int32_t status,
                        const std::optional<std::string>& responseCode,
                        const std::optional<std::string>& data);
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                 const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;
    void didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                       const ui::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    // --- search
    void openSearch();
    void closeSearch();
    void showPeriodChooser();
    void closePeriodChooser();
    // Tag 4 one year back, 5 the whole room.
    void selectSearchPeriod(int tag);
    void search(bool up);
    void searchInList(const entity::ModelList<RP_ChatMessageItem_R>* list, bool up);
    bool textFieldShouldReturn(ui::TextField& textField) override;

    // --- capture
    void startCapture();
    void selectCaptureRow(long row);
    void clearCaptureChoice();
    void cancelCapture();
    void updateCaptureArea();
    void captureAndChooseRoom();
    void sendCapture(const std::string& roomId);
    // The chooser of the room a capture goes to; it calls back with the chosen room's id.
    std::function<std::shared_ptr<ui::ViewController>(std::function<void(const std::string&)> onSelect)>
        makeRoomChooser;

    // --- keyboard
    void onKeyboardShow(double height, double duration, ui::AnimationOptions options) override;
    void onKeyboardHide(double height, double duration, ui::AnimationOptions options) override;

    // --- table
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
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
    // On a desktop the room takes the keys as it shows: the capture bar or the period chooser that is
    // up holds them, and a room just opened gives them to its input, so typing at once types there.
    void takeKeys();
    // While `layer` is up it holds the keys, as a panel does: nothing typed reaches a field beneath
    // it, and Escape runs `close`.
    void holdKeys(const std::shared_ptr<ui::View>& layer, void (ChatVC::*close)());
    void updateDownButton();
    // Reports a failed answer as the room does for every answer; true when it succeeded.
    bool answerSucceeded(std::int32_t status, const std::optional<std::string>& responseCode);
    void searchPage(const entity::ModelList<RP_ChatMessageItem_R>& page, bool up);
    void searchFound(const std::shared_ptr<RP_ChatMessageItem_R>& hit);
    void searchEnded();
    void searchGoOn(bool up);
    void searchFailed();
    void layoutSearchAndCapture(double w, double top);
    void buildSearchAndCapture();
    void buildInputExtras();
    void wireSearchAndCapture();
    void keyboardMove(double bottom, double duration, ui::AnimationOptions options);
    double measureRow(const RP_ChatMessageItem_R& chat, ChatCells kind, double width) const;
    // The signed-in user for row kinds, read once per run of rows asked in order (a reload asks
    // every row from the first) rather than once per row.
    const std::optional<std::string>& rowUser(long row);
    std::vector<std::shared_ptr<PictureUpload>> uploads_;
    // Reloads the table after the room added or replaced messages.
    void reloadRows();
    ChatRowHeights rowHeights_;
    ListFoot listFoot_;
    ChatUnreadCounts unreadCounts_;
    std::optional<std::string> rowUser_;
    long rowUserRow_ = -1;
    bool opened_ = false;
    std::optional<std::string> userId() const { return ChatMessageRules::currentUserId(); }
};
