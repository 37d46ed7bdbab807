/*
 * Declares the chat list tab's controller, which is its own table data source and delegate, search
 * field delegate, listener of DataManager's room-list callbacks and delegate of the room editor.
 * Rooms and rooms left are each kept twice: as an ordered ModelList for the rows and as a map
 * keyed by string for lookup. A two-entry type filter, whose chosen index is selectedRoomType,
 * sits beside the list. Pages hold twenty rooms, and isLoading, isSearch and keyword carry the
 * state between requests.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chatlist/RoomEditDelegate.h"
#include "core/ChatRoomListResponseDelegate.h"
#include "entity/CommonAPIModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/StackView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"

class RP_ChatLogListItem_R;
class RP_ChatRoomListItem_R;
namespace ui {
class GestureRecognizer;
struct Notification;
}  // namespace ui

// The chat tab of the newer main screen: the user's rooms, or the rooms left with their history,
// mirrored from DataManager's list, searched by name, paged, opened, edited and left.
class ChatlistVC : public BaseVC,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::TextFieldDelegate,
                   public ChatRoomListResponseDelegate,
                   public RoomEditDelegate {
  public:
    // Makes core's main screen put this screen in its tab, and lets core reach its stack.
    static void registerFactory();
    // The tab whose view loaded last; never cleared.
    static std::shared_ptr<ChatlistVC> current();

    // Fixed layout heights for the title bar, the search bar, each room row and each filter row.
    static constexpr double titleHeight = 56;
    static constexpr double searchHeight = 48;
    static constexpr double rowHeight = 72;
    static constexpr double filterRowHeight = 52;

    // --- views
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> createChatBtn;
    std::shared_ptr<ui::View> typeFilterV;
    std::shared_ptr<ui::StackView> typeFilterStackV;
    std::shared_ptr<ui::Label> chatListTitleL;
    std::shared_ptr<ui::View> mainView;
    std::shared_ptr<ui::Button> titleBtn;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::Button> clearBtn;

    // --- state
    const std::string identifier = "ChatlistItemCell";
    // Reuse identifier for rows of left rooms, which use RP_ChatLogListItem_R; identifier serves
    // the ordinary room rows.
    const std::string identifier2 = "ChatLoglistItemCell";
    // The rooms of roomList keyed by string, so one room can be found without scanning the list;
    // the private fillRoomDict takes a room list for it.
    std::map<std::string, std::shared_ptr<RP_ChatRoomListItem_R>> roomDict;
    entity::ModelList<RP_ChatRoomListItem_R> roomList;
    // The same pairing for rooms left: a keyed map beside the ordered chatRoomHistoryList.
    std::map<std::string, std::shared_ptr<RP_ChatLogListItem_R>> chatRoomHistoryDict;
    entity::ModelList<RP_ChatLogListItem_R> chatRoomHistoryList;
    // Made once with the controller; the pointer itself never changes afterwards.
    const std::shared_ptr<ui::RefreshControl> refreshControl = std::make_shared<ui::RefreshControl>();
    // Number of rooms asked for per page.
    static constexpr int numOfPage = 20;
    bool isLoading = false;
    bool isSearch = false;
    std::string keyword;
    // Titles for the filter's buttons; makeFilterButton pairs each title with its index, and that
    // index is what selectedRoomType holds.
    const std::vector<std::string> roomTypeFilterData = {"대화방", "나간대화방"};
    // 0 picks the first entry of roomTypeFilterData.
    int selectedRoomType = 0;

    // --- life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- actions
    virtual void onSelectTab(const ui::Notification& notification);
    virtual void loadChatRooms();
    virtual void loadMoreChatRooms();
    virtual void reloadRoomList();
    virtual void onClickClear();
    virtual void onClickSearch();
    bool textFieldShouldReturn(ui::TextField& textField) override;
    virtual void onClickAdd();
    void showTypeFilter();
    void buildTypeFilter();
    std::shared_ptr<ui::Button> makeFilterButton(const std::string& title, int index);
    void selectedDateFilterWithSender(const ui::Button& sender);
    void closeSubMenu();
    void textFieldTouchDown();
    void refreshData();
    void onLongPressWithGesture(ui::GestureRecognizer& gesture);
    void requestMemberInfo();
    void openRoomEdit(const std::string& roomId);
    void exitRoom(const std::string& roomId);
    void onChatHistoryNone(const ui::Notification& notification);

    // --- table
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    // The room's id: a push that reorders the rooms under a finger does not open another room.
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- DataManager
    void onChatRoomListFailed() override;
    // isHistory tells which of the two lists the loaded page belongs to.
    void onChatRoomListLoaded(const List& list, bool isHistory) override;
    void onChatRoomListEnded() override;
    void onChatRoomListChanged() override;
    // index gives the room's position in the list as well as the room itself.
    void onChatRoomUpdated(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) override;
    void onChatRoomRemoved(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) override;

    // --- room editor
    void changedRoomName(const std::string& roomId, const std::string& roomName) override;

  private:
    // This controller as a shared pointer of its own type, for handing to callbacks.
    std::shared_ptr<ChatlistVC> self() { return sharedAs<ChatlistVC>(); }
    void fillRoomDict(const entity::ModelList<RP_ChatRoomListItem_R>& rooms);
    long shownCount() const;
};
