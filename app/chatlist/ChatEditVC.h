#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chatlist/RoomEditDelegate.h"
#include "entity/CommonAPIModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegate.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"

class RP_CreateChatRoom_R;
class RP_DptUser_R;

// The room editor: creates a room with colleagues found by search, or renames a group room and
// invites to it; a one-to-one room becomes a new room with the old members and the picks.
class ChatEditVC : public BaseVC,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::CollectionViewDataSource,
                   public ui::CollectionViewDelegate,
                   public ui::TextFieldDelegate,
                   public ui::Composer {
  public:
    static constexpr double barHeight = 56;
    static constexpr double fieldHeight = 48;
    static constexpr double stripHeight = 96;
    static constexpr double rowHeight = 64;

    // The editor whose view loaded last; never cleared.
    static std::shared_ptr<ChatEditVC> current();

    // --- views
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::CollectionView> collectView;
    std::shared_ptr<ui::TextField> nameField;
    std::shared_ptr<ui::TextField> searchField;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Button> saveBtn;
    std::shared_ptr<ui::Button> nameClearBtn;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::Button> searchClearBtn;

    // --- state
    const std::string userIdentifier = "ChatEditJoinUserCell";
    const std::string newUserIdentifier = "ChatEditSearchUserCell";
    std::string roomId;
    std::shared_ptr<RP_CreateChatRoom_R> data;
    std::map<std::string, std::shared_ptr<RP_DptUser_R>> joinDict;
    std::map<std::string, std::shared_ptr<RP_DptUser_R>> newDict;
    entity::ModelList<RP_DptUser_R> allList;
    entity::ModelList<RP_DptUser_R> searchList;
    std::shared_ptr<RoomEditDelegate> delegate;

    // --- life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    virtual void loadRoomInfo();
    virtual void setupView();
    virtual void reloadJoinList();
    virtual void searchUsers();
    virtual void selectUser(const std::shared_ptr<RP_DptUser_R>& user, bool selected);
    virtual void clearSearch();
    virtual void save();
    virtual void createChatRoom();
    virtual void inviteUsers();
    virtual void renameRoom();
    virtual void requestMemberInfo();
    virtual void openChatRoom();
    void onClickNameClear();
    // Goes back, as the back button does.
    void close() override;
    // A name or picks changed since the room came.
    bool holdsTypedText() const override;
    // Escape as in every composer: a changed name or changed picks are kept.
    std::vector<ui::KeyCommand> keyCommands() override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    // The room's members by their ids (each once, in the room's order).
    std::vector<std::string> memberIds() const;

    // --- strip
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    // --- results
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ChatEditVC> self() { return sharedAs<ChatEditVC>(); }
    std::string trimmedName() const;
    // The name the editor showed when the room came.
    std::string shownName;
    // The picked ids without the signed-in user's own.
    std::vector<std::string> pickedIds() const;
};
