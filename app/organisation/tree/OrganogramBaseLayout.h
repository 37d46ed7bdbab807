#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/tree/BuddyListBaseLayout.h"

// The older generation's organisation tree: the departments and members of one department at a
// time from the department-list request, and a search mode that shows the members matching a
// keyword under the current department instead. The hub's organisation page and the picker's list
// derive from it.
class OrganogramBaseLayout : public BuddyListBaseLayout, public TcpReceiverDelegate {
  public:
    static constexpr std::int32_t GRAND_PARENT_GROUP_ID = 1;

    explicit OrganogramBaseLayout(const ui::Rect& frame);
    ~OrganogramBaseLayout() override;

    bool isSearchMode = false;
    // Distinct objects from those of dataList: a mark on a search row is not one on a tree row.
    ListRowsPtr searchList;

    virtual void requestSearch(const std::string& keyword);
    virtual void setSearchMode(bool on);

    void reset() override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    const ListRowsPtr& shownRows() const override { return isSearchMode ? searchList : dataList; }

    void updatePresence(const RP_NotifyStatusChanged_R& notice) override;
    std::shared_ptr<ui::Image> groupTitleImage(std::int32_t rgID) override;
    std::shared_ptr<ui::Image> groupRowImage(std::int32_t rgID, std::int32_t childCount) override;
    void queryData() override;
    void clearAllChecks() override;
    std::optional<ui::IndexPath> indexPathOfItem(const std::shared_ptr<Model>& item) override;
    void updateCheckedCount() override;
    bool showsTreeRows() const override { return !isSearchMode; }

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    virtual void handleDptListResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                                       const std::optional<std::string>& data, const std::string& requestKey);

    // -1, 0, 1: groups first, each kind by seq (signed), no second key.
    static int compareBySeq(const std::any& a, const std::any& b);
    static int compareUserBySeq(const std::any& a, const std::any& b);

  protected:
    void send(const std::string& key, std::int32_t groupType, const std::optional<std::string>& keyword);

  private:
    void onDptList(const std::optional<std::string>& data);
    void onSearchList(const std::optional<std::string>& data);
};
