/*
 * Helpers shared by the file managers, and the base job that links a caller's receiver to
 * CommHandler requests. A job sends each request with itself as the receiver through
 * `shared_from_this`, so CommHandler keeps it alive while a request is out, and it passes every
 * answer to the subclass's `onAnswer` until the job is done. `finish` takes the caller's receiver
 * out before calling it, so `done()` turns true and later answers or a second `finish` do nothing.
 * `cancel` clears the receiver the same way and drops the job's requests in CommHandler. A job
 * must be owned by a `shared_ptr`, because `send` and `finishLater` call `shared_from_this`.
 */
#include "frameworks/communication/FileTransfer.h"

#include <openssl/evp.h>

#include <array>

#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/RunLoop.h"

namespace communication_detail {

// Returns an empty string when `EVP_Digest` fails. Each digest byte becomes two digits, high
// nibble first: 0xA3 gives "a3", so the 32-byte SHA-256 digest gives 64 characters.
std::string sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 0x0F]);
    }
    return text;
}

// Only a success status paired with "svnf" is changed: (0, "svnf") gives statusFileNotFound, (0,
// "svok") stays 0, and a failure status passes through whatever the code.
std::int32_t fileTransferStatus(std::int32_t status, const std::optional<std::string>& resultCode) {
    if (status == CommHandler::statusSuccess && resultCode == "svnf")
        return CommHandler::statusFileNotFound;
    return status;
}

FileTransferJob::FileTransferJob(std::shared_ptr<TcpReceiverDelegate> receiver, std::int32_t requestType,
                                 RequestKey requestKey, std::optional<std::string> cacheKey)
    : receiver_(std::move(receiver)),
      requestType_(requestType),
      requestKey_(std::move(requestKey)),
      cacheKey_(std::move(cacheKey)) {}

void FileTransferJob::cancel() {
    // Clearing the receiver first makes `done()` true, so an answer that still reaches the job is
    // ignored by `responseTcpData`.
    receiver_.reset();
    CommHandler::resetTcpRequestWithReceiver(this);
}

void FileTransferJob::responseTcpData(std::int32_t status, std::int32_t,
                                      const std::optional<std::string>& responseCode,
                                      const std::optional<std::string>& data, bool,
                                      const std::optional<std::string>&, const RequestKey&) {
    // The answer's request type, cache key and request key are ignored; the caller is answered
    // with the job's own.
    if (!done())
        onAnswer(status, responseCode, data);
}

void FileTransferJob::send(std::uint32_t commandCode, std::string body) {
    // Every request carries an empty RequestKey, because the answer is routed by the job as
    // receiver, not by key.
    CommHandler::requestTcp(shared_from_this(), commandCode, 0, std::move(body), std::nullopt, RequestKey(),
                            false);
}

void FileTransferJob::finish(std::int32_t status, std::optional<std::string> resultCode,
                             std::optional<std::string> data, bool isCached) {
    // The receiver is taken out before the call, so a reentrant answer or `finish` made from
    // inside the callback finds the job done.
    auto receiver = std::move(receiver_);
    receiver_.reset();
    if (receiver)
        receiver->responseTcpData(status, requestType_, resultCode, data, isCached, cacheKey_, requestKey_);
}

void FileTransferJob::finishLater(std::int32_t status, std::optional<std::string> resultCode,
                                  std::optional<std::string> data, bool isCached) {
    // The captured `shared_ptr` keeps the job alive until the queued call runs. If the job is
    // cancelled before then, `finish` finds no receiver and answers nobody.
    ui::RunLoop::main().async(
        [self = shared_from_this(), status, resultCode = std::move(resultCode), data = std::move(data),
         isCached]() mutable { self->finish(status, std::move(resultCode), std::move(data), isCached); });
}

}  // namespace communication_detail
