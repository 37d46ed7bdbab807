/*
 * Serves files to receivers from a disk cache under the documents directory, or downloads them
 * chunk by chunk over the TCP session. fetch picks a folder from the destination (chat, message id
 * or destination number, plus a hashed date sub-folder). It answers from disk when a file of the
 * expected size is there; otherwise it starts a DownloadJob that asks for successive offsets until
 * eof and writes the whole file at once. Each job, including LocalJob for answers that need no
 * server, is held in jobs_ until it is done. Local answers go out through finishLater rather than
 * inside the call.
 */
#include "frameworks/communication/FileDownLoadManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/FileTransfer.h"
#include "frameworks/communication/WireFrame.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileManager.h"

namespace fs = std::filesystem;

namespace {

using communication_detail::FileTransferJob;
using Text = std::optional<std::string>;

fs::path chatFolder() {
    return ui::FileManager::documentsDirectory() / "CHATFILE";
}
fs::path messageFolder() {
    return ui::FileManager::documentsDirectory() / "MESSAGE";
}
fs::path imageFolder() {
    return ui::FileManager::documentsDirectory() / "IMAGECACHE";
}

// An empty date counts as no date, so it shares the dateless folder.
bool hasDate(const Text& date) {
    return date && !date->empty();
}

// A date is any text from outside; its folder is named after its hash so it is always a plain name.
fs::path withDate(const fs::path& folder, const Text& date) {
    // A dated file lives one level deeper, in "d" followed by the first 16 hex digits of the
    // date's SHA-256, e.g. CHATFILE/d<16 hex>/name.
    return hasDate(date) ? folder / ("d" + communication_detail::sha256Hex(*date).substr(0, 16)) : folder;
}

// Absent parts become empty, e.g. name "a.png", size 120 and no date give "a.png,120,".
std::string cacheKeyOf(const Text& name, std::int64_t size, const Text& date) {
    return name.value_or("") + "," + std::to_string(size) + "," + date.value_or("");
}

// A size of zero or less accepts any size; a missing path or a directory never matches.
bool sizeMatches(const fs::path& path, std::int64_t size) {
    const auto info = ui::FileManager::attributes(path);
    return info && !info->isDirectory && (size <= 0 || info->size == static_cast<std::uintmax_t>(size));
}

// The sub-folders of a folder of the cache (message ids, destinations).
std::vector<fs::path> subFolders(const fs::path& folder) {
    // Only direct sub-folders are returned; a folder that cannot be listed gives none.
    std::vector<fs::path> folders;
    if (auto entries = ui::FileManager::contentsOfDirectory(folder))
        for (const auto& entry : *entries)
            if (entry.isDirectory)
                folders.push_back(entry.path);
    return folders;
}

// Every folder a dateless cached file may be in, in lookup order.
std::vector<fs::path> cacheFolders() {
    // The chat folder comes first, then each image destination folder, then each message-id
    // folder, each group in the order the directory listing gives.
    std::vector<fs::path> folders{chatFolder()};
    for (auto& f : subFolders(imageFolder()))
        folders.push_back(std::move(f));
    for (auto& f : subFolders(messageFolder()))
        folders.push_back(std::move(f));
    return folders;
}

// Holds the bytes received so far in bytes_; each request asks for the offset equal to their
// count, so chunks must arrive in order.
class DownloadJob final : public FileTransferJob {
  public:
    DownloadJob(std::shared_ptr<TcpReceiverDelegate> receiver, RequestKey key, std::string cacheKey,
                fs::path path, std::string fileName, std::int32_t dest, std::optional<std::int64_t> msgId,
                Text fileId, bool withData)
        : FileTransferJob(std::move(receiver), FileDownLoadManager::requestTypeDownload, std::move(key),
                          std::move(cacheKey)),
          path_(std::move(path)),
          fileName_(std::move(fileName)),
          dest_(dest),
          msgId_(msgId),
          fileId_(std::move(fileId)),
          withData_(withData) {}

    // The first request asks for offset 0, since bytes_ starts empty.
    void start() { requestNext(); }

  private:
    void requestNext() {
        // An absent message id or file id is sent as an empty string.
        nlohmann::json body = {
            {"dest", dest_},
            {"msgId", msgId_ ? std::to_string(*msgId_) : std::string()},
            {"fileId", fileId_.value_or(std::string())},
            {"fileName", fileName_},
            {"offset", bytes_.size()},
            {"length", FrameworkCommand::kFileChunk},
        };
        send(FrameworkCommand::kDownload, body.dump());
    }

