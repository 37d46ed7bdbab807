#pragma once

#include <memory>

#include "chatlist/buddy/ChatBuddyBaseLayout.h"

class ChatBuddyPopupViewController;

// The buddy tree as the picker's first page: its marks follow the picker's chips both ways, it
// tells the user through the picker and opens no profile.
class ChatBuddyPopupLayout : public ChatBuddyBaseLayout {
  public:
    using ChatBuddyBaseLayout::ChatBuddyBaseLayout;

    std::weak_ptr<ChatBuddyPopupViewController> parentPopupVC;

    void goToParentGroup() override;
    void onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>& user) override;
    void pushParentGroup(const std::shared_ptr<RP_DptGrp_R>& group) override;
    void openProfile(const std::shared_ptr<RP_DptUser_R>&) override {}
    void startLoadingView() override;
    void stopLoadingView() override;
    void showErrorDialog(std::int32_t code) override;
    void showToast(const std::string& message) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // Marks every row of the level exactly when the picker holds it (groups by gID, users by
    // getUserId).
    void markChosen();
};
