#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/communication/HttpReceiverDelegate.h"
#include "frameworks/communication/HttpRequest.h"
#include "platform/uikit/ImageView.h"

// An image given by URL (a bookmark's preview), fetched from the image server with an HTTP request.
// Only an answer with HTTP status 200 changes what is shown.
class NetworkImageView : public ui::ImageView, public HttpReceiverDelegate {
  public:
    static constexpr std::int32_t imageRequestType = 1;

    NetworkImageView();
    explicit NetworkImageView(const ui::Rect& frame);

    virtual void setImageUrl(const std::optional<std::string>& url);
    // The address last asked for, kept after its answer.
    const std::optional<std::string>& imageUrl() const { return imageUrl_; }

    void responseHttpData(std::int32_t status, std::int32_t statusCode, std::int32_t requestType,
                          const std::optional<std::string>& data, bool isCached,
                          const std::optional<std::map<std::string, std::string>>& headers,
                          const std::optional<std::vector<std::string>>& cookies,
                          const std::optional<std::string>& cacheKey, const ui::Value& requestKey) override;

    std::shared_ptr<HttpRequest> httpRequest;
    std::shared_ptr<ui::Image> errorImage;
    std::shared_ptr<ui::Image> receivedImage;

  private:
    std::optional<std::string> imageUrl_;
};
