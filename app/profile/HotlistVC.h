#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frameworks/bottomsheet/SheetPanelController.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "profile/HotlistRowDelegates.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/StatusSelectView.h"

class Model;
class RP_CreateChatRoom_R;
class RP_NotifyStatusChanged_R;

// The favourites tab: the own row, the business links and the favourite groups and members of one
// level at a time, with presence kept current from the server's pushes.
class HotlistVC : public BaseVC,
                  public TcpReceiverDelegate,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public MyLinkCellDelegate,
                  public HolistSectionViewDelegate,
                  public HotlistItemDelegate,
                  public MyCellDelegate,
                  public SelectStatusDelegate,
                  public SheetPanelControllerDelegate {
  public:
    // One saved level above the one shown.
    class ParentGroup {
      public:
        std::optional<std::int32_t> gID;
        std::optional<std::string> gNM;
        std::optional<std::int32_t> gTY;
        std::optional<std::int32_t> rgID;
    };
    enum class Cells { my = 0, link = 1, item = 2, space = 3 };

    static constexpr double topBarHeight = 50;
    // The server keeps the favourites under this group, of this type.
    const std::optional<std::int32_t> GRAND_PARENT_GROUP_ID = 3;
    static constexpr std::int32_t favouritesGroupType = 7;

    // Makes core's main screen put this screen in its tab.
    static void registerFactory();
    // The screen whose view loaded last.
    static std::shared_ptr<HotlistVC> current();

    ~HotlistVC() override;

    std::optional<std::int32_t> currentGroupId;
    std::string currentGroupName;
    std::int32_t currentGroupType = 0;
    std::int32_t currentRgID = 0;
    std::optional<std::vector<ParentGroup>> arrParentGroup;
    std::optional<std::vector<std::shared_ptr<Model>>> dataList;
    long linkCont = 2;
    std::shared_ptr<ui::ImageView> test;
    std::shared_ptr<ui::Label> testLabel;
    std::shared_ptr<ui::TableView> tableView;
    std::vector<std::pair<Cells, bool>> cellList;
    bool isFirstUpdate = true;
    std::shared_ptr<StatusSelectView> statusSelectView;
    std::array<bool, 4> sectionStatus{true, true, true, true};
    std::optional<ui::IndexPath> selectedIndexPath;

    virtual void refreshList();
    virtual void onSelectTab(const ui::Notification& notification);
    virtual void onHolistLongPress(ui::GestureRecognizer& gesture);
    virtual void handleSwipe(ui::GestureRecognizer& gesture);
    virtual void onNotifyStatusChanged(const ui::Notification& notification);
    void toggleStatusChooser() override;
    void prevDepth() override;
    virtual std::string sectionTitleText();
    virtual void updateUserStatus(const std::shared_ptr<RP_NotifyStatusChanged_R>& status);
    void enterGroup(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void openMemberProfile(const std::shared_ptr<RP_DptUser_R>& member) override;
    void openMyProfile() override;
    void requestGroupDelete(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void requestGroupModify(const std::shared_ptr<RP_DptGrp_R>& group, const std::string& name) override;
    virtual void showLongPressMenu(const ui::IndexPath& indexPath);
    virtual void createChatRoom();
    virtual void sendNoteToSelected();
    virtual void openSendNote(const std::optional<std::string>& text,
                              const std::optional<std::vector<std::shared_ptr<RP_DptUser_R>>>& members,
                              const std::optional<std::vector<std::shared_ptr<RP_DptGrp_R>>>& groups);
    virtual void openGroupRename(const std::shared_ptr<RP_DptGrp_R>& group);

    // The note composer's panel: a backdrop tap closes it; a fast downward fling lowers it.
    void dismissSheetPanel();
    void panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) override;

    void requestDptList();
    void moveToParentGroup();
    void toggleSection(long section) override;
    void requestSetMyStatus(int code) override;
    void onLongPressMenuSelect(int index);
    void openChatRoom(const std::shared_ptr<RP_CreateChatRoom_R>& room);
    void pushChatRoom(const std::shared_ptr<ui::ViewController>& screen);
    void presentViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated) override;
    void onHolistTap();
    void handleTap();
    void sectionTapped();
    // Sorting of the favourites: negative a first, 0 the same, positive b first.
    int compareHotlistItems(const Model& a, const Model& b) const;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // --- table
    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::View> topBar;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> empSearchButton;
    std::shared_ptr<ui::Button> groupButton;

    // The title bar's search and organisation buttons: a new employee search or organisation chart
    // pushed on the tab's navigation controller.
    void onClickEmpSearch();
    void onClickGroup();

  private:
    std::shared_ptr<HotlistVC> self();
    void send(std::string_view key, const std::optional<std::string>& body);
    void closeStatusChooser();
    void reloadListSection();
    void reloadTableLater();
    std::shared_ptr<ui::View> makeGroupHeaderView();
    void onDptList(const std::string& data);
    void onGroupDelete(const std::string& data);
    void restoreLevel();

    // The element the last long press was on; the menu acts on it while it is still listed.
    std::shared_ptr<Model> selectedItem;
    // The last list request was for a level just entered.
    bool enteringLevel = false;
};
