/*
 * Declares the organisation chart screen, which serves as its table's data source and delegate,
 * its search field's delegate, a server receiver, the rows' selectDelegate and the note sheet's
 * delegate. The table reads its rows from currentList, and the selection code treats those rows as
 * a mix of department and member models. Check marks are stored on those models. A row reports a
 * tapped box through setCheck, which recounts the checked rows into selectCount and then either
 * shows selectActionView or clears every check. The chat, note and favourite actions read the
 * checked rows back, and the note composer sits in a sheet panel kept in sheetPanel.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/CommonAPIModel.h"
#include "frameworks/bottomsheet/SheetPanelController.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/chart/selectDelegate.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"

// Only pointers and references to these types appear here, so forward declarations are enough; the
// source files include the models themselves.
class Model;
class RP_CreateChatRoom_R;
class RP_DptGrp_R;
class RP_DptUser_R;
class RP_NotifyStatusChanged_R;

// The organisation chart of the newer screens: one department at a time (its departments, then its
// members), a path header back up, a member search over the whole company, live presence, and a
// selection whose checked rows become a chat room, a note or a favourite.
class OrgVC : public BaseVC,
              public ui::TableViewDataSource,
              public ui::TableViewDelegate,
              public ui::TextFieldDelegate,
              public TcpReceiverDelegate,
              public selectDelegate,
              public SheetPanelControllerDelegate {
  public:
    // A department above the current one, as it was when the user went down.
    class ParentGroup {
      public:
        // These hold the same four values as currentGroupId, currentGroupName, currentGroupType
        // and currentRgID, but any of them may be absent.
        std::optional<std::int32_t> gID;
        std::optional<std::string> gNM;
        std::optional<std::int32_t> gTY;
        std::optional<std::int32_t> rgID;
    };
    using Items = std::vector<std::shared_ptr<Model>>;

    static constexpr double rowHeight = 60;
    static constexpr double headerHeight = 40;
    // Delay passed to asyncAfter in openChatRoom, between switching to the chat list tab and
    // pushing the new chat screen.
    static constexpr double chatPushDelay = 0.3;

    OrgVC();
    ~OrgVC() override;

    // --- outlets
    std::shared_ptr<ui::TextField> searchTextField;
    std::shared_ptr<ui::Label> lblSearch;
    std::shared_ptr<ui::TableView> orgTableView;
    std::shared_ptr<ui::Button> clearButton;
    // setCheck unhides this bar once at least one row of the current list is checked.
    std::shared_ptr<ui::View> selectActionView;
    // The rest of the interface file.
    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> searchBar;
    std::shared_ptr<ui::Button> searchButton;
    std::shared_ptr<ui::Button> createChatButton;
    std::shared_ptr<ui::Button> sendNoteButton;

    // --- state
    std::optional<Items> dataList;
    // Both lists mix department and member rows as Model pointers, told apart by
    // dynamic_pointer_cast; the selection code checks the list that currentList returns for null
    // before using it.
    std::optional<Items> searchList;
    // Unset counts as not searching; while searching, setCheck leaves department rows alone, so
    // only members can be checked.
    std::optional<bool> isSearch;
    // Set true by setCheck when a row is checked, and by the menu's select entry.
    std::optional<bool> isSelected;
    std::int32_t currentGroupId = 1;
    std::string currentGroupName;
    std::int32_t currentGroupType = 0;
    std::int32_t currentRgID = 0;
    std::optional<std::vector<std::shared_ptr<ParentGroup>>> arrParentGroup;
    // Number of checked rows in the current list, recounted from the rows themselves on every
    // setCheck call.
    std::optional<long> selectCount;
    // The bottom sheet of the note composer while it is up.
    std::shared_ptr<SheetPanelController> sheetPanel;

    // --- actions
    void onClickBack();
    void onClickSearchBtn();
    void onClickClear();
    void handleTap(ui::GestureRecognizer& gesture);
    void handleSwipe(ui::GestureRecognizer& gesture);
    void onLongPress(ui::GestureRecognizer& gesture);
    void sectionTapped();
    void onNotifyStatusChanged(const ui::Notification& notification);
    // Both buttons only forward, to createChatRoom and sendNote.
    void onClickCreateChat();
    void onClickSendNote();
    // Dismisses only while sheetPanel is the presented controller; otherwise it just logs.
    void dismissSheetPanel();

    // --- operations
    void registerCells();
    void requestList();
    void requestSearch();
    void clearSearch();
    void goIntoGroup(const std::shared_ptr<RP_DptGrp_R>& group);
    void goToParentGroup();
    void openProfile(const std::shared_ptr<RP_DptUser_R>& user);
    void updatePresence(const RP_NotifyStatusChanged_R& notice);
    std::string breadcrumbText() const;
    // -1 ascending, 0 same, 1 descending.
    static int compareOrgItems(const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b);
    static int compareUserByName(const RP_DptUser_R& a, const RP_DptUser_R& b);
    // Called by setCheck when the count reaches zero, and by openNoteComposer after the composer
    // is presented.
    void clearAllChecks();
    // Row indexes into currentList; a row out of range changes no check but still triggers the
    // recount.
    void setCheck(bool flag, long row) override;
    // Long-press menu for one row of currentList; a department gets an extra first entry that
    // leads to requestGroupJoin.
    void showItemMenu(long row);
    // The group must be non-null, because its gID is read without a check.
    void requestGroupJoin(const std::shared_ptr<RP_DptGrp_R>& group);
    // Sends nothing and shows no overlay when no member id and no department is checked.
    void createChatRoom();
    void openChatRoom(const std::shared_ptr<RP_CreateChatRoom_R>& room);
    // Static and given only the screen, so the delayed push in openChatRoom keeps no reference to
    // this controller.
    static void pushChatScreen(const std::shared_ptr<ui::ViewController>& screen);
    void sendNote();
    void openNoteComposer(const std::string& text, const entity::ModelList<RP_DptUser_R>& members,
                          const entity::ModelList<RP_DptGrp_R>& departments);
    // Sets the panel's layout from the release velocity, but only when that panel is the one this
    // controller presents.
    void sheetPanelWillEndDragging(SheetPanelController& panel, ui::Point velocity);

    // The list the table shows: the search results while searching, else the department's rows.
    Items* currentList();
    const Items* currentList() const;

    // --- life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- table, field, server, panel
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}
    bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    // Forwards the end of a drag to sheetPanelWillEndDragging.
    void panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) override {
        sheetPanelWillEndDragging(panel, velocity);
    }

  private:
    // Where the rows on screen belong: the current department and the path above it.
    struct Position {
        // Same starting values as currentGroupId and currentGroupType.
        std::int32_t id = 1;
        std::string name;
        std::int32_t type = 0;
        std::int32_t rgID = 0;
        std::vector<std::shared_ptr<ParentGroup>> parents;
    };
    std::shared_ptr<OrgVC> self();
    void send(const std::string& key, const std::optional<std::string>& body);
    void onListFailed(std::int32_t status);
    void onDptList(const std::optional<std::string>& data);
    void onSearchList(const std::optional<std::string>& data);
    void showToastKey(const std::string& key);
    std::optional<long> rowAt(ui::GestureRecognizer& gesture);
    Position shown_;
};
