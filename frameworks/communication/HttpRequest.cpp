/*
 * Runs each HTTP request with libcurl on a worker thread of its own and answers the receiver on
 * the main run loop. `start` checks the URL, method and header fields, copies everything into a
 * shared `Transfer` and hands it to `Workers`. The worker runs it and then posts `deliver` to the
 * main queue. The worker writes the answer fields before it sets `finished`, and `deliver` only
 * runs after `run` has returned, so no lock guards those fields; the mutex guards only the
 * receiver. A request with bad input still goes through a worker and is answered with
 * statusFailed. `cancel` sets a flag that aborts curl through the progress callback and drops the
 * receiver, so `deliver` answers nobody.
 */
#include "frameworks/communication/HttpRequest.h"

#include <curl/curl.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace {

// Both `start` and `Workers::make` call this; `call_once` makes the global initialisation happen
// once per process, whichever thread comes first.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lowercase(std::string text) {
    // The cast to unsigned char keeps `tolower` defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Letters, digits and the listed punctuation only; an empty string is not a token. This is checked
// for the method and for header names.
bool isToken(const std::string& text) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// CR, LF and NUL are refused, so that a value cannot end its line and add another field to the
// request.
bool isFieldValue(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return c == '\r' || c == '\n' || c == 0; });
}

// Leading spaces and tabs go; trailing CR and LF go as well, because curl hands over header lines
// with their line ending.
std::string trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return std::string(text);
}

// The absolute URL, or none when its scheme is not http or https.
std::optional<std::string> resolve(const std::string& uri, const std::string& baseUrl) {
    std::string url = uri;
    if (uri.find("://") == std::string::npos && !baseUrl.empty()) {
        bool slashInBase = baseUrl.back() == '/';
        bool slashInUri = !uri.empty() && uri.front() == '/';
        url = slashInBase && slashInUri   ? baseUrl + uri.substr(1)
              : slashInBase || slashInUri ? baseUrl + uri
                                          : baseUrl + "/" + uri;
    }
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    std::string scheme = lowercase(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    // Control line breaks, NUL and spaces make the URL unusable, and the request is then refused.
    if (!isFieldValue(url) || url.find(' ') != std::string::npos)
        return std::nullopt;
    return url;
}

}  // namespace

// What the worker thread and the main thread share. The receiver is held here until the answer
// has been delivered or the request was cancelled.
struct HttpRequest::Transfer {
    // Inputs, fixed at start.
    std::string url;
    std::string method;
    std::optional<std::string> body;
    std::vector<std::string> headerLines;
    long timeoutMs = 0;
    // When false, `run` makes no curl call and the receiver is answered with the default failed
    // status.
    bool valid = true;

    // Answer.
    std::atomic<bool> cancelled{false};
    // Set by the worker after every answer field is written. `Workers` joins a thread only once
    // this is set, and `isRunning` reads it from the main thread.
    std::atomic<bool> finished{false};
    // Starts as failed, so a request that never reaches curl reports failure.
    std::int32_t status = statusFailed;
    std::int32_t statusCode = 0;
    std::string data;
    std::map<std::string, std::string> headers;
    std::vector<std::string> cookies;
    bool tooLarge = false;

    std::mutex mutex;  // guards receiver
    std::shared_ptr<HttpReceiverDelegate> receiver;
    std::int32_t requestType = 0;
    std::optional<std::string> cacheKey;
    ui::Value requestKey;

    void run();
    void deliver();
};

namespace {

// Returning less than curl handed over makes curl end the transfer with a write error. The limit
// applies to the running total: 900 bytes held plus a 200-byte chunk against a limit of 1000
// fails.
std::size_t onBody(char* chunk, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpRequest::Transfer*>(user);
    std::size_t length = size * count;
    if (transfer->data.size() + length > HttpRequest::maxResponseSize) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer
    }
    transfer->data.append(chunk, length);
    return length;
}

