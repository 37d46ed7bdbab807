#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/HttpReceiverDelegate.h"
#include "platform/foundation/Value.h"

// One HTTP request on libcurl. Made with the plain initialiser, filled through its setters, then
// started (directly or by CommHandler::requestHttp). The transfer runs on its own thread; the answer
// reaches the receiver once, on the main queue. The receiver is held until it has been answered or
// the request is cancelled; after `cancel` nothing is answered.
//
// Only http and https are fetched, also across redirects. TLS peers are verified. A body larger
// than `maxResponseSize` ends the transfer as a failure.
class HttpRequest {
  public:
    static constexpr std::int32_t statusSuccess = 0;
    static constexpr std::int32_t statusTimeout = 995;
    static constexpr std::int32_t statusFailed = 996;
    static constexpr std::int32_t statusNoConnection = 999;
    static constexpr std::size_t maxResponseSize = 32 * 1024 * 1024;
    static constexpr double defaultTimeout = 60;

    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Held weakly by the request object; the running transfer holds it until it has answered.
    std::shared_ptr<HttpReceiverDelegate> receiver() const { return receiver_.lock(); }
    void setReceiver(const std::shared_ptr<HttpReceiverDelegate>& receiver) { receiver_ = receiver; }
    // An absolute http(s) URL, or a path under `baseUrl`.
    const std::string& uri() const { return uri_; }
    void setUri(std::string uri) { uri_ = std::move(uri); }
    const std::string& method() const { return method_; }
    void setMethod(std::string method) { method_ = std::move(method); }
    std::int32_t requestType() const { return requestType_; }
    void setRequestType(std::int32_t type) { requestType_ = type; }
    const std::optional<std::string>& requestData() const { return requestData_; }
    void setRequestData(std::optional<std::string> data) { requestData_ = std::move(data); }
    const std::optional<std::string>& cacheKey() const { return cacheKey_; }
    void setCacheKey(std::optional<std::string> key) { cacheKey_ = std::move(key); }
    const ui::Value& requestKey() const { return requestKey_; }
    void setRequestKey(ui::Value key) { requestKey_ = std::move(key); }
    bool useImageServer() const { return useImageServer_; }
    void setUseImageServer(bool use) { useImageServer_ = use; }
    bool sequential() const { return sequential_; }
    void setSequential(bool sequential) { sequential_ = sequential; }
    const std::map<std::string, std::string>& headers() const { return headers_; }
    void setHeaders(std::map<std::string, std::string> headers) { headers_ = std::move(headers); }
    // Seconds for the whole transfer.
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }
    // The server a relative URI is resolved against (CommHandler picks the HTTP or the image server).
    const std::string& baseUrl() const { return baseUrl_; }
    void setBaseUrl(std::string url) { baseUrl_ = std::move(url); }

    // Starts the transfer; false when it was already started. A request that cannot be made (a
    // scheme other than http or https, a malformed method or header) is answered with status 996.
    bool start();
    // Stops the transfer; the receiver is let go and never answered.
    void cancel();
    bool isRunning() const;

    struct Transfer;  // shared with the worker thread

  private:
    std::weak_ptr<HttpReceiverDelegate> receiver_;
    std::string uri_;
    std::string method_ = "GET";
    std::int32_t requestType_ = 0;
    std::optional<std::string> requestData_;
    std::optional<std::string> cacheKey_;
    ui::Value requestKey_;
    bool useImageServer_ = false;
    bool sequential_ = false;
    std::map<std::string, std::string> headers_;
    double timeout_ = defaultTimeout;
    std::string baseUrl_;

    std::shared_ptr<Transfer> transfer_;
};
