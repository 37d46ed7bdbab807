#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frameworks/communication/TcpReceiverDelegate.h"

// Pieces shared by the upload and download managers; not for the application.
namespace communication_detail {

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);

// The transport status a receiver gets for a file-transfer answer: "svnf" becomes 994.
std::int32_t fileTransferStatus(std::int32_t status, const std::optional<std::string>& resultCode);

// One transfer of a manager: it is the receiver of its own requests (so CommHandler holds it while a
// request is out) and answers the caller's receiver exactly once, unless cancelled first. Main
// thread only.
class FileTransferJob : public TcpReceiverDelegate, public std::enable_shared_from_this<FileTransferJob> {
  public:
    FileTransferJob(std::shared_ptr<TcpReceiverDelegate> receiver, std::int32_t requestType,
                    RequestKey requestKey, std::optional<std::string> cacheKey);

    // Drops the request on its way and any answer not yet given; the receiver is let go.
    void cancel();
    bool done() const { return !receiver_; }

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) final;

    // Answers the receiver now (from an answer of the server) or from the main queue (from the
    // call that started the transfer, so a caller is never answered inside its own call).
    void finish(std::int32_t status, std::optional<std::string> resultCode, std::optional<std::string> data,
                bool isCached = false);
    void finishLater(std::int32_t status, std::optional<std::string> resultCode,
                     std::optional<std::string> data, bool isCached = false);

  protected:
    // One request of the transfer; its answer reaches `onAnswer`.
    void send(std::uint32_t commandCode, std::string body);
    virtual void onAnswer(std::int32_t status, const std::optional<std::string>& resultCode,
                          const std::optional<std::string>& data) = 0;

  private:
    std::shared_ptr<TcpReceiverDelegate> receiver_;
    std::int32_t requestType_;
    RequestKey requestKey_;
    std::optional<std::string> cacheKey_;
};

}  // namespace communication_detail