// curl calls this for every header line, including the status line and the final blank line; the
// blank line has no colon and is skipped. Names are kept as sent, so the same name in two
// different cases gives two entries, and repeats of one name are joined with ", ". Fields stop
// being recorded once more than 500 names are held.
std::size_t onHeader(char* line, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpRequest::Transfer*>(user);
    std::size_t length = size * count;
    std::string_view text(line, length);
    if (text.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect or a 100 Continue): only the last one's fields count.
        transfer->headers.clear();
        transfer->cookies.clear();
        return length;
    }
    auto colon = text.find(':');
    if (colon == std::string_view::npos || transfer->headers.size() > 500)
        return length;
    std::string name = trim(text.substr(0, colon));
    std::string value = trim(text.substr(colon + 1));
    if (lowercase(name) == "set-cookie")
        transfer->cookies.push_back(value);
    auto [it, inserted] = transfer->headers.emplace(name, value);
    if (!inserted)
        it->second += ", " + value;
    return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl abort the transfer; the abort maps to statusFailed, and
    // `deliver` answers nobody anyway.
    return static_cast<HttpRequest::Transfer*>(user)->cancelled ? 1 : 0;
}

std::int32_t statusOf(CURLcode code) {
    // Only these codes are told apart; every other outcome, including the write abort of an
    // oversized body, is statusFailed.
    switch (code) {
        case CURLE_OK:
            return HttpRequest::statusSuccess;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpRequest::statusTimeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpRequest::statusNoConnection;
        default:
            return HttpRequest::statusFailed;
    }
}

}  // namespace

