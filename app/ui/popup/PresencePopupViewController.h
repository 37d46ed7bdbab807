#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "ui/popup/CommonActionSheetViewController.h"

// Told once the server accepted a new presence and the login data holds it.
class PresencePopupVCDelegate {
  public:
    virtual ~PresencePopupVCDelegate() = default;
    virtual void onPresenceChanged() = 0;
};

// The older main screens' presence sheet: a row sends the change and the sheet closes only once the
// server has accepted it; a refusal shows the error and leaves the sheet open.
class PresencePopupViewController : public CommonActionSheetViewController, public TcpReceiverDelegate {
  public:
    PresencePopupViewController();

    // The JSON body of the presence change for the signed-in user; none when it cannot be written.
    static std::optional<std::string> requestBody(std::int32_t code);

    void selectAction(const ui::View& sender) override;
    virtual void requestSetMyStatus(int code);
    virtual void onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                            const std::optional<std::string>& data, const RequestKey& requestKey);

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    std::shared_ptr<PresencePopupVCDelegate> presenceDelegate;
};
