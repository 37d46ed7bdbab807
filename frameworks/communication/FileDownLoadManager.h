#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/communication/TcpReceiverDelegate.h"

namespace communication_detail {
class FileTransferJob;
}

// Fetches files from the server in the TLS session (PROTOCOL.md, "File transfer") in chunks and
// keeps them as a cache in the documents folder. Main thread only.
//
// Where a file goes depends on its destination: chat files (5) in "CHATFILE", message attachments
// (1) in "MESSAGE/<msgId>", anything else (4, profile photos) in "IMAGECACHE/<dest>"; a file with a
// date goes one folder further, named after the date, so a newer photo under the same name is
// fetched anew. The file name comes from outside and is only ever joined to that folder as a plain
// name: a name with a separator, "..", or an absolute path is refused (996) and nothing is
// requested or written. Files are written atomically.
//
// Every request answers its receiver once, on the main queue, with request type 4, the cache key
// (name, size and date joined by ",") and the request key: status 0, "svok" and the file's bytes
// (`isCached` true when it came from the cache without a request); 994 with "svnf" when the server
// has no such file; 995, 999 or 996 when the exchange failed; status 0 with another result code and
// the server's body when the server refused. The receiver is held until it has been answered or the
// manager's requests are cancelled.
class FileDownLoadManager {
  public:
    static constexpr std::int32_t requestTypeDownload = 4;
    static constexpr std::int32_t destMessage = 1;
    static constexpr std::int32_t destProfilePhoto = 4;
    static constexpr std::int32_t destChat = 5;
    // The largest file taken from the server.
    static constexpr std::uint64_t maxFileSize = 256ull * 1024 * 1024;

    FileDownLoadManager() = default;
    FileDownLoadManager(const FileDownLoadManager&) = delete;
    FileDownLoadManager& operator=(const FileDownLoadManager&) = delete;

    // The file from the cache when it is there (same name, date and size, a size of 0 or less
    // matching any), else from the server into the cache.
    void requestImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                      const std::optional<std::string>& fileName, std::int64_t fileSize,
                      const std::optional<std::string>& fileDate, std::int32_t dest,
                      std::optional<std::int64_t> msgId, const std::optional<std::string>& fileId,
                      const RequestKey& requestKey);
    // As requestImage, for filling the cache: the answer carries no data.
    void cacheImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                    const std::optional<std::string>& fileName, std::int64_t fileSize,
                    const std::optional<std::string>& fileDate, std::int32_t dest,
                    std::optional<std::int64_t> msgId, const std::optional<std::string>& fileId,
                    const RequestKey& requestKey);
    // The bytes of a cached file without a date, looked up by its name in the chat files, the other
    // image folders and the message folders in that order; none when none holds it. Nothing is
    // requested and the receiver is not called.
    std::optional<std::string> getImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                        const std::optional<std::string>& key, const RequestKey& requestKey);
    // Removes the cached copies of the file (same name and date, and size when it is above 0) from
    // every folder of the cache, so the next request fetches it again; then answers status 0 and
    // "svok" without data (996 for a refused name).
    void deleteImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                     const std::optional<std::string>& fileName, std::int64_t fileSize,
                     const std::optional<std::string>& fileDate, const RequestKey& requestKey);
    // Abandons this manager's requests: their receivers are let go and never answered.
    void cancel();
    bool isRunning() const;

    // Where a file of the destination is cached; none for a name that is not a plain file name.
    static std::optional<std::filesystem::path> cachedFilePath(const std::optional<std::string>& fileName,
                                                               const std::optional<std::string>& fileDate,
                                                               std::int32_t dest,
                                                               std::optional<std::int64_t> msgId);

  private:
    void fetch(const std::shared_ptr<TcpReceiverDelegate>& receiver,
               const std::optional<std::string>& fileName, std::int64_t fileSize,
               const std::optional<std::string>& fileDate, std::int32_t dest,
               std::optional<std::int64_t> msgId, const std::optional<std::string>& fileId,
               const RequestKey& requestKey, bool withData);
    void keep(const std::shared_ptr<communication_detail::FileTransferJob>& job);

    std::vector<std::shared_ptr<communication_detail::FileTransferJob>> jobs_;
};
