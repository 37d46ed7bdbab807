#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"

// A round button showing a user's photo: the placeholder at once, then the photo of the latest
// descriptor from its own download manager. Answers to requests a later descriptor replaced are
// dropped by their counter.
class ProfileButton : public ui::Button, public TcpReceiverDelegate {
  public:
    static constexpr const char* placeholderFile = "profile_no_picture.png";

    ProfileButton();

    std::shared_ptr<FileDownLoadManager> FDM;
    std::optional<std::string> sPic;
    std::optional<std::int64_t> nIndex = 0;

    // The photo descriptor ("name,size,date"); none, fewer than three parts, a size that is no
    // decimal number, or the no-photo file shows the placeholder and asks nothing.
    virtual void setProfileImage(const std::optional<std::string>& picturePath);

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    void showImage(std::shared_ptr<ui::Image> image);
};