    void onAnswer(std::int32_t status, const Text& code, const Text& data) override {
        // A refusal, or any code other than "svok", ends the job with fileTransferStatus's mapping
        // and passes the server's code and data through.
        if (status != CommHandler::statusSuccess || code != "svok")
            return finish(communication_detail::fileTransferStatus(status, code), code, data);
        // A malformed or inconsistent chunk ends the job with 996 and no data.
        if (!take(data))
            return finish(CommHandler::statusFailed, code, std::nullopt);
        if (!eof_)
            return requestNext();
        // Nothing is written until eof; then the parent folder is created and the whole file is
        // written in one atomic step, and either failure gives 996.
        if (!ui::FileManager::createDirectory(path_.parent_path()) ||
            !ui::FileManager::writeAtomically(path_, bytes_))
            return finish(CommHandler::statusFailed, code, std::nullopt);
        // With withData the bytes are handed to the receiver; otherwise only the cache is filled.
        finish(status, code, withData_ ? Text(std::move(bytes_)) : std::nullopt);
    }

    // Checks one answer against what was asked and what came before, and keeps its bytes.
    bool take(const Text& data) {
        // Parsing does not throw, so a missing or unparsable body becomes a non-object and is
        // refused.
        const auto json = data ? nlohmann::json::parse(*data, nullptr, false) : nlohmann::json();
        if (!json.is_object())
            return false;
        const auto size = json.find("fileSize");
        const auto offset = json.find("offset");
        const auto chunk = json.find("data");
        const auto eof = json.find("eof");
        if (size == json.end() || !size->is_number_unsigned() || offset == json.end() ||
            !offset->is_number_unsigned() || chunk == json.end() || !chunk->is_string() ||
            eof == json.end() || !eof->is_boolean())
            return false;
        const auto fileSize = size->get<std::uint64_t>();
        // The size may not exceed maxFileSize and may not change between chunks, and the offset
        // must equal the bytes already held; a repeated or skipped chunk is refused.
        if (fileSize > FileDownLoadManager::maxFileSize || (fileSize_ && *fileSize_ != fileSize) ||
            offset->get<std::uint64_t>() != bytes_.size())
            return false;
        fileSize_ = fileSize;
        const auto bytes = ui::Base64::decode(chunk->get_ref<const std::string&>());
        // The chunk must be valid base64, no longer than kFileChunk, and must not take the total
        // past the announced size.
        if (!bytes || bytes->size() > FrameworkCommand::kFileChunk ||
            bytes_.size() + bytes->size() > fileSize)
            return false;
        eof_ = eof->get<bool>();
        // A chunk without bytes before the end would ask for the same offset for ever.
        if (bytes->empty() && !eof_)
            return false;
        bytes_ += *bytes;
        // At eof the total must equal the size exactly, e.g. fileSize 10 with chunks of 6 and then
        // 4 is accepted, but eof after the 6 alone is refused.
        return !eof_ || bytes_.size() == fileSize;
    }

    fs::path path_;
    std::string fileName_;
    std::int32_t dest_;
    std::optional<std::int64_t> msgId_;
    Text fileId_;
    bool withData_;
    std::string bytes_;
    // Empty until the first accepted answer fixes the size for the later chunks.
    std::optional<std::uint64_t> fileSize_;
    bool eof_ = false;
};

// Answers a request without going to the server (cache hits, refusals, removals).
class LocalJob final : public FileTransferJob {
  public:
    using FileTransferJob::FileTransferJob;

  private:
    // A local job's only result is the one given to finishLater, so anything arriving from the
    // server is ignored.
    void onAnswer(std::int32_t, const Text&, const Text&) override {}
};

}  // namespace

// No name, or a message destination without msgId, gives no path; safeJoin may also refuse the
// name. For example, dest 7, no date and "x.jpg" give IMAGECACHE/7/x.jpg.
std::optional<fs::path> FileDownLoadManager::cachedFilePath(const Text& fileName, const Text& fileDate,
                                                            std::int32_t dest,
                                                            std::optional<std::int64_t> msgId) {
    if (!fileName)
        return std::nullopt;
    fs::path folder;
    if (dest == destChat) {
        folder = chatFolder();
    } else if (dest == destMessage) {
        if (!msgId)
            return std::nullopt;
        folder = messageFolder() / std::to_string(*msgId);
    } else {
        folder = imageFolder() / std::to_string(dest);
    }
    return ui::FileManager::safeJoin(withDate(folder, fileDate), *fileName);
}

void FileDownLoadManager::requestImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                       const Text& fileName, std::int64_t fileSize, const Text& fileDate,
                                       std::int32_t dest, std::optional<std::int64_t> msgId,
                                       const Text& fileId, const RequestKey& requestKey) {
    // Asks for the file's bytes in the answer.
    fetch(receiver, fileName, fileSize, fileDate, dest, msgId, fileId, requestKey, true);
}

