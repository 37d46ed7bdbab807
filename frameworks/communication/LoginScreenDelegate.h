#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "entity/models/SessionModels.h"

// The screen waiting for a sign-in action (LoginManager::setScrDelegate). Exactly one of these ends
// every action the screen started; all arrive on the main thread.
class LoginScreenDelegate {
  public:
    virtual ~LoginScreenDelegate() = default;

    virtual void onLoginSuccess() = 0;
    virtual void onCheckLoginSuccess() = 0;
    // The user holds several posts: one must be chosen (LoginManager::setSelectedUserId, then
    // CommHandler::positionLogin).
    virtual void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>& positions) = 0;
    // Refused by the server: its message and result code.
    virtual void onLoginFailed(const std::optional<std::string>& message,
                               const std::optional<std::string>& responseCode) = 0;
    virtual void onLoginFailedFromChangedPwd() = 0;
    // No answer: the transport status (995 time-out, 999 no connection, 996 other).
    virtual void onLoginFailedWithErrorCode(std::int32_t code) = 0;
    virtual void onLoginMaintenanceWithMsg(const std::optional<std::string>& message,
                                           const std::optional<std::string>& responseCode) = 0;
};
