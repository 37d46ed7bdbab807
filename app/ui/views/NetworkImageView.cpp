/*
 * Loads the view's image from a URL: setImageUrl drops any request still pending, remembers the
 * address and sends a GET through CommHandler, and responseHttpData shows the decoded answer.
 * httpRequest is set only while a request is outstanding, which is how a newer URL finds one to
 * cancel.
 */
#include "ui/views/NetworkImageView.h"

#include "frameworks/communication/CommHandler.h"
#include "platform/render/Image.h"

NetworkImageView::NetworkImageView() {
    setClipsToBounds(true);
}

NetworkImageView::NetworkImageView(const ui::Rect& frame) : ui::ImageView(frame) {
    setClipsToBounds(true);
}

void NetworkImageView::setImageUrl(const std::optional<std::string>& url) {
    // The error image stands in until the new answer arrives; an empty URL clears it below.
    if (httpRequest) {
        setImage(errorImage);
        CommHandler::resetHttpRequest(httpRequest);
        httpRequest.reset();
    }
    imageUrl_ = url;
    if (!url) {
        receivedImage.reset();
        setImage(nullptr);
        return;
    }
    auto request = std::make_shared<HttpRequest>();
    auto self = std::dynamic_pointer_cast<NetworkImageView>(sharedView());
    // Aliasing pointer: it shares the view's ownership while pointing at its delegate base.
    request->setReceiver(
        std::shared_ptr<HttpReceiverDelegate>(self, static_cast<HttpReceiverDelegate*>(this)));
    request->setUri(*url);
    request->setMethod("GET");
    request->setRequestType(imageRequestType);
    request->setRequestData(std::nullopt);
    request->setCacheKey(*url);
    request->setRequestKey(ui::Value());
    request->setUseImageServer(true);
    request->setSequential(false);
    httpRequest = request;
    CommHandler::requestHttp(request);
}

void NetworkImageView::responseHttpData(std::int32_t status, std::int32_t statusCode, std::int32_t,
                                        const std::optional<std::string>& data, bool,
                                        const std::optional<std::map<std::string, std::string>>&,
                                        const std::optional<std::vector<std::string>>&,
                                        const std::optional<std::string>&, const ui::Value&) {
    // Any other outcome keeps the current image; a success without data clears it.
    if (status == HttpRequest::statusSuccess && statusCode == 200) {
        receivedImage =
            data ? ui::Image::fromData({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()})
                 : nullptr;
        setImage(receivedImage);
    }
    // Cleared on every answer, whatever its status.
    httpRequest.reset();
}
