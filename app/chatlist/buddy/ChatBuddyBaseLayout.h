#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "organisation/tree/BuddyListBaseLayout.h"

// The signed-in user's buddy tree (group type 7): the groups and members of one level at a time,
// groups first. The hub's buddy page, the group chooser and the member picker show it.
class ChatBuddyBaseLayout : public BuddyListBaseLayout, public TcpReceiverDelegate {
  public:
    static constexpr std::int32_t GRAND_PARENT_GROUP_ID = 3;
    static constexpr std::int32_t buddyTreeType = 7;

    explicit ChatBuddyBaseLayout(const ui::Rect& frame);
    ~ChatBuddyBaseLayout() override;

    void reset() override;
    std::shared_ptr<ui::Image> groupTitleImage(std::int32_t rgID) override;
    std::shared_ptr<ui::Image> groupRowImage(std::int32_t rgID, std::int32_t childCount) override;
    void queryData() override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // -1, 0, 1: groups before users; groups by seq; users by seq inside a joined department, else by
    // name with the nameless last.
    int compareBuddyRows(const std::any& a, const std::any& b) const;
    // Sorts rows with compareBuddyRows (equal rows keep their order).
    void sortRows(ListRows& rows) const;

    static const char* groupRowImageName(std::int32_t rgID, std::int32_t childCount);

  protected:
    // Sends a request of this layout's own with the loading view up.
    template <class Body>
    void sendRequest(const std::string& key, const Body& body);
    std::shared_ptr<TcpReceiverDelegate> receiver();
    // The answer carried a body with "svok".
    static bool succeeded(std::int32_t status, const std::optional<std::string>& responseCode,
                          const std::optional<std::string>& data);

  private:
    void onDptList(const std::optional<std::string>& data);
};
