#pragma once

#include "entity/CommonAPIModel.h"

class RP_DptGrp_R;
class RP_DptUser_R;

// Hears what the organisation picker's user confirmed: the members and the departments, each in
// the order chosen, as lists that are empty rather than missing.
class OrganogramPopupVCDelegate {
  public:
    virtual ~OrganogramPopupVCDelegate() = default;
    virtual void onSelectedMembers(const entity::ModelList<RP_DptUser_R>& users,
                                   const entity::ModelList<RP_DptGrp_R>& groups) = 0;
};