void HttpRequest::Transfer::run() {
    CURL* curl = valid ? curl_easy_init() : nullptr;
    if (curl) {
        curl_slist* fields = nullptr;
        for (const auto& line : headerLines)
            fields = curl_slist_append(fields, line.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Only http and https are allowed, for the first request and for every redirect followed.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        // No signals are used for the timeout, which curl needs when it runs on several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, fields);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // HEAD asks for no body. A plain GET uses curl's default. Any other method, or a GET with
        // a body, is sent with its own verb, because setting POSTFIELDS alone would make curl send
        // POST.
        if (method == "HEAD")
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        else if (method != "GET" || body)
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (body) {
            // The size is set explicitly, so a body containing NUL bytes is sent whole. The body
            // stays owned by the Transfer until `curl_easy_perform` returns.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        }
        CURLcode code = curl_easy_perform(curl);
        // An oversized body ends as a write error, and it is reported as statusFailed rather than
        // by that code.
        status = tooLarge ? statusFailed : statusOf(code);
        long httpStatus = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
        statusCode = static_cast<std::int32_t>(httpStatus);
        curl_slist_free_all(fields);
        curl_easy_cleanup(curl);
    }
    // Set on every path, even when curl was never run, so the thread is joined and the answer is
    // delivered.
    finished = true;
}

// The receiver is swapped out under the lock, so a `cancel` on the main thread and this call never
// both hold it. Only a success carries the HTTP status, body, header fields and cookies; every
// other status gets 0 and none. The body is moved out because the transfer is delivered once.
void HttpRequest::Transfer::deliver() {
    std::shared_ptr<HttpReceiverDelegate> target;
    {
        std::lock_guard lock(mutex);
        target.swap(receiver);
    }
    if (cancelled || !target)
        return;
    const bool answered = status == statusSuccess;
    target->responseHttpData(status, answered ? statusCode : 0, requestType,
                             answered ? std::optional<std::string>(std::move(data)) : std::nullopt, false,
                             answered ? std::optional(headers) : std::nullopt,
                             answered ? std::optional(cookies) : std::nullopt, cacheKey, requestKey);
}

namespace {

// The threads of the transfers, owned rather than detached: finished ones are joined when the next
// transfer starts, and at exit the running ones are cancelled and joined before libcurl's TLS
// library cleans up. A transfer never waits for the main thread, so a join cannot deadlock.
class Workers {
  public:
    static Workers& shared() {
        // The object is never deleted, so it is still usable when the exit handler runs.
        static Workers* workers = make();
        return *workers;
    }

    // Finished threads are joined and dropped under the lock before the new one is added, so the
    // list holds only threads that may still be running.
    void start(const std::shared_ptr<HttpRequest::Transfer>& transfer) {
        std::lock_guard lock(mutex_);
        std::erase_if(threads_, [](Worker& w) {
            if (!w.transfer->finished)
                return false;
            w.thread.join();  // at most the moment it takes to hand its answer to the main queue
            return true;
        });
        // The lambdas hold the Transfer, so it outlives its HttpRequest until `deliver` has run on
        // the main queue.
        threads_.push_back({transfer, std::thread([transfer] {
                                transfer->run();
                                ui::RunLoop::main().async([transfer] { transfer->deliver(); });
                            })});
    }

  private:
    struct Worker {
        std::shared_ptr<HttpRequest::Transfer> transfer;
        std::thread thread;
    };

    static Workers* make() {
        initCurlOnce();  // OpenSSL's exit handler comes first, so ours runs before it
        auto* workers = new Workers();
        std::atexit([] { shared().stopAll(); });
        return workers;
    }

    // All flags are set before any join, so every running transfer aborts through `onProgress` at
    // once instead of one after another.
    void stopAll() {
        std::lock_guard lock(mutex_);
        if (::getpid() != owner_)
            return;  // a forked child has none of these threads
        for (auto& w : threads_)
            w.transfer->cancelled = true;
        for (auto& w : threads_)
            w.thread.join();
        threads_.clear();
    }

    // The process id at construction, compared in `stopAll` to tell a forked child from the
    // process that made the threads.
    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::vector<Worker> threads_;
};

}  // namespace

HttpRequest::HttpRequest() = default;

// Dropping the object does not stop the transfer: the receiver is still answered, as when the
// framework keeps the request. `cancel` is the way to stop it.
HttpRequest::~HttpRequest() = default;

// Each object starts once; a second call returns false and changes nothing.
bool HttpRequest::start() {
    if (transfer_)
        return false;
    initCurlOnce();
    auto transfer = std::make_shared<Transfer>();
    auto url = resolve(uri_, baseUrl_);
    // Bad input does not stop the start: the transfer runs without curl and the receiver is
    // answered with statusFailed, like any other failure.
    transfer->valid = url.has_value() && isToken(method_);
    transfer->url = url.value_or(std::string());
    transfer->method = method_;
    transfer->body = requestData_;
    for (const auto& [name, value] : headers_) {
        // One bad header field makes the whole request invalid; its line is still added but never
        // used, because curl is not run.
        if (!isToken(name) || !isFieldValue(value))
            transfer->valid = false;
        transfer->headerLines.push_back(name + ": " + value);
    }
    // The timeout is in seconds, clamped to between 1 ms and 24 hours: 30.0 gives 30000 ms, and 0
    // gives 1 ms.
    transfer->timeoutMs = static_cast<long>(std::clamp(timeout_, 0.001, 24 * 3600.0) * 1000);
    // Only a receiver still alive at start is held and answered; a receiver already gone gets
    // nothing.
    transfer->receiver = receiver_.lock();
    transfer->requestType = requestType_;
    transfer->cacheKey = cacheKey_;
    transfer->requestKey = requestKey_;
    transfer_ = transfer;

    Workers::shared().start(transfer);
    return true;
}

void HttpRequest::cancel() {
    if (!transfer_)
        return;
    // The flag is set before the receiver is dropped, so `deliver` sees the cancellation even if
    // it runs in between.
    transfer_->cancelled = true;
    std::lock_guard lock(transfer_->mutex);
    transfer_->receiver.reset();
}

bool HttpRequest::isRunning() const {
    // False as soon as `cancel` is called, even while the worker is still winding curl down.
    return transfer_ && !transfer_->finished && !transfer_->cancelled;
}
