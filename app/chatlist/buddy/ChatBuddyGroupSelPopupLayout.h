/*
 * Declares the group chooser's layout, which inherits the base layout's constructor and tree
 * loading and reports through the chooser it points to.
 */
#pragma once

#include <memory>

#include "chatlist/buddy/ChatBuddyBaseLayout.h"

class ChatBuddyGroupSelPopupViewController;

// The buddy tree reduced to the user's own groups, one of which can be checked.
class ChatBuddyGroupSelPopupLayout : public ChatBuddyBaseLayout {
  public:
    using ChatBuddyBaseLayout::ChatBuddyBaseLayout;

    // Weak, so the layout does not keep its chooser alive. The chooser sets it in viewDidLoad, and
    // until then the chooser-bound calls do nothing.
    std::weak_ptr<ChatBuddyGroupSelPopupViewController> parentPopupVC;

    void goToParentGroup() override;
    void onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) override;
    // Users are never listed here, so their checks and profiles do nothing.
    void onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>&) override {}
    void openProfile(const std::shared_ptr<RP_DptUser_R>&) override {}
    void startLoadingView() override;
    void stopLoadingView() override;
    void showErrorDialog(std::int32_t code) override;
    void showToast(const std::string& message) override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    void finishAnswer();
};
