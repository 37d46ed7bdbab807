#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/privateaddr/PrivateAddrGrpEditVCDelegate.h"
#include "organisation/tree/BuddyListBaseLayout.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/Button.h"
#include "profile/PrivateAddrUserEditVCDelegate.h"
#include "ui/base/ScrollUpDownDelegate.h"
#include "ui/popup/CommonDialog.h"

class RP_UserAddModify_S;

// The private address book as a tree: its folders and the contacts filed in them, from the root
// folder down. Checked rows are deleted after the host's confirmation (this list answers the
// dialog); a round button makes a subfolder where the open folder allows one.
class PrivateAddrListLayout : public BuddyListBaseLayout,
                              public TcpReceiverDelegate,
                              public ScrollUpDownDelegate,
                              public CommonDialogDelegate,
                              public PrivateAddrUserEditVCDelegate,
                              public PrivateAddrGrpEditVCDelegate {
  public:
    static constexpr std::int32_t GRAND_PARENT_GROUP_ID = 2;
    static constexpr std::int32_t addressBookType = 3;

    explicit PrivateAddrListLayout(const ui::Rect& frame);
    PrivateAddrListLayout() : PrivateAddrListLayout(ui::Rect{}) {}
    ~PrivateAddrListLayout() override;

    std::shared_ptr<ui::Button> addGroupButton;

    virtual void onPrivateAddrUpdated(const ui::Notification& notification);
    void onContactAdded(const std::shared_ptr<RP_UserAddModify_S>& contact) override;
    void onContactModified(const std::shared_ptr<RP_UserAddModify_S>& contact) override;
    virtual void deleteChecked();
    void onGroupModified(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void onGroupAdded(const std::shared_ptr<RP_DptGrp_R>& group) override;
    virtual void onScrollUpDown(int direction);
    virtual void openCreateGroup();

    void reset() override;
    std::shared_ptr<ui::Image> groupTitleImage(std::int32_t rgID) override;
    std::shared_ptr<ui::Image> groupRowImage(std::int32_t rgID, std::int32_t childCount) override;
    void queryData() override;

    void onDialogResult(int buttonIndex, int tag) override;
    void didScroll(int direction) override { onScrollUpDown(direction); }
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    void handlePrivateAddrResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                                   const std::optional<std::string>& data, const std::string& requestKey);

  private:
    void send(const std::string& key, const std::optional<std::string>& body);
    void onDptList(const std::optional<std::string>& data);
    void onGroupsDeleted(const std::optional<std::string>& data);
    void onUsersDeleted(const std::optional<std::string>& data);
    // Takes the rows `picks` chooses out of the list and the table, in one step.
    void removeRows(const std::function<bool(const std::any&)>& picks);
};
