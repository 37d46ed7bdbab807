#pragma once

#include <memory>
#include <optional>

#include "entity/CommonAPIModel.h"

class RP_DptGrp_R;
class RP_DptUser_R;

namespace ui {
class ViewController;
}

// What a member profile asks of the hub screen that opened it: a new room, or a composer shown over
// the hub. An opener without a hub passes none, and the profile offers neither.
class CommunicationVCDelegate {
  public:
    virtual ~CommunicationVCDelegate() = default;
    virtual void requestCreateChatRoom(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                                       const std::optional<entity::ModelList<RP_DptUser_R>>& users,
                                       const std::optional<entity::ModelList<RP_DptUser_R>>& autoInvited) = 0;
    // Presents the composer, animated, over the hub.
    virtual void presentComposer(const std::shared_ptr<ui::ViewController>& composer) = 0;
};