void FileDownLoadManager::cacheImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                     const Text& fileName, std::int64_t fileSize, const Text& fileDate,
                                     std::int32_t dest, std::optional<std::int64_t> msgId, const Text& fileId,
                                     const RequestKey& requestKey) {
    // Same lookup and download, but the answer carries no bytes.
    fetch(receiver, fileName, fileSize, fileDate, dest, msgId, fileId, requestKey, false);
}

void FileDownLoadManager::fetch(const std::shared_ptr<TcpReceiverDelegate>& receiver, const Text& fileName,
                                std::int64_t fileSize, const Text& fileDate, std::int32_t dest,
                                std::optional<std::int64_t> msgId, const Text& fileId,
                                const RequestKey& requestKey, bool withData) {
    // Without a receiver nothing is looked up or downloaded.
    if (!receiver)
        return;
    const std::string cacheKey = cacheKeyOf(fileName, fileSize, fileDate);
    const auto path = cachedFilePath(fileName, fileDate, dest, msgId);
    // An unusable name or destination is answered with 996 later, not inside this call.
    if (!path) {
        auto job = std::make_shared<LocalJob>(receiver, requestTypeDownload, requestKey, cacheKey);
        keep(job);
        return job->finishLater(CommHandler::statusFailed, std::nullopt, std::nullopt);
    }
    // A cached file of the right size (any size when fileSize is zero or less) is answered with
    // "svok". If it cannot be read, the code falls through to a fresh download.
    if (sizeMatches(*path, fileSize)) {
        if (auto bytes = ui::FileManager::read(*path)) {
            auto job = std::make_shared<LocalJob>(receiver, requestTypeDownload, requestKey, cacheKey);
            keep(job);
            return job->finishLater(CommHandler::statusSuccess, "svok",
                                    withData ? std::move(bytes) : std::nullopt, true);
        }
    }
    auto job = std::make_shared<DownloadJob>(receiver, requestKey, cacheKey, *path, *fileName, dest, msgId,
                                             fileId, withData);
    keep(job);
    job->start();
}

// Answers at once, without a job. Receiver and request key are ignored, only dateless paths are
// tried, and any size counts.
std::optional<std::string> FileDownLoadManager::getImage(const std::shared_ptr<TcpReceiverDelegate>&,
                                                         const Text& key, const RequestKey&) {
    if (!key)
        return std::nullopt;
    for (const auto& folder : cacheFolders()) {
        const auto path = ui::FileManager::safeJoin(folder, *key);
        // A name that safeJoin refuses ends the whole search, not just this folder.
        if (!path)
            return std::nullopt;
        if (sizeMatches(*path, 0))
            if (auto bytes = ui::FileManager::read(*path))
                return bytes;
    }
    return std::nullopt;
}

void FileDownLoadManager::deleteImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                      const Text& fileName, std::int64_t fileSize, const Text& fileDate,
                                      const RequestKey& requestKey) {
    // The outcome is success only if the name is present and every folder accepts it; success does
    // not mean anything was removed.
    bool plain = fileName.has_value();
    // Files are removed from each cache folder whose dated path holds a file of matching size,
    // even when no receiver is given.
    for (const auto& folder : cacheFolders()) {
        const auto path =
            fileName ? ui::FileManager::safeJoin(withDate(folder, fileDate), *fileName) : std::nullopt;
        // The chat folder always comes first, so an absent name stops at once with no removal.
        if (!path) {
            plain = false;
            break;
        }
        if (sizeMatches(*path, fileSize))
            ui::FileManager::removeItem(*path);
    }
    if (!receiver)
        return;
    auto job = std::make_shared<LocalJob>(receiver, requestTypeDownload, requestKey,
                                          cacheKeyOf(fileName, fileSize, fileDate));
    keep(job);
    if (plain)
        job->finishLater(CommHandler::statusSuccess, "svok", std::nullopt);
    else
        job->finishLater(CommHandler::statusFailed, std::nullopt, std::nullopt);
}

// Cancels every kept job, finished or not, and forgets them all.
void FileDownLoadManager::cancel() {
    for (auto& job : jobs_)
        job->cancel();
    jobs_.clear();
}

bool FileDownLoadManager::isRunning() const {
    // Running while any kept job has not yet finished.
    return std::any_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->done(); });
}

void FileDownLoadManager::keep(const std::shared_ptr<FileTransferJob>& job) {
    // Finished jobs are dropped only here or in cancel, so jobs_ keeps each job alive until it is
    // done and a later job is kept.
    std::erase_if(jobs_, [](const auto& j) { return j->done(); });
    jobs_.push_back(job);
}
