#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Notification.h"
#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/TableViewBaseLayout.h"
#include "ui/layout/UIRelativeLayout.h"

class BaseViewController;
class Model;
class RP_DptGrp_R;
class RP_DptUser_R;
class RP_NotifyStatusChanged_R;

// The base of the older tree lists (organisation, address book, buddy groups): one group of a
// hierarchy at a time under a breadcrumb bar, check marks kept in the row entities, live presence,
// and a member's profile. Subclasses fetch the rows of the current group in `queryData` and fill
// `dataList` with `std::shared_ptr<RP_DptGrp_R>` and `std::shared_ptr<RP_DptUser_R>` entries.
class BuddyListBaseLayout : public TableViewBaseLayout {
  public:
    static constexpr const char* DEF_DPTGROUPVIEW_NAME = "dptGroupView";
    static constexpr const char* DEF_DPTUSERVIEW_NAME = "dptUserView";
    static constexpr double rowHeightValue = 60;
    static constexpr double titleBarHeight = 60;

    // One breadcrumb entry: a group passed on the way down.
    class ParentGroup {
      public:
        std::optional<std::int32_t> gID;
        std::optional<std::string> gNM;
        std::optional<std::int32_t> gTY;
        std::optional<std::int32_t> rgID;
    };

    // The breadcrumb bar: the path to the current group and a button one level up.
    class DptGroupTitleBar : public UIRelativeLayout {
      public:
        DptGroupTitleBar();
        void onPrevButtonClick();

        std::weak_ptr<BuddyListBaseLayout> parentLayout;
        std::shared_ptr<ui::ImageView> groupImageView;
        std::shared_ptr<ui::Label> groupNameTextView;
        std::shared_ptr<ui::Button> prevButton;
    };

    // Checked rows as the hub counts them apart.
    struct CheckedCounts {
        int ownGroups = 0;   // rgID below 1
        int orgGroups = 0;   // rgID 1 or more: stands for an organisation department
        int otherUsers = 0;  // no (or an empty) ruID, or a uID that does not contain it
        int orgUsers = 0;    // uID contains its ruID: stands for an organisation member
        int groups() const { return ownGroups + orgGroups; }
        int users() const { return otherUsers + orgUsers; }
        bool operator==(const CheckedCounts&) const = default;
    };

    // Where the shown rows belong: the current group and the breadcrumb above it.
    struct Position {
        std::int32_t groupId = 1;
        std::string groupName;
        std::int32_t groupType = 0;
        std::int32_t rgID = 0;
        std::vector<std::shared_ptr<ParentGroup>> parents;
    };

    explicit BuddyListBaseLayout(const ui::Rect& frame);
    ~BuddyListBaseLayout() override;

    // --- row entries
    static std::shared_ptr<RP_DptGrp_R> asGroup(const std::any& entry);
    static std::shared_ptr<RP_DptUser_R> asUser(const std::any& entry);
    // The id that names a person: the ruID when it is set and not empty, else the uID.
    static std::optional<std::string> memberId(const RP_DptUser_R& user);
    // True for an entry that stands for an organisation member (its uID contains its ruID).
    static bool isOrganisationMember(const RP_DptUser_R& user);

    std::optional<bool> canGroupSelect = true;
    std::weak_ptr<BaseViewController> parentVC;
    std::shared_ptr<DptGroupTitleBar> groupTitleBar;
    std::int32_t currentGroupId = 1;
    std::string currentGroupName;
    std::int32_t currentGroupType = 0;
    std::int32_t currentRgID = 0;
    std::vector<std::shared_ptr<ParentGroup>> arrParentGroup;
    std::optional<bool> isShowPresence = true;

    // --- hooks and operations
    virtual void onNotifyStatusChanged(const ui::Notification& notification);
    virtual void updatePresence(const RP_NotifyStatusChanged_R& notice);
    virtual void showGroupTitleBar();
    virtual void hideGroupTitleBar();
    virtual void goToParentGroup();
    virtual void updateGroupTitleBar(const std::string& topTitle);
    virtual std::shared_ptr<ui::Image> groupTitleImage(std::int32_t rgID);
    virtual std::shared_ptr<ui::Image> groupRowImage(std::int32_t rgID, std::int32_t childCount);
    virtual void queryData() {}
    virtual void clearAllChecks();
    virtual std::optional<ui::IndexPath> indexPathOfItem(const std::shared_ptr<Model>& item);
    virtual void updateCheckedCount();
    virtual void onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group);
    virtual void onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>& user);
    virtual void pushParentGroup(const std::shared_ptr<RP_DptGrp_R>& group);
    virtual void openProfile(const std::shared_ptr<RP_DptUser_R>& user);
    virtual void uncheckGroup(const std::shared_ptr<RP_DptGrp_R>& group);
    virtual void uncheckUser(const std::shared_ptr<RP_DptUser_R>& user);
    virtual void startLoadingView();
    virtual void stopLoadingView();
    virtual void showErrorDialog(std::int32_t code);
    virtual void showToast(const std::string& message);

    // True while the table shows `dataList` (a search mode shows other rows).
    virtual bool showsTreeRows() const { return true; }

    // The four numbers of the checked rows of `dataList`.
    CheckedCounts checkedCounts() const;
    // Where the counts go once `parentVC` is set: the lists that are pages of the hub pass them on
    // (through CheckedCountsReceiver); every other list drops them.
    virtual void reportCheckedCounts(const CheckedCounts& counts) {}

    // A subclass records the position of the rows it has just shown, and goes back to it when the
    // rows of a new position could not be fetched (the old rows stay on screen).
    void rememberShownPosition();
    void restoreShownPosition();
    const Position& shownPosition() const { return shown_; }

    // --- table
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;

  protected:
    // The rows the table shows.
    virtual const ListRowsPtr& shownRows() const { return dataList; }
    // A member row of the list's table for this entity, bound as the tree shows it.
    std::shared_ptr<ui::TableViewCell> userCell(ui::TableView& tableView, const ui::IndexPath& indexPath,
                                                const std::shared_ptr<RP_DptUser_R>& user, bool showPresence);
    std::shared_ptr<BuddyListBaseLayout> sharedLayout();
    // The shown table reloads exactly these rows (none: nothing).
    void reloadRows(const std::vector<ui::IndexPath>& rows);
    void enter(const ParentGroup& group);

  private:
    Position shown_;
};
