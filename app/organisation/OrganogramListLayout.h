#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/CommonAPIModel.h"
#include "organisation/tree/OrganogramBaseLayout.h"
#include "platform/uikit/Button.h"
#include "ui/base/ScrollUpDownDelegate.h"

class RP_DptGrp_R;
class RP_DptUser_R;

// The hub's organisation page: the organisation tree with a round button that jumps to the user's
// own department (its path fetched once, "myGroup"), and the chat, message and add-buddy actions
// the hub runs on the checked rows.
class OrganogramListLayout : public OrganogramBaseLayout, public ScrollUpDownDelegate {
  public:
    explicit OrganogramListLayout(const ui::Rect& frame);
    OrganogramListLayout() : OrganogramListLayout(ui::Rect{}) {}

    std::shared_ptr<ui::Button> myTeamButton;
    // The own department, then its parent, grandparent, ... up to just below the root; none until
    // a "myGroup" answer succeeded.
    std::optional<std::vector<std::shared_ptr<ParentGroup>>> myGroup;

    virtual void addCheckedToBuddies();
    virtual void chatWithChecked();
    virtual void messageToChecked();
    virtual void onScrollUpDown(int direction);
    void moveToMyTeam();
    void handleMyGroupResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                               const std::optional<std::string>& data, const std::string& requestKey);

    void showGroupTitleBar() override;
    void hideGroupTitleBar() override;
    void queryData() override;
    void reportCheckedCounts(const CheckedCounts& counts) override;
    void didScroll(int direction) override { onScrollUpDown(direction); }
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // The checked rows the actions read (the search result in search mode), in row order.
    entity::ModelList<RP_DptGrp_R> checkedGroups() const;
    entity::ModelList<RP_DptUser_R> checkedUsers() const;
    // The ids add-to-buddies hands on: departments and members, each joined by ",".
    std::pair<std::string, std::string> checkedIds() const;

  private:
    const ListRowsPtr& actionRows() const { return isSearchMode ? searchList : dataList; }
};
