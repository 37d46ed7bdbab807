#pragma once

#include <memory>

class RP_UserAddModify_S;

// Told by the private address book's entry editor what it saved at the server.
class PrivateAddrUserEditVCDelegate {
  public:
    virtual ~PrivateAddrUserEditVCDelegate() = default;
    virtual void onContactAdded(const std::shared_ptr<RP_UserAddModify_S>& change) = 0;
    virtual void onContactModified(const std::shared_ptr<RP_UserAddModify_S>& change) = 0;
};
