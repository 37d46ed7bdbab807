#include "organisation/MemberRowIdentity.h"

#include "entity/models/OrganisationModels.h"

std::optional<std::string> memberRowIdentity(const std::shared_ptr<Model>& item) {
    if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item))
        // An entry that stands for an organisation member carries both ids; either alone may repeat.
        return "user:" + user->uID().value_or("") + "/" + user->ruID().value_or("");
    if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item))
        return "group:" + std::to_string(group->gID());
    return std::nullopt;
}
