#pragma once

#include <optional>
#include <string>

// Receives the forwarding number confirmed in the number entry popup.
class EnterSwitchNumberVCDelegate {
  public:
    virtual ~EnterSwitchNumberVCDelegate() = default;
    virtual void requestSetCallForwarding(const std::optional<std::string>& number) = 0;
};
