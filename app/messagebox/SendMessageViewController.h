#pragma once

#include <optional>

#include "entity/models/OrganisationModels.h"
#include "ui/base/BaseViewController.h"

// The older generation's message composer. Until its screen is built it is a blank screen.
class SendMessageViewController : public BaseViewController {
  public:
    // Makes core's slide-out menu open this screen.
    static void registerFactory();
    // The TO groups and users; none for a message to nobody yet.
    std::optional<entity::ModelList<RP_DptGrp_R>> __groups;
    std::optional<entity::ModelList<RP_DptUser_R>> __users;

    void viewDidLoad() override;
};
