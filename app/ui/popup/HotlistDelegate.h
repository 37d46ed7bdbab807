#pragma once

#include <memory>
#include <string>

class RP_DptGrp_R;

// What the favourites tab hears from the views it opens. The edit popup uses the group rename.
class HotlistDelegate {
  public:
    virtual ~HotlistDelegate() = default;
    virtual void requestGroupModify(const std::shared_ptr<RP_DptGrp_R>& group, const std::string& name) = 0;
};
