#pragma once

#include <memory>
#include <string>
#include <vector>

class RP_DptGrp_R;
class RP_DptUser_R;

// What core asks of the older generation's hub screen when it is the root of the start navigation.
class HubScreen {
  public:
    virtual ~HubScreen() = default;
    using Groups = std::vector<std::shared_ptr<RP_DptGrp_R>>;
    using Users = std::vector<std::shared_ptr<RP_DptUser_R>>;
    virtual void requestCreateChatRoom(const Groups& groups, const Users& users,
                                       const Users& autoInvited) = 0;
    virtual void addBuddies(const std::string& groupIds, const std::string& userIds) = 0;
    // A new message to these groups and users, presented from the hub.
    virtual void presentSendMessage(const Groups& groups, const Users& users) = 0;
    // Shows the slide-out menu without animation.
    virtual void openMenu() = 0;
};
