// CommHandler's HTTP entries, apart from the TCP session so that only callers of HTTP link libcurl.
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/HttpRequest.h"

bool CommHandler::requestHttp(const std::shared_ptr<HttpRequest>& request) {
    if (!request)
        return false;
    request->setBaseUrl(request->useImageServer() ? imageServer() : httpServer());
    return request->start();
}

void CommHandler::resetHttpRequest(const std::shared_ptr<HttpRequest>& request) {
    if (request)
        request->cancel();
}
