#pragma once

#include "entity/models/SessionModels.h"

// A sign-in screen over whose form the position chooser is laid: it signs in as the post chosen.
class PositionLoginScreen {
  public:
    virtual ~PositionLoginScreen() = default;
    virtual void loginWithPosition(const RP_Login_AdditionalPosition_R& position) = 0;
};
