#pragma once

#include <memory>
#include <optional>

#include "chatlist/buddy/ChatBuddyBaseLayout.h"
#include "chatlist/buddy/ChatBuddyGrpEditVCDelegate.h"
#include "organisation/picker/OrganogramPopupVCDelegate.h"
#include "platform/uikit/Button.h"
#include "ui/base/ScrollUpDownDelegate.h"
#include "ui/popup/CommonDialog.h"

// The hub's buddy page: the buddy tree with a check box on every row and a round button that
// creates a group at the level shown. The hub's buddy bar acts on the checked rows.
class ChatBuddyListLayout : public ChatBuddyBaseLayout,
                            public CommonDialogDelegate,
                            public ScrollUpDownDelegate,
                            public OrganogramPopupVCDelegate,
                            public ChatBuddyGrpEditVCDelegate {
  public:
    explicit ChatBuddyListLayout(const ui::Rect& frame);
    ChatBuddyListLayout() : ChatBuddyListLayout(ui::Rect{}) {}

    std::shared_ptr<ui::Button> addGroupButton;

    virtual void confirmDeleteChecked();
    virtual void deleteChecked();
    virtual void openAddMembers();
    virtual void chatWithChecked();
    virtual void messageToChecked();
    virtual void openGroupEdit();
    void onGroupModified(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void onGroupAdded(const std::shared_ptr<RP_DptGrp_R>& group) override;
    virtual void onScrollUpDown(int direction);

    void openCreateGroup();
    void joinUsersToCheckedGroups(const std::optional<entity::ModelList<RP_DptUser_R>>& users);

    void onDialogResult(int buttonIndex, int tag) override;
    void didScroll(int direction) override { onScrollUpDown(direction); }
    void onSelectedMembers(const entity::ModelList<RP_DptUser_R>& users,
                           const entity::ModelList<RP_DptGrp_R>& groups) override;
    void reportCheckedCounts(const CheckedCounts& counts) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // The checked rows in row order, each list absent when none of its kind is checked.
    std::optional<entity::ModelList<RP_DptGrp_R>> checkedGroups() const;
    std::optional<entity::ModelList<RP_DptUser_R>> checkedUsers() const;
    std::shared_ptr<RP_DptGrp_R> firstCheckedGroup() const;

  private:
    // Clears the marks and shows the hub's normal bar.
    void clearChecksAndBar();
    // Takes out the rows the test picks and deletes them from the table.
    template <class Picks>
    void removeRows(Picks picks);
    std::shared_ptr<ChatBuddyListLayout> self();
};
