#pragma once

#include <memory>

class RP_DptGrp_R;

// Hears of a buddy group the editor saved.
class ChatBuddyGrpEditVCDelegate {
  public:
    virtual ~ChatBuddyGrpEditVCDelegate() = default;
    virtual void onGroupAdded(const std::shared_ptr<RP_DptGrp_R>& group) = 0;
    virtual void onGroupModified(const std::shared_ptr<RP_DptGrp_R>& group) = 0;
};
