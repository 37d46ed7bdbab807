#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/ImageView.h"

// A member's photo: a placeholder at once, then the photo of the latest descriptor from the
// file-download manager. Answers to earlier descriptors are dropped, so a reused row never shows
// the member it showed before.
class ProfileImageView : public ui::ImageView, public TcpReceiverDelegate {
  public:
    static constexpr const char* noPhotoFileName = "Thumbnail_photo-none.png";
    static constexpr const char* placeholderImageName = "profile_empty";
    static constexpr const char* failureImageFile = "profile_no_picture.png";

    // The parts of a photo descriptor "name,size,date".
    struct PhotoDescriptor {
        std::string fileName;
        std::int64_t fileSize = 0;
        std::string fileDate;
    };
    // None when there are fewer than three parts or the size is not a 64-bit decimal integer.
    static std::optional<PhotoDescriptor> parseDescriptor(const std::string& descriptor);

    // Made with a frame: with its own download manager, clipping to its bounds.
    explicit ProfileImageView(const ui::Rect& frame);
    // Made like an image view from an interface file or with an image: the manager on first use.
    ProfileImageView();
    explicit ProfileImageView(std::shared_ptr<ui::Image> image);

    virtual void setPic(const std::optional<std::string>& descriptor);

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    std::shared_ptr<FileDownLoadManager> FDM;
    std::optional<std::string> sPic;
    std::optional<std::int64_t> nIndex = 0;

  private:
    void showPlaceholder();
};
