#pragma once

#include <memory>

class RP_DptGrp_R;

// Hears of a private address-book group the editor saved.
class PrivateAddrGrpEditVCDelegate {
  public:
    virtual ~PrivateAddrGrpEditVCDelegate() = default;
    virtual void onGroupAdded(const std::shared_ptr<RP_DptGrp_R>& group) = 0;
    virtual void onGroupModified(const std::shared_ptr<RP_DptGrp_R>& group) = 0;
};
