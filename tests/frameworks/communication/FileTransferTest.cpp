/*
 * Tests the file upload and download managers end to end against FileStore, an in-test model of
 * the server's side of file transfer that answers on the test server's thread. An upload goes out
 * as a begin that returns a transfer id and chunk size, then chunks checked for offset and size,
 * then an end checked against a SHA-256 and the announced size. Downloads come back in parts until
 * eof and are then served from a cache folder under documents. The fixture connects, installs the
 * store as the handler and keeps every receiver alive, so a use count of 2 means the framework
 * holds none. drainWithWitness orders checks: a later download's answer shows earlier answers were
 * delivered or dropped.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/communication/FileTransfer.h"
#include "frameworks/communication/FileUpLoadManager.h"
#include "frameworks/communication/WireFrame.h"
#include "platform/foundation/Base64.h"

namespace {

using Text = std::optional<std::string>;

// One delivered answer, holding every argument responseTcpData received.
struct FileAnswer {
    std::int32_t status;
    std::int32_t requestType;
    Text code;
    Text data;
    bool isCached;
    Text cacheKey;
    RequestKey key;
};

class FileReceiver : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t status, std::int32_t requestType, const Text& code, const Text& data,
                         bool isCached, const Text& cacheKey, const RequestKey& key) override {
        // Appends each answer, so tests can tell a duplicate delivery from a single one.
        answers.push_back({status, requestType, code, data, isCached, cacheKey, key});
    }
    std::vector<FileAnswer> answers;
};

// Deterministic test bytes: the same size and seed always give the same string, so an upload can
// be compared byte for byte.
std::string bytesOf(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned x = seed;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        // Each byte is bits 16 to 23 of the next multiply-add state, since the cast to char keeps
        // the low 8 bits of x >> 16.
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// The server's side of file transfer, as PROTOCOL.md has it, on the test server's thread.
class FileStore {
  public:
    // begin is the uploadBegin request body, bytes collects chunks in arrival order, and ended is
    // set only when the end request's hash and size match.
    struct Upload {
        nlohmann::json begin;
        std::string bytes;
        bool ended = false;
    };

    void setChunkSize(std::size_t size) {
        std::lock_guard lock(mutex_);
        chunkSize_ = size;
    }
    // The step is answered with the code instead of its answer (0: none is).
    void refuse(std::uint32_t step, std::string code) {
        std::lock_guard lock(mutex_);
        // Only one step is refused at a time: earlier refusals are cleared first, and step 0
        // leaves none.
        refusals_.clear();
        if (step)
            refusals_[step] = std::move(code);
    }
    // Requests of these codes wait for `release`.
    void hold(std::vector<std::uint32_t> codes) {
        std::lock_guard lock(mutex_);
        held_ = std::move(codes);
    }

    void put(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(bytes);
    }
    std::vector<Upload> uploads() const {
        std::lock_guard lock(mutex_);
        return uploads_;
    }

    // Handler entry point, called on the server thread; the whole answer is worked out under the
    // lock.
    std::vector<WireFrame> operator()(const WireFrame& r) {
        std::lock_guard lock(mutex_);
        return answer(r);
    }
    std::size_t heldCount() const {
        std::lock_guard lock(mutex_);
        return heldRequests_.size();
    }
    // Answers what was held, as it would have been answered.
    void release(TestServer& server) {
        std::vector<WireFrame> answers;
        {
            std::lock_guard lock(mutex_);
            // Clearing held_ first matters: answer() checks held_ before anything else, so the
            // released requests would otherwise be held again.
            held_.clear();
            for (const auto& r : std::exchange(heldRequests_, {}))
                for (auto& frame : answer(r))
                    answers.push_back(std::move(frame));
        }
        // Frames are sent after the lock is released, so sendToAll never runs while the store's
        // mutex is held.
        for (const auto& frame : answers)
            server.sendToAll(frame);
    }

  private:
    // Checks run in order: a held code is queued with no answer, a refused code gets its refusal
    // code, and only then is the body parsed as JSON and the step handled.
    std::vector<WireFrame> answer(const WireFrame& r) {
        if (std::find(held_.begin(), held_.end(), r.commandCode) != held_.end()) {
            heldRequests_.push_back(r);
            return {};
        }
        if (auto it = refusals_.find(r.commandCode); it != refusals_.end())
            return {WireFrame::answer(r.commandCode, r.sequence, it->second, R"({"msg":"refused"})")};
        const auto body = nlohmann::json::parse(r.body);
        auto ok = [&](const nlohmann::json& answer) {
            return std::vector<WireFrame>{
                WireFrame::answer(r.commandCode, r.sequence, "svok", answer.dump())};
        };
        auto bad = [&] {
            return std::vector<WireFrame>{WireFrame::answer(r.commandCode, r.sequence, "svbr")};
        };
        switch (r.commandCode) {
            case FrameworkCommand::kUploadBegin:
                uploads_.push_back({body, {}, false});
                // The transfer id is "t" plus the upload's index, so the first upload gets "t0",
                // which upload() turns back into index 0.
                return ok(
                    {{"transferId", "t" + std::to_string(uploads_.size() - 1)}, {"chunkSize", chunkSize_}});
            case FrameworkCommand::kUploadChunk: {
                auto& u = upload(body);
                const auto data = ui::Base64::decode(body["data"].get<std::string>());
                // A chunk is refused unless it decodes, starts exactly where the bytes so far end,
                // and fits the chunk size; with 4096-byte chunks, for example, a 10000-byte upload
                // passes as 4096, 4096 and 1808 bytes at offsets 0, 4096 and 8192.
                if (!data || body["offset"] != u.bytes.size() || data->size() > chunkSize_)
                    return bad();
                u.bytes += *data;
                return ok({{"received", u.bytes.size()}});
            }
            case FrameworkCommand::kUploadEnd: {
                auto& u = upload(body);
                // The end is refused unless the SHA-256 of all received bytes and their count
                // match what begin announced.
                if (body["sha256"] != communication_detail::sha256Hex(u.bytes) ||
                    u.bytes.size() != u.begin["fileSize"])
                    return bad();
                u.ended = true;
                // The stored name is the uploaded name prefixed with "u-", which the first upload
                // test expects back.
                return ok({{"uniqueFileName", "u-" + u.begin["fileName"].get<std::string>()},
                           {"rLen", u.bytes.size()}});
            }
            case FrameworkCommand::kDownload: {
                auto it = files_.find(body["fileName"].get<std::string>());
                if (it == files_.end())
                    return {WireFrame::answer(r.commandCode, r.sequence, "svnf")};
                const std::size_t offset = body["offset"];
                const std::size_t length = body["length"];
                // An offset past the end is clamped to the size and gives an empty part; a length
                // running past the end is cut off by substr.
                const std::string part = it->second.substr(std::min(offset, it->second.size()), length);
                return ok({{"fileSize", it->second.size()},
                           {"offset", offset},
                           {"data", ui::Base64::encode(part)},
                           {"eof", offset + part.size() >= it->second.size()}});
            }
        }
        // Any other command code gets "svuc" and no body.
        return {WireFrame::answer(r.commandCode, r.sequence, "svuc")};
    }

    Upload& upload(const nlohmann::json& body) {
        // Drops the leading "t" and uses the rest as an index; at() throws for an id the store
        // never issued.
        return uploads_.at(std::stoul(body["transferId"].get<std::string>().substr(1)));
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<Upload> uploads_;
    std::vector<WireFrame> heldRequests_;
    // Used only in the begin answer and the chunk check; downloads use the length each request
    // asks for.
    std::size_t chunkSize_ = FrameworkCommand::kFileChunk;
    // Holds at most one entry, as refuse() clears the map before adding.
    std::map<std::uint32_t, std::string> refusals_;
    std::vector<std::uint32_t> held_;
};

class FileTransferTest : public CommHandlerTest {
  protected:
    void SetUp() override {
        CommHandlerTest::SetUp();
        store = std::make_shared<FileStore>();
        // The lambda keeps its own shared_ptr, so the store lives as long as the handler does.
        server->setHandler([store = store](const WireFrame& r) { return (*store)(r); });
        connect();
    }

    // Kept in fileReceivers for the whole test, so a receiver's use count is 2 while only the test
    // and the fixture hold it.
    std::shared_ptr<FileReceiver> fileReceiver() {
        auto r = std::make_shared<FileReceiver>();
        fileReceivers.push_back(r);
        return r;
    }

    // Counts every request of this code the server has seen since the test began; tests subtract
    // an earlier count to isolate one step.
    std::size_t requestsOf(std::uint32_t code) const {
        const auto sent = server->requests();
        return static_cast<std::size_t>(std::count_if(
            sent.begin(), sent.end(), [code](const WireFrame& f) { return f.commandCode == code; }));
    }

    // Every file under the documents folder.
    std::vector<fs::path> filesWritten() const {
        std::vector<fs::path> files;
        // A missing documents folder means nothing was written.
        if (fs::exists(documents))
            for (const auto& e : fs::recursive_directory_iterator(documents))
                if (e.is_regular_file())
                    files.push_back(e.path());
        return files;
    }

    // Waits until the witness's own request has been answered: answers come in order, so whatever
    // was due before it has been delivered or dropped by then.
    void drainWithWitness() {
        auto witness = fileReceiver();
        // A one-byte file, so the witness's download is a single request that succeeds.
        store->put("witness.png", "w");
        FileDownLoadManager().requestImage(witness, "witness.png", 1, std::nullopt, 5, std::nullopt,
                                           std::nullopt, "witness");
        ASSERT_TRUE(runUntil([&] { return !witness->answers.empty(); }));
    }

    std::shared_ptr<FileStore> store;
    std::vector<std::shared_ptr<FileReceiver>> fileReceivers;
};

TEST_F(FileTransferTest, UploadArrivesWholeInOrderedChunksAndIsAnsweredOnce) {
    // 4096-byte chunks split 10000 bytes into 4096, 4096 and 1808: three chunk requests.
    store->setChunkSize(4096);
    const std::string picture = bytesOf(10'000, 7);
    auto r = fileReceiver();
    FileUpLoadManager uploader;
    // No message id goes out as an empty msgId, and destChat as dest 5, as the begin body checked
    // below shows.
    uploader.uploadImage(r, picture, "shot.jpg", FileUpLoadManager::destChat, std::nullopt, "f-1",
                         "fileUpload");
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    // Any duplicate answer to the upload would arrive before the witness's.
    drainWithWitness();

    const auto uploads = store->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].ended);
    EXPECT_EQ(uploads[0].bytes, picture);
    EXPECT_EQ(
        uploads[0].begin,
        nlohmann::json(
            {{"dest", 5}, {"msgId", ""}, {"fileId", "f-1"}, {"fileName", "shot.jpg"}, {"fileSize", 10000}}));
    EXPECT_EQ(requestsOf(FrameworkCommand::kUploadChunk), 3u);

    ASSERT_EQ(r->answers.size(), 1u);
    const auto& a = r->answers[0];
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.code, "svok");
    EXPECT_EQ(a.requestType, FileUpLoadManager::requestTypeUpload);
    EXPECT_EQ(a.key, RequestKey("fileUpload"));
    ASSERT_TRUE(a.data);
    EXPECT_EQ(nlohmann::json::parse(*a.data)["uniqueFileName"], "u-shot.jpg");
    EXPECT_FALSE(uploader.isRunning());
    EXPECT_EQ(r.use_count(), 2);  // let go once answered
}

TEST_F(FileTransferTest, UploadFailuresEndItWithOneAnswer) {
    struct Case {
        const char* name;
        std::uint32_t refusedStep;  // 0: none
        const char* refusal;
        Text data;
        std::int32_t status;
        Text code;
        std::size_t ends;  // uploadEnd requests seen
    };
    const std::string picture = bytesOf(5000, 3);
    // A refused step ends the upload with status 0 and the refusal code; no bytes or empty bytes
    // fail locally with statusFailed and no code. Only the end-refused case reaches uploadEnd.
    const Case cases[] = {
        {"begin refused", FrameworkCommand::kUploadBegin, "sve2", picture, 0, "sve2", 0},
        {"chunk refused", FrameworkCommand::kUploadChunk, "svbr", picture, 0, "svbr", 0},
        {"end refused", FrameworkCommand::kUploadEnd, "sve1", picture, 0, "sve1", 1},
        {"no bytes", 0, "", std::nullopt, CommHandler::statusFailed, std::nullopt, 0},
        {"empty bytes", 0, "", std::string(), CommHandler::statusFailed, std::nullopt, 0},
    };
    // requestsOf counts across all cases, so each case compares against the total left by the
    // previous one.
    std::size_t endsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->refuse(c.refusedStep, c.refusal);
        auto r = fileReceiver();
        FileUpLoadManager().uploadImage(r, c.data, "a.png", 1, 42, "f", "uploadImage");
        ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
        // Refusals are cleared so the store answers normally from here on.
        store->refuse(0, "");
        drainWithWitness();
        ASSERT_EQ(r->answers.size(), 1u);
        EXPECT_EQ(r->answers[0].status, c.status);
        EXPECT_EQ(r->answers[0].code, c.code);
        EXPECT_EQ(r->answers[0].key, RequestKey("uploadImage"));
        EXPECT_EQ(requestsOf(FrameworkCommand::kUploadEnd) - endsBefore, c.ends);
        endsBefore = requestsOf(FrameworkCommand::kUploadEnd);
    }
}

TEST_F(FileTransferTest, DownloadLandsInItsDestinationFolderAndIsThenAnsweredFromTheCache) {
    struct Case {
        std::int32_t dest;
        std::optional<std::int64_t> msgId;
        Text date;
        fs::path folder;  // under the documents folder
    };
    // The folder under documents that each destination, message id and date combination is
    // expected to use.
    const Case cases[] = {
        {FileDownLoadManager::destChat, std::nullopt, std::nullopt, "CHATFILE"},
        {FileDownLoadManager::destMessage, 77, std::nullopt, "MESSAGE/77"},
        {FileDownLoadManager::destProfilePhoto, 0, "20240101", "IMAGECACHE/4"},
    };
    // kFileChunk plus 1000 bytes needs a full part and a 1000-byte rest, hence two download
    // requests below.
    const std::string picture = bytesOf(FrameworkCommand::kFileChunk + 1000, 11);  // two chunks
    store->put("pic.png", picture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const std::size_t before = requestsOf(FrameworkCommand::kDownload);
        auto first = fileReceiver();
        FileDownLoadManager().requestImage(first, "pic.png", static_cast<std::int64_t>(picture.size()),
                                           c.date, c.dest, c.msgId, std::nullopt, "requestImage");
        ASSERT_TRUE(runUntil([&] { return !first->answers.empty(); }));
        ASSERT_EQ(first->answers.size(), 1u);
        EXPECT_EQ(first->answers[0].status, 0);
        EXPECT_EQ(first->answers[0].code, "svok");
        EXPECT_EQ(first->answers[0].data, picture);
        EXPECT_FALSE(first->answers[0].isCached);
        EXPECT_EQ(first->answers[0].requestType, FileDownLoadManager::requestTypeDownload);
        // Exactly two download requests: the second one's part reaches the end and sets eof.
        EXPECT_EQ(requestsOf(FrameworkCommand::kDownload) - before, 2u);

        const auto path = FileDownLoadManager::cachedFilePath("pic.png", c.date, c.dest, c.msgId);
        ASSERT_TRUE(path);
        // lexically_relative starts with ".." only when the path lies outside the expected folder.
        EXPECT_TRUE(path->lexically_relative(documents / c.folder).begin()->string() != "..") << *path;
        EXPECT_EQ(ui::FileManager::read(*path), picture);

        auto second = fileReceiver();
        // Same file, date, destination and message id: answered from the file on disk.
        FileDownLoadManager().requestImage(second, "pic.png", static_cast<std::int64_t>(picture.size()),
                                           c.date, c.dest, c.msgId, std::nullopt, "again");
        EXPECT_TRUE(second->answers.empty());  // never inside the call
        ASSERT_TRUE(runUntil([&] { return !second->answers.empty(); }));
        EXPECT_EQ(second->answers[0].status, 0);
        EXPECT_EQ(second->answers[0].code, "svok");
        EXPECT_EQ(second->answers[0].data, picture);
        EXPECT_TRUE(second->answers[0].isCached);
        EXPECT_EQ(second->answers[0].key, RequestKey("again"));
        // Still two: the cached answer sent no request.
        EXPECT_EQ(requestsOf(FrameworkCommand::kDownload) - before, 2u);
    }
}

TEST_F(FileTransferTest, ANewDateOrADeletedFileIsFetchedAgain) {
    store->put("me.png", "photo-1");
    // A profile photo with message id 0 and integer key 1; the date takes part in the cache
    // lookup.
    auto fetch = [&](const Text& date) {
        auto r = fileReceiver();
        FileDownLoadManager().requestImage(r, "me.png", 7, date, FileDownLoadManager::destProfilePhoto, 0,
                                           std::nullopt, std::int32_t{1});
        EXPECT_TRUE(runUntil([&] { return !r->answers.empty(); }));
        return r->answers.at(0);
    };
    EXPECT_FALSE(fetch("d1").isCached);
    EXPECT_TRUE(fetch("d1").isCached);
    // A new date misses the cache even though the bytes are the same.
    EXPECT_FALSE(fetch("d2").isCached);

    // Chat pictures are found by name; a deleted one is gone from the cache and fetched anew.
    store->put("chat.png", "chat-bytes");
    auto r = fileReceiver();
    FileDownLoadManager manager;
    // cacheImage downloads into the cache; its answer carries no bytes.
    manager.cacheImage(r, "chat.png", 10, std::nullopt, FileDownLoadManager::destChat, std::nullopt, "f",
                       "requestImage");
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, 0);
    EXPECT_FALSE(r->answers[0].data);  // caching only
    // getImage returns the cached bytes directly, or nullopt for a name that was never cached.
    EXPECT_EQ(manager.getImage(r, "chat.png", RequestKey()), "chat-bytes");
    EXPECT_EQ(manager.getImage(r, "other.png", RequestKey()), std::nullopt);

    auto deleted = fileReceiver();
    // The file is gone right after the call; the answer to deleted still comes through the run
    // loop.
    manager.deleteImage(deleted, "chat.png", 10, std::nullopt, "deleteImage");
    EXPECT_FALSE(fs::exists(documents / "CHATFILE" / "chat.png"));
    EXPECT_EQ(manager.getImage(r, "chat.png", RequestKey()), std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !deleted->answers.empty(); }));
    EXPECT_EQ(deleted->answers[0].status, 0);
    EXPECT_EQ(deleted->answers[0].key, RequestKey("deleteImage"));

    const std::size_t before = requestsOf(FrameworkCommand::kDownload);
    auto again = fileReceiver();
    manager.requestImage(again, "chat.png", 10, std::nullopt, FileDownLoadManager::destChat, std::nullopt,
                         "f", "requestImage");
    ASSERT_TRUE(runUntil([&] { return !again->answers.empty(); }));
    EXPECT_FALSE(again->answers[0].isCached);
    // Exactly one new download: the deleted file is no longer found in the cache.
    EXPECT_EQ(requestsOf(FrameworkCommand::kDownload), before + 1);
}

TEST_F(FileTransferTest, FileTheServerDoesNotHaveGives994AndNothingIsWritten) {
    auto r = fileReceiver();
    FileDownLoadManager().requestImage(r, "gone.png", 10, std::nullopt, FileDownLoadManager::destMessage, 5,
                                       std::nullopt, "file");
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    // The store's "svnf" answer maps to statusFileNotFound.
    EXPECT_EQ(r->answers[0].status, CommHandler::statusFileNotFound);
    EXPECT_EQ(r->answers[0].code, "svnf");
    EXPECT_FALSE(r->answers[0].data);
    EXPECT_TRUE(filesWritten().empty());
}

TEST_F(FileTransferTest, NameThatIsNotAPlainFileNameIsRefusedWithoutRequestOrWrite) {
    // Traversal in both separator styles, an absolute path, dot names, a nested path, an empty
    // name and no name at all.
    const std::vector<Text> names = {"../../x", "/etc/passwd", "..", ".", "a/b", "..\\x", "", std::nullopt};
    for (const auto& name : names) {
        SCOPED_TRACE(name.value_or("<none>"));
        // Every tried destination refuses the name.
        for (std::int32_t dest : {1, 4, 5}) {
            auto r = fileReceiver();
            FileDownLoadManager().requestImage(r, name, 10, std::nullopt, dest, 9, std::nullopt, "k");
            ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
            EXPECT_EQ(r->answers[0].status, CommHandler::statusFailed);
        }
        auto removed = fileReceiver();
        FileDownLoadManager().deleteImage(removed, name, 0, std::nullopt, "deleteImage");
        ASSERT_TRUE(runUntil([&] { return !removed->answers.empty(); }));
        EXPECT_EQ(removed->answers[0].status, CommHandler::statusFailed);
    }
    // The message folder needs its message id.
    auto r = fileReceiver();
    FileDownLoadManager().requestImage(r, "a.png", 1, std::nullopt, FileDownLoadManager::destMessage,
                                       std::nullopt, std::nullopt, "k");
    ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    EXPECT_EQ(r->answers[0].status, CommHandler::statusFailed);

    // Refusals happen before any request or file access.
    EXPECT_EQ(requestsOf(FrameworkCommand::kDownload), 0u);
    EXPECT_TRUE(filesWritten().empty());
    // Nothing was created beside the documents folder either.
    EXPECT_FALSE(fs::exists(documents.parent_path() / "x"));
}

TEST_F(FileTransferTest, BrokenDownloadAnswerFailsWithoutWriting) {
    struct Case {
        const char* name;
        nlohmann::json answer;
    };
    // Cases: 3 bytes against fileSize 2; eof with 3 of 5 bytes; a part at offset 1 for a request
    // at 0; an empty part without eof; data that is not base64; a size over maxFileSize; and a
    // JSON array instead of an object.
    const Case cases[] = {
        {"more than announced",
         {{"fileSize", 2}, {"offset", 0}, {"data", ui::Base64::encode("abc")}, {"eof", true}}},
        {"short at the end",
         {{"fileSize", 5}, {"offset", 0}, {"data", ui::Base64::encode("abc")}, {"eof", true}}},
        {"wrong offset",
         {{"fileSize", 3}, {"offset", 1}, {"data", ui::Base64::encode("abc")}, {"eof", true}}},
        {"no progress", {{"fileSize", 3}, {"offset", 0}, {"data", ""}, {"eof", false}}},
        {"not base64", {{"fileSize", 3}, {"offset", 0}, {"data", "@@@"}, {"eof", true}}},
        {"too large",
         {{"fileSize", FileDownLoadManager::maxFileSize + 1}, {"offset", 0}, {"data", ""}, {"eof", false}}},
        {"not an object", nlohmann::json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every request, whatever its code, gets this same body.
        server->setHandler([body = c.answer.dump()](const WireFrame& r) {
            return std::vector<WireFrame>{WireFrame::answer(r.commandCode, r.sequence, "svok", body)};
        });
        auto r = fileReceiver();
        FileDownLoadManager().requestImage(r, "f.bin", 0, std::nullopt, 5, std::nullopt, std::nullopt, "k");
        ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
        EXPECT_EQ(r->answers[0].status, CommHandler::statusFailed);
        // Each broken answer fails before anything lands on disk.
        EXPECT_TRUE(filesWritten().empty());
    }
}

TEST_F(FileTransferTest, CancelDropsTheAnswerAndLetsGoOfTheReceiver) {
    // cached.png is fetched once first, so the later request for it is answered from disk.
    store->put("big.png", bytesOf(1000, 1));
    store->put("cached.png", "c");
    {
        auto r = fileReceiver();
        FileDownLoadManager().requestImage(r, "cached.png", 1, std::nullopt, 5, std::nullopt, std::nullopt,
                                           "k");
        ASSERT_TRUE(runUntil([&] { return !r->answers.empty(); }));
    }
    // Download and upload-begin requests now wait, so both transfers stay in flight.
    store->hold({FrameworkCommand::kDownload, FrameworkCommand::kUploadBegin});
    auto downloading = fileReceiver();
    auto fromCache = fileReceiver();
    auto uploading = fileReceiver();
    FileDownLoadManager downloader;
    FileUpLoadManager uploader;
    downloader.requestImage(downloading, "big.png", 1000, std::nullopt, 5, std::nullopt, std::nullopt, "k");
    // A cached answer is already on the main queue when it is cancelled.
    FileDownLoadManager cachedOnly;
    // Served from the cache without a request, then cancelled while its answer waits on the main
    // queue.
    cachedOnly.requestImage(fromCache, "cached.png", 1, std::nullopt, 5, std::nullopt, std::nullopt, "k");
    cachedOnly.cancel();
    uploader.uploadImage(uploading, bytesOf(100, 2), "u.png", 5, std::nullopt, "f", "fileUpload");
    // The big download and the upload's begin; the cached request never reached the server.
    ASSERT_TRUE(runUntil([&] { return store->heldCount() == 2; }));
    EXPECT_TRUE(downloader.isRunning());
    downloader.cancel();
    uploader.cancel();
    EXPECT_FALSE(downloader.isRunning());
    EXPECT_FALSE(uploader.isRunning());
    EXPECT_EQ(downloading.use_count(), 2);
    EXPECT_EQ(uploading.use_count(), 2);

    // The server answers after all: nothing reaches the receivers.
    store->release(*server);
    // The witness download is not held, because release cleared the hold.
    drainWithWitness();
    EXPECT_TRUE(downloading->answers.empty());
    EXPECT_TRUE(fromCache->answers.empty());
    EXPECT_TRUE(uploading->answers.empty());
    // The upload never got past begin, so no chunk was sent.
    EXPECT_EQ(requestsOf(FrameworkCommand::kUploadChunk), 0u);
    EXPECT_FALSE(fs::exists(documents / "CHATFILE" / "big.png"));
}

TEST_F(FileTransferTest, WithoutAConnectionTheTransferGives999) {
    // With the session closed, both managers fail with the no-connection status.
    CommHandler::disconnectTcp();
    auto down = fileReceiver();
    auto up = fileReceiver();
    FileDownLoadManager().requestImage(down, "x.png", 1, std::nullopt, 5, std::nullopt, std::nullopt, "k");
    FileUpLoadManager().uploadImage(up, "bytes", "x.png", 5, std::nullopt, "f", "k");
    ASSERT_TRUE(runUntil([&] { return !down->answers.empty() && !up->answers.empty(); }));
    EXPECT_EQ(down->answers[0].status, CommHandler::statusNoConnection);
    EXPECT_EQ(up->answers[0].status, CommHandler::statusNoConnection);
}

}  // namespace
