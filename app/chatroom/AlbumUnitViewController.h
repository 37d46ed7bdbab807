#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "frameworks/communication/ImageScrollView.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/ViewController.h"

class AlbumViewController;
class RP_ChatType_Image_R;

// One page of the picture pager: the picture downloaded in full and shown zoomable, or the expired
// picture when it cannot be had.
class AlbumUnitViewController : public ui::ViewController, public TcpReceiverDelegate {
  public:
    static constexpr double expiredSide = 256;

    explicit AlbumUnitViewController(std::size_t pageIndex);

    std::shared_ptr<ui::ActivityIndicatorView> progressBar;
    std::shared_ptr<ImageScrollView> scrollView;
    std::optional<std::size_t> pageIndex;
    std::shared_ptr<RP_ChatType_Image_R> imageData;
    std::weak_ptr<AlbumViewController> parentVC;
    // The page shows its downloaded picture (not waiting, not expired).
    bool showsPicture = false;

    void loadImage(const std::shared_ptr<RP_ChatType_Image_R>& image, std::int32_t dest, std::int64_t msgId);
    void removeCachedImage(const std::shared_ptr<RP_ChatType_Image_R>& image);
    void showExpiredImage();

    void loadView() override;
    void viewDidLayoutSubviews() override;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    void showProgress();
    void hideProgress();
};
