#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/communication/TcpReceiverDelegate.h"

namespace communication_detail {
class FileTransferJob;
}

// Sends files to the server in the TLS session (PROTOCOL.md, "File transfer"): a begin, the data in
// chunks one at a time, and an end with the file's SHA-256. The file data travels as given (pictures
// are already compressed formats). Main thread only.
//
// Each upload answers its receiver once, on the main queue, with request type 3: status 0 with the
// server's result code and the end's body (the `RP_FileUpLoad_Result_R` JSON form on "svok", which
// names the stored file in `uniqueFileName`); 994 for "svnf"; 995, 999 or 996 when the exchange
// failed. A refusal of any step ends the upload with that step's code and body. The receiver is held
// until it has been answered or the upload is cancelled.
class FileUpLoadManager {
  public:
    static constexpr std::int32_t requestTypeUpload = 3;
    // Destinations of the callers: message attachments and chat files.
    static constexpr std::int32_t destMessage = 1;
    static constexpr std::int32_t destChat = 5;

    FileUpLoadManager() = default;
    FileUpLoadManager(const FileUpLoadManager&) = delete;
    FileUpLoadManager& operator=(const FileUpLoadManager&) = delete;

    // Starts an upload; several may run on one manager. No data (or none at all), or no file name,
    // is answered with 996 without a request.
    void uploadImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                     const std::optional<std::string>& fileData, const std::optional<std::string>& fileName,
                     std::int32_t dest, std::optional<std::int64_t> msgId,
                     const std::optional<std::string>& fileId, const RequestKey& requestKey);
    // Abandons this manager's uploads: their receivers are let go and never answered.
    void cancel();
    bool isRunning() const;

  private:
    std::vector<std::shared_ptr<communication_detail::FileTransferJob>> jobs_;
};
