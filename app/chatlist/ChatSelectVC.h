/*
 * Declares the room chooser as one object that is its own table data source and delegate, the
 * search field's delegate and a listener for chat room list responses. Table, field and list
 * callbacks therefore all arrive on the same instance and share its state. Rooms are kept twice,
 * by string key in roomDict and in order in roomList. isLoading, isSearch and keyword are the
 * flags and text those callbacks share, and onSelect is the caller's hook.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/ChatRoomListResponseDelegate.h"
#include "entity/CommonAPIModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"

// A forward declaration is enough because every use in this header is through std::shared_ptr or
// as a template argument.
class RP_ChatRoomListItem_R;

// The chooser of one of the user's rooms, by the check of its row; the chosen id goes to onSelect.
class ChatSelectVC : public BaseVC,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ui::TextFieldDelegate,
                     public ChatRoomListResponseDelegate {
  public:
    static constexpr double barHeight = 56;
    static constexpr double searchHeight = 48;
    static constexpr double rowHeight = 68;

    // --- views
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Button> okBtn;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::Button> clearBtn;

    // --- state
    const std::string identifier = "ChatSelectItemCell";
    // std::map keeps keys sorted and unique, so a second room stored under the same string key
    // replaces the first.
    std::map<std::string, std::shared_ptr<RP_ChatRoomListItem_R>> roomDict;
    entity::ModelList<RP_ChatRoomListItem_R> roomList;
    // A compile-time constant, the same 20 for every instance.
    static constexpr int numOfPage = 20;
    bool isLoading = false;
    bool isSearch = false;
    std::string keyword;
    std::string selectRoomId;
    std::function<void(const std::string& roomId)> onSelect;
    // Set once the chooser has closed: the list's later news is no longer its business.
    bool isClosed = false;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void onClickBack();
    void onClickOk();
    void onClickSearch();
    void onClickClear();
    bool textFieldShouldReturn(ui::TextField& textField) override;
    virtual void loadMoreChatRooms();
    virtual void reloadRoomList();
    virtual void requestMemberInfo();
    void choose(const std::string& roomId, bool selected);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void onChatRoomListFailed() override;
    void onChatRoomListLoaded(const List& list, bool isHistory) override;
    void onChatRoomListEnded() override;
    void onChatRoomListChanged() override;
    void onChatRoomUpdated(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) override;
    void onChatRoomRemoved(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) override;

  private:
    // Returns this controller through sharedAs, typed as ChatSelectVC, for code that needs a
    // shared or weak handle to it.
    std::shared_ptr<ChatSelectVC> self() { return sharedAs<ChatSelectVC>(); }
    void rebuild(const entity::ModelList<RP_ChatRoomListItem_R>& rooms, bool toastWhenEmpty);
    void close();
};
