/*
 * Uploads each file through its own job in three steps. A begin request sends the file's metadata
 * and gets back a transfer id and an optional chunk size. The data then goes out one chunk at a
 * time, and each answer must report exactly the bytes sent so far. An end request follows,
 * carrying the SHA-256 of all the data. `uploadImage` creates the job, keeps it in `jobs_` and
 * starts it. After that, each server answer drives the next step through `onAnswer` and `next`.
 * Finished jobs are dropped at the next upload, and `cancel` releases all of them.
 */
#include "frameworks/communication/FileUpLoadManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/FileTransfer.h"
#include "frameworks/communication/WireFrame.h"
#include "platform/foundation/Base64.h"

namespace {

using communication_detail::FileTransferJob;
using Text = std::optional<std::string>;

// An upload answers with no cache key. It keeps the whole file in `data_` until the end request
// has been sent.
class UploadJob final : public FileTransferJob {
  public:
    UploadJob(std::shared_ptr<TcpReceiverDelegate> receiver, RequestKey key, std::string data,
              std::string fileName, std::int32_t dest, std::optional<std::int64_t> msgId, Text fileId)
        : FileTransferJob(std::move(receiver), FileUpLoadManager::requestTypeUpload, std::move(key),
                          std::nullopt),
          data_(std::move(data)),
          fileName_(std::move(fileName)),
          dest_(dest),
          msgId_(msgId),
          fileId_(std::move(fileId)) {}

    void start() {
        // An absent msgId or fileId is sent as an empty string, and the msgId is sent as decimal
        // text. `fileSize` is the byte count of the data as given.
        nlohmann::json body = {
            {"dest", dest_},
            {"msgId", msgId_ ? std::to_string(*msgId_) : std::string()},
            {"fileId", fileId_.value_or(std::string())},
            {"fileName", fileName_},
            {"fileSize", data_.size()},
        };
        // The step is set before sending, so that the answer is read as the begin's.
        step_ = Step::Begin;
        send(FrameworkCommand::kUploadBegin, body.dump());
    }

  private:
    enum class Step { Begin, Chunk, End };

    void onAnswer(std::int32_t status, const Text& code, const Text& data) override {
        // A transport failure or any code other than "svok" ends the upload with that step's code
        // and body. "svnf" becomes statusFileNotFound.
        if (status != CommHandler::statusSuccess || code != "svok")
            return finish(communication_detail::fileTransferStatus(status, code), code, data);
        // The end's body goes to the receiver unparsed.
        if (step_ == Step::End)
            return finish(status, code, data);
        // Parsing with exceptions off turns bad JSON into a discarded value, which is not an
        // object. A missing body gives null. Both end the upload as failed.
        const auto json = data ? nlohmann::json::parse(*data, nullptr, false) : nlohmann::json();
        if (!json.is_object())
            return finish(CommHandler::statusFailed, code, data);
        if (step_ == Step::Begin) {
            auto id = json.find("transferId");
            if (id == json.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
                return finish(CommHandler::statusFailed, code, data);
            transferId_ = id->get<std::string>();
            chunk_ = FrameworkCommand::kFileChunk;
            // `chunkSize` can only shrink the chunk below kFileChunk. A zero, negative, fractional
            // or missing value leaves the default.
            if (auto size = json.find("chunkSize");
                size != json.end() && size->is_number_unsigned() && size->get<std::uint64_t>() > 0)
                chunk_ = std::min<std::size_t>(chunk_, size->get<std::uint64_t>());
        } else {
            // The server counts what it holds; anything else than what was sent is a broken upload.
            auto received = json.find("received");
            // `sent_` is advanced before each chunk is sent, so it already counts the chunk being
            // answered: after chunks of 4096 and 1808 bytes, the second answer must say 5904.
            if (received == json.end() || !received->is_number_unsigned() ||
                received->get<std::uint64_t>() != sent_)
                return finish(CommHandler::statusFailed, code, data);
        }
        next();
    }

    void next() {
        // The manager refuses empty data, so at least one chunk always goes out. With 10000 bytes
        // and chunks of 4096, offsets 0, 4096 and 8192 carry 4096, 4096 and 1808 bytes, and then
        // the end follows.
        if (sent_ < data_.size()) {
            const std::size_t n = std::min(chunk_, data_.size() - sent_);
            nlohmann::json body = {
                {"transferId", transferId_},
                {"offset", sent_},
                {"data", ui::Base64::encode(std::string_view(data_).substr(sent_, n))},
            };
            sent_ += n;
            step_ = Step::Chunk;
            return send(FrameworkCommand::kUploadChunk, body.dump());
        }
        // The hash covers the whole file as given, and the server checks it against what it
        // received.
        nlohmann::json body = {{"transferId", transferId_},
                               {"sha256", communication_detail::sha256Hex(data_)}};
        step_ = Step::End;
        send(FrameworkCommand::kUploadEnd, body.dump());
    }

    std::string data_;
    std::string fileName_;
    std::int32_t dest_;
    std::optional<std::int64_t> msgId_;
    Text fileId_;
    Step step_ = Step::Begin;
    std::string transferId_;
    std::size_t chunk_ = FrameworkCommand::kFileChunk;
    std::size_t sent_ = 0;
};

}  // namespace

void FileUpLoadManager::uploadImage(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                    const Text& fileData, const Text& fileName, std::int32_t dest,
                                    std::optional<std::int64_t> msgId, const Text& fileId,
                                    const RequestKey& requestKey) {
    if (!receiver)
        return;
    // Only jobs already answered or cancelled are dropped, so a running upload keeps its job and
    // its receiver.
    std::erase_if(jobs_, [](const auto& job) { return job->done(); });
    // The job is made even for refused input, so a refusal reaches the receiver the same deferred
    // way as any other answer.
    auto job = std::make_shared<UploadJob>(receiver, requestKey, fileData.value_or(std::string()),
                                           fileName.value_or(std::string()), dest, msgId, fileId);
    jobs_.push_back(job);
    // An unreadable picture arrives as no bytes: that is a failure, not an empty file.
    if (!fileData || fileData->empty() || !fileName || fileName->empty())
        return job->finishLater(CommHandler::statusFailed, std::nullopt, std::nullopt);
    job->start();
}

void FileUpLoadManager::cancel() {
    // After this, the cancelled jobs' receivers are released and none of those uploads is
    // answered.
    for (auto& job : jobs_)
        job->cancel();
    jobs_.clear();
}

bool FileUpLoadManager::isRunning() const {
    // True while any job still holds a receiver, that is, neither answered nor cancelled.
    return std::any_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->done(); });
}
