/*
 * Exercises the dev server's file service over the wire. Uploads go begin, then chunks at
 * consecutive offsets, then an end that carries the SHA-256 of the whole file. Downloads ask for
 * one chunk at a time by offset and length until the answer reports eof. The fixture's helpers
 * drive these sequences through a signed-in TestClient and inspect the store under
 * root_/state/files, which holds one folder per destination and a .partial folder for uploads in
 * progress. Several tests restart the server through startServer with changed limits and count the
 * store's existing entries with FileService::costOf, so the bounds they set are exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "frameworks/communication/FileTransfer.h"
#include "platform/foundation/Base64.h"
#include "tests/tools/devserver/ServerFixture.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/FileService.h"

namespace {

namespace fs = std::filesystem;
using devserver::DevServer;
using entity::Json;

constexpr std::uint32_t kBegin = FrameworkCommand::kUploadBegin;
constexpr std::uint32_t kChunk = FrameworkCommand::kUploadChunk;
constexpr std::uint32_t kEnd = FrameworkCommand::kUploadEnd;
constexpr std::uint32_t kDownload = FrameworkCommand::kDownload;
// The size the server must announce at a begin, and also the largest length a download request may
// ask for.
constexpr std::size_t kChunkSize = FrameworkCommand::kFileChunk;

// Deterministic pseudo-random content, so an upload can be compared byte for byte with its
// download. Each byte is taken from bits 16 to 23 of a linear congruential state, and different
// seeds give different files.
std::string bytesOf(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned x = seed;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// The fileSize announced here is the total the server holds the chunks and the end against.
Json beginBody(const std::string& name, std::uint64_t size, std::int64_t dest = 5) {
    return {{"dest", dest}, {"msgId", ""}, {"fileId", "f-1"}, {"fileName", name}, {"fileSize", size}};
}

Json chunkBody(const std::string& transferId, std::uint64_t offset, const std::string& bytes) {
    return {{"transferId", transferId}, {"offset", offset}, {"data", ui::Base64::encode(bytes)}};
}

Json downloadBody(const std::string& name, std::uint64_t offset, std::uint64_t length = kChunkSize,
                  std::int64_t dest = 5) {
    return {{"dest", dest},     {"msgId", ""},      {"fileId", ""},
            {"fileName", name}, {"offset", offset}, {"length", length}};
}

class FileServiceTest : public ServerFixture {
  protected:
    // A begun upload's transfer id; empty when the begin was refused.
    static std::string begin(TestClient& client, const Json& body) {
        const WireFrame answer = client.call(kBegin, body);
        if (answer.resultCode != "svok")
            return {};
        const Json json = TestClient::json(answer);
        EXPECT_EQ(json["chunkSize"], kChunkSize);
        return json["transferId"].get<std::string>();
    }

    // Uploads the bytes whole; the answer of the end.
    static WireFrame upload(TestClient& client, const std::string& name, const std::string& bytes,
                            std::int64_t dest = 5) {
        const std::string id = begin(client, beginBody(name, bytes.size(), dest));
        EXPECT_FALSE(id.empty());
        // Slices the bytes at steps of kChunkSize, and the last part may be shorter. With 2 *
        // kChunkSize + 1000 bytes, three chunks go out at offsets 0, kChunkSize and 2 *
        // kChunkSize, and the last holds 1000 bytes. An empty file sends no chunk and goes
        // straight to the end.
        for (std::size_t offset = 0; offset < bytes.size(); offset += kChunkSize) {
            const std::string part = bytes.substr(offset, kChunkSize);
            const WireFrame answer = client.call(kChunk, chunkBody(id, offset, part));
            EXPECT_EQ(answer.resultCode, "svok") << answer.body;
            // "received" must be the running total, which is the offset the next chunk has to use.
            EXPECT_EQ(TestClient::json(answer)["received"], offset + part.size());
        }
        return client.call(kEnd,
                           Json{{"transferId", id}, {"sha256", communication_detail::sha256Hex(bytes)}});
    }

    // The whole file, asked for chunk after chunk until eof; none when the first answer is not "svok".
    static std::optional<std::string> download(TestClient& client, const std::string& name,
                                               std::int64_t dest = 5, std::size_t* requests = nullptr) {
        std::string bytes;
        // Each request asks at bytes.size(), the offset just after what has arrived. n counts the
        // requests, so a caller can check how many chunks a file took. The loop stops only on eof
        // or on a refusal.
        for (std::size_t n = 1;; ++n) {
            const WireFrame answer =
                client.call(kDownload, downloadBody(name, bytes.size(), kChunkSize, dest));
            if (answer.resultCode != "svok")
                return std::nullopt;
            const Json json = TestClient::json(answer);
            EXPECT_EQ(json["offset"], bytes.size());
            bytes += ui::Base64::decode(json["data"].get<std::string>()).value();
            // Eof must be set exactly when the received bytes reach the reported fileSize, no
            // sooner and no later. An empty file answers eof on its first request with no data.
            EXPECT_EQ(json["eof"], bytes.size() == json["fileSize"].get<std::size_t>());
            if (json["eof"].get<bool>()) {
                if (requests)
                    *requests = n;
                return bytes;
            }
        }
    }

    fs::path filesFolder() const { return root_ / "state" / "files"; }
    std::size_t partialFiles() const {
        std::size_t n = 0;
        // Counts the uploads still in progress. The .partial folder must exist, because
        // directory_iterator throws on a missing path.
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(filesFolder() / ".partial"))
            ++n;
        return n;
    }

    // Closes the client's connection from the server's side (it sends an answer, which no client
    // may). Requests the server handles after the client saw the close find everything the connection
    // held let go (the server's one thread finishes the close first).
    static void closeFromServer(TestClient& client) {
        // Sends an answer frame, which the server takes as a breach, so it closes the connection.
        // This is the only way the test ends a connection from the server's side.
        client.sendRaw(*WireFrame::answer(kBegin, 1, "svok", "").encode());
        ASSERT_TRUE(client.closedByServer());
    }
};

TEST_F(FileServiceTest, AnUploadIsKeptUnderAUniqueNameAndDownloadsBackInChunks) {
    auto client = signedIn("jiwoo.han");
    // Two full chunks plus 1000 bytes, so the last chunk is the short one.
    const std::string picture = bytesOf(2 * kChunkSize + 1000, 5);  // three chunks each way

    const WireFrame end = upload(*client, "shot.jpg", picture);
    ASSERT_EQ(end.resultCode, "svok") << end.body;
    const Json result = TestClient::json(end);
    const std::string unique = result["uniqueFileName"].get<std::string>();
    // The stored name differs from the requested one but keeps it as its ending.
    EXPECT_NE(unique, "shot.jpg");
    EXPECT_TRUE(unique.ends_with("shot.jpg")) << unique;
    EXPECT_EQ(result["rLen"], picture.size());
    EXPECT_EQ(result["errCode"], 0);

    std::ifstream kept(filesFolder() / "5" / unique, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), picture);
    // A finished upload leaves nothing behind in .partial.
    EXPECT_EQ(partialFiles(), 0u);

    std::size_t requests = 0;
    EXPECT_EQ(download(*client, unique, 5, &requests), picture);
    EXPECT_EQ(requests, 3u);
    // Another destination's folder does not hold it; the same name uploaded again is kept apart.
    EXPECT_EQ(client->call(kDownload, downloadBody(unique, 0, kChunkSize, 4)).resultCode, "svnf");
    // Uploading a second file under the same name must neither collide with the first nor
    // overwrite it, which the download below confirms.
    const WireFrame again = upload(*client, "shot.jpg", "other bytes");
    ASSERT_EQ(again.resultCode, "svok");
    EXPECT_NE(TestClient::json(again)["uniqueFileName"], unique);
    EXPECT_EQ(download(*client, unique), picture);

    // Another person downloads it too; an empty file is a file.
    auto other = signedIn("soyeon.kwon");
    EXPECT_EQ(download(*other, unique), picture);
    const WireFrame empty = upload(*other, "empty.txt", "");
    ASSERT_EQ(empty.resultCode, "svok") << empty.body;
    EXPECT_EQ(download(*other, TestClient::json(empty)["uniqueFileName"].get<std::string>()), "");
}

TEST_F(FileServiceTest, NamesThatAreNotPlainFileNamesAreRefusedAndNothingIsWritten) {
    auto client = signedIn("jiwoo.han");
    // Each entry is refused: names with separators or parent steps, the dot names, an empty name,
    // a name that is not a string, and a 201-character name.
    const std::vector<Json> names = {"../escape.png",
                                     "..",
                                     ".",
                                     "a/b.png",
                                     "/etc/passwd",
                                     "..\\x.png",
                                     "",
                                     Json(7),
                                     Json(),
                                     std::string(201, 'n'),
                                     "../../state/ca-key.pem"};
    for (const Json& name : names) {
        SCOPED_TRACE(name.dump());
        Json beginRequest = beginBody("x", 3);
        beginRequest["fileName"] = name;
        // Begin and download must both refuse the same names, so neither path reaches outside the
        // destination folder.
        EXPECT_EQ(client->call(kBegin, beginRequest).resultCode, "svbr");
        Json downloadRequest = downloadBody("x", 0);
        downloadRequest["fileName"] = name;
        EXPECT_EQ(client->call(kDownload, downloadRequest).resultCode, "svbr");
    }
    // A dest must be a positive integer. Zero, a negative number, a string holding a number and a
    // fraction are all refused.
    for (const Json& dest : {Json(0), Json(-4), Json("5"), Json(1.5)}) {
        SCOPED_TRACE(dest.dump());
        Json beginRequest = beginBody("x.png", 3);
        beginRequest["dest"] = dest;
        EXPECT_EQ(client->call(kBegin, beginRequest).resultCode, "svbr");
    }
    EXPECT_EQ(client->call(kBegin, std::string("not json")).resultCode, "svbr");
    // These checks show that no refusal wrote anything, not even the destination folder.
    EXPECT_EQ(partialFiles(), 0u);
    EXPECT_FALSE(fs::exists(filesFolder() / "escape.png"));
    EXPECT_FALSE(fs::exists(filesFolder() / "5"));
}

TEST_F(FileServiceTest, ABrokenUploadIsRefusedEndedAndLeavesNoFile) {
    struct Case {
        const char* name;
        // Sends the faulty step for the transfer of a 10-byte upload whose first 4 bytes arrived.
        std::function<WireFrame(TestClient&, const std::string& id)> fault;
    };
    const std::string file = "0123456789";
    // Each case breaks one rule: an offset that repeats bytes already received, an offset that
    // skips byte 4, seven bytes where six remain, data that is not base64, a missing offset, an
    // end after 4 of 10 bytes, and a complete upload whose hash does not match.
    const Case cases[] = {
        {"offset behind",
         [&](TestClient& c, const std::string& id) {
             return c.call(kChunk, chunkBody(id, 0, file.substr(4)));
         }},
        {"offset ahead",
         [&](TestClient& c, const std::string& id) {
             return c.call(kChunk, chunkBody(id, 5, file.substr(5)));
         }},
        {"more than announced",
         [&](TestClient& c, const std::string& id) {
             return c.call(kChunk, chunkBody(id, 4, file.substr(4) + "!"));
         }},
        {"not base64",
         [&](TestClient& c, const std::string& id) {
             return c.call(kChunk, Json{{"transferId", id}, {"offset", 4}, {"data", "@@@@"}});
         }},
        {"no offset",
         [&](TestClient& c, const std::string& id) {
             return c.call(kChunk, Json{{"transferId", id}, {"data", ""}});
         }},
        {"end before all bytes",
         [&](TestClient& c, const std::string& id) {
             return c.call(kEnd, Json{{"transferId", id}, {"sha256", communication_detail::sha256Hex(file)}});
         }},
        {"wrong hash",
         [&](TestClient& c, const std::string& id) {
             EXPECT_EQ(c.call(kChunk, chunkBody(id, 4, file.substr(4))).resultCode, "svok");
             return c.call(kEnd, Json{{"transferId", id}, {"sha256", communication_detail::sha256Hex("x")}});
         }},
    };
    auto client = signedIn("jiwoo.han");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts a fresh upload, because the previous fault ended its own.
        const std::string id = begin(*client, beginBody("broken.bin", file.size()));
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(client->call(kChunk, chunkBody(id, 0, file.substr(0, 4))).resultCode, "svok");
        EXPECT_EQ(c.fault(*client, id).resultCode, "svbr");
        // The upload is over: even its right next step is refused.
        EXPECT_EQ(client->call(kChunk, chunkBody(id, 4, file.substr(4))).resultCode, "svbr");
        EXPECT_EQ(partialFiles(), 0u);
    }
    EXPECT_FALSE(fs::exists(filesFolder() / "5"));
}

TEST_F(FileServiceTest, AnUploadBelongsToItsConnectionAndEndsWithIt) {
    auto owner = signedIn("jiwoo.han");
    auto other = signedIn("soyeon.kwon");
    const std::string id = begin(*owner, beginBody("mine.bin", 6));
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(owner->call(kChunk, chunkBody(id, 0, "abc")).resultCode, "svok");
    // Only the connection that began an upload may continue or end it, even when the other
    // connection knows the transfer id.
    EXPECT_EQ(other->call(kChunk, chunkBody(id, 3, "def")).resultCode, "svbr");
    EXPECT_EQ(other->call(kEnd, Json{{"transferId", id}, {"sha256", ""}}).resultCode, "svbr");
    // The other connection's refused attempts leave the owner's upload in progress.
    EXPECT_EQ(partialFiles(), 1u);

    closeFromServer(*owner);
    auto again = signedIn("jiwoo.han");
    // A new connection for the same user cannot take over the upload, and the close has already
    // removed its partial file.
    EXPECT_EQ(again->call(kChunk, chunkBody(id, 3, "def")).resultCode, "svbr");
    EXPECT_EQ(partialFiles(), 0u);
}

TEST_F(FileServiceTest, UploadsAreBoundedBySizeCountAndTheStore) {
    using devserver::FileService;
    constexpr std::uint64_t kStore = 1024 * 1024;
    startServer([&](DevServer::Options& o) {
        o.limits.maxUploadBytes = 600 * 1024;
        o.limits.maxStoredFileBytes = kStore;
        o.limits.maxTransfersPerConnection = 4;
    });
    // Every file takes its bytes and one block, every folder one block.
    std::uint64_t seeded = 0;
    // Adds up the cost of every stored entry, treating folders as files of size 0. The .partial
    // folder and its contents are skipped.
    for (const auto& e : fs::recursive_directory_iterator(filesFolder()))
        if (e.path().parent_path() != filesFolder() / ".partial" && e.path() != filesFolder() / ".partial")
            seeded += FileService::costOf(e.is_regular_file() ? e.file_size() : 0);
    ASSERT_GT(seeded, 0u);
    const std::uint64_t room = kStore - seeded;
    // The room must exceed the per-upload bound, so the size refusal below comes from
    // maxUploadBytes and not from the store.
    ASSERT_GT(room, 600u * 1024);

    auto client = signedIn("jiwoo.han");
    // One byte over maxUploadBytes is refused before anything is stored.
    EXPECT_EQ(client->call(kBegin, beginBody("big.bin", 600 * 1024 + 1)).resultCode, "sve1");

    // Four open uploads on one connection; the fifth waits for one to end.
    std::vector<std::string> open;
    for (int i = 0; i < 4; ++i)
        open.push_back(begin(*client, beginBody("f.bin", 1)));
    for (const auto& id : open)
        ASSERT_FALSE(id.empty());
    // A fifth open upload exceeds maxTransfersPerConnection. Ending one of the four frees a slot
    // for the next begin.
    EXPECT_EQ(client->call(kBegin, beginBody("f.bin", 1)).resultCode, "sve1");
    ASSERT_EQ(client->call(kChunk, chunkBody(open[0], 0, "x")).resultCode, "svok");
    ASSERT_EQ(
        client->call(kEnd, Json{{"transferId", open[0]}, {"sha256", communication_detail::sha256Hex("x")}})
            .resultCode,
        "svok");
    EXPECT_FALSE(begin(*client, beginBody("f.bin", 1)).empty());
    // Closing the connection drops the three uploads still open and the room they held.
    closeFromServer(*client);

    // What is announced holds its room until the upload ends or its connection closes. The one-byte
    // file took its own room and its new folder's.
    const std::uint64_t left = room - FileService::costOf(1) - FileService::kEntryCost;
    // a and b split what remains after two entries' cost, so the two announced uploads together
    // fill the store. For example, with left at 1000 and an entry cost of 100, a is 400 and b is
    // 400.
    const std::uint64_t a = (left - 2 * FileService::kEntryCost) / 2;
    const std::uint64_t b = left - 2 * FileService::kEntryCost - a;
    auto first = signedIn("jiwoo.han");
    ASSERT_FALSE(begin(*first, beginBody("a.bin", a)).empty());
    ASSERT_FALSE(begin(*first, beginBody("b.bin", b)).empty());
    auto second = signedIn("soyeon.kwon");
    // Room is held for the announced sizes before any byte arrives, so even an empty file does not
    // fit.
    EXPECT_EQ(second->call(kBegin, beginBody("c.bin", 0)).resultCode, "sve1");
    closeFromServer(*first);
    // Closing the first connection releases its two uploads, so a begin of size a fits again.
    EXPECT_FALSE(begin(*second, beginBody("c.bin", a)).empty());

    // Stored files count, across a restart too.
    const WireFrame kept = upload(*second, "kept.bin", bytesOf(b, 3));
    ASSERT_EQ(kept.resultCode, "svok") << kept.body;
    // The stored b bytes plus the a bytes still held by the open c.bin fill the store again.
    EXPECT_EQ(second->call(kBegin, beginBody("d.bin", 0)).resultCode, "sve1");
    // Dropping the second connection releases c.bin. The restart keeps only the store bound, so
    // the other limits return to their defaults.
    second.reset();
    startServer([&](DevServer::Options& o) { o.limits.maxStoredFileBytes = kStore; });
    auto after = signedIn("jiwoo.han");
    // After the restart, kept.bin is counted from disk, leaving exactly room for a bytes and one
    // entry.
    EXPECT_EQ(after->call(kBegin, beginBody("d.bin", a + 1)).resultCode, "sve1");
    EXPECT_FALSE(begin(*after, beginBody("d.bin", a)).empty());
}

TEST_F(FileServiceTest, EmptyFilesAndNewFoldersTakeRoomOfTheStore) {
    using devserver::FileService;
    // Room for exactly three more entries beside what is there.
    std::uint64_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(filesFolder()))
        if (e.path().parent_path() != filesFolder() / ".partial" && e.path() != filesFolder() / ".partial")
            used += FileService::costOf(e.is_regular_file() ? e.file_size() : 0);
    // The store bound is the existing cost plus exactly three entries.
    startServer(
        [&](DevServer::Options& o) { o.limits.maxStoredFileBytes = used + 3 * FileService::kEntryCost; });
    auto client = signedIn("jiwoo.han");
    // An empty file in a new folder takes two entries; one more empty file fits in that folder...
    ASSERT_EQ(upload(*client, "empty-1", "", 77).resultCode, "svok");
    ASSERT_EQ(upload(*client, "empty-2", "", 77).resultCode, "svok");
    // ...and then neither another empty file nor another folder does.
    EXPECT_EQ(client->call(kBegin, beginBody("empty-3", 0, 77)).resultCode, "sve1");
    // A begin into a new folder is refused once the folder's own entry would no longer fit, and
    // the folder is not created.
    EXPECT_EQ(client->call(kBegin, beginBody("empty-4", 0, 78)).resultCode, "sve1");
    EXPECT_FALSE(fs::exists(filesFolder() / "78"));
}

TEST_F(FileServiceTest, ZeroByteUploadsIntoNewFoldersStopAtTheStoresBound) {
    using devserver::FileService;
    std::uint64_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(filesFolder()))
        if (e.path().parent_path() != filesFolder() / ".partial" && e.path() != filesFolder() / ".partial")
            used += FileService::costOf(e.is_regular_file() ? e.file_size() : 0);
    // Room for fifty empty files, each in a folder of its own.
    startServer(
        [&](DevServer::Options& o) { o.limits.maxStoredFileBytes = used + 100 * FileService::kEntryCost; });
    auto client = signedIn("jiwoo.han");
    int stored = 0;
    // Three hundred folders are tried but only fifty pairs fit. Every later begin must be refused
    // with "sve1" rather than any other failure.
    for (int folder = 1000; folder < 1300; ++folder) {
        const WireFrame begun = client->call(kBegin, beginBody("empty", 0, folder));
        if (begun.resultCode != "svok") {
            EXPECT_EQ(begun.resultCode, "sve1");
            continue;
        }
        ++stored;
        const std::string id = TestClient::json(begun)["transferId"];
        // A zero-byte upload needs no chunk, so the end comes straight after the begin, carrying
        // the hash of empty content.
        ASSERT_EQ(
            client->call(kEnd, Json{{"transferId", id}, {"sha256", communication_detail::sha256Hex("")}})
                .resultCode,
            "svok");
    }
    EXPECT_EQ(stored, 50);
    EXPECT_TRUE(fs::exists(filesFolder() / "1049"));
    // Folders 1000 through 1049 were made, and the first refused folder was never created.
    EXPECT_FALSE(fs::exists(filesFolder() / "1050"));
}

TEST_F(FileServiceTest, ANewFoldersRoomPassesToTheNextUploadWaitingForItWhenTheFirstGoes) {
    using devserver::FileService;
    std::uint64_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(filesFolder()))
        if (e.path().parent_path() != filesFolder() / ".partial" && e.path() != filesFolder() / ".partial")
            used += FileService::costOf(e.is_regular_file() ? e.file_size() : 0);
    startServer(
        [&](DevServer::Options& o) { o.limits.maxStoredFileBytes = used + 3 * FileService::kEntryCost; });
    auto first = signedIn("jiwoo.han");
    auto second = signedIn("soyeon.kwon");
    // The first holds the new folder's room and its file's; the second only its file's.
    ASSERT_FALSE(begin(*first, beginBody("a", 0, 88)).empty());
    const std::string b = begin(*second, beginBody("b", 0, 88));
    ASSERT_FALSE(b.empty());
    closeFromServer(*first);
    // The folder's room stays held, now by the second: one more empty file fits, then nothing.
    const std::string c = begin(*second, beginBody("c", 0, 88));
    ASSERT_FALSE(c.empty());
    for (const auto& id : {b, c})
        ASSERT_EQ(
            second->call(kEnd, Json{{"transferId", id}, {"sha256", communication_detail::sha256Hex("")}})
                .resultCode,
            "svok");
    // Once both are stored, the folder and the two files use all three entries, so nothing else
    // fits.
    EXPECT_EQ(second->call(kBegin, beginBody("d", 0, 88)).resultCode, "sve1");
}

TEST_F(FileServiceTest, DownloadRequestsOutsideTheFileAreRefused) {
    auto client = signedIn("jiwoo.han");
    const WireFrame end = upload(*client, "ten.bin", "0123456789");
    ASSERT_EQ(end.resultCode, "svok");
    const std::string name = TestClient::json(end)["uniqueFileName"].get<std::string>();

    struct Case {
        std::uint64_t offset;
        std::uint64_t length;
        const char* code;
        const char* data;  // for "svok"
        bool eof;
    };
    // Cases: a part inside the file; a length past the end, which is cut to what remains and ends
    // with eof; an offset equal to the size, which gives empty data with eof; an offset past the
    // size; a zero length; and a length above kChunkSize.
    const Case cases[] = {
        {0, 4, "svok", "0123", false}, {4, 100, "svok", "456789", true},
        {10, 4, "svok", "", true},     {11, 4, "svbr", "", false},
        {0, 0, "svbr", "", false},     {0, kChunkSize + 1, "svbr", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        const WireFrame answer = client->call(kDownload, downloadBody(name, c.offset, c.length));
        ASSERT_EQ(answer.resultCode, c.code) << answer.body;
        if (answer.resultCode != "svok")
            continue;
        const Json json = TestClient::json(answer);
        EXPECT_EQ(json["fileSize"], 10);
        EXPECT_EQ(json["offset"], c.offset);
        EXPECT_EQ(ui::Base64::decode(json["data"].get<std::string>()), c.data);
        EXPECT_EQ(json["eof"], c.eof);
    }
    const WireFrame missing = client->call(kDownload, downloadBody("nobody.bin", 0));
    EXPECT_EQ(missing.resultCode, "svnf");
    EXPECT_EQ(TestClient::json(missing)["msg"], "파일을 찾을 수 없습니다");

    // Before a sign-in nothing is served.
    TestClient stranger(server_->port(), server_->trustAnchorPath());
    EXPECT_EQ(stranger.call(kDownload, downloadBody(name, 0)).resultCode, "sve2");
    EXPECT_EQ(stranger.call(kBegin, beginBody("x.bin", 1)).resultCode, "sve2");
}

TEST_F(FileServiceTest, TheSeededPicturesAreSmallPngsOfTheirOwnAndAFileInTheirPlaceIsKept) {
    auto client = signedIn("jiwoo.han");
    // These pictures exist under destination 4 before any upload.
    const auto minsu = download(*client, "minsu.kim.jpg", 4);
    const auto jiho = download(*client, "jiho.park.jpg", 4);
    ASSERT_TRUE(minsu && jiho);
    for (const std::string& png : {*minsu, *jiho}) {
        // A PNG needs its 8-byte signature and a full IHDR chunk, 33 bytes in all, so the file
        // must be longer than that.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // The chunk type sits at offset 12, after the signature and the 4-byte chunk length. Width
        // and height follow as big-endian 32-bit values.
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x40\0\0\0\x40", 8));  // 64 x 64
        EXPECT_LT(png.size(), 4096u);
    }
    EXPECT_NE(*minsu, *jiho);

    // A picture put in place of the made one stays through a restart.
    client.reset();
    {
        std::ofstream replaced(filesFolder() / "4" / "minsu.kim.jpg", std::ios::binary | std::ios::trunc);
        replaced << "a real photo";
    }
    startServer({});
    auto again = signedIn("jiwoo.han");
    // The restarted server serves the replacement rather than making the picture again, and the
    // picture that was not replaced is unchanged.
    EXPECT_EQ(download(*again, "minsu.kim.jpg", 4), "a real photo");
    EXPECT_EQ(download(*again, "jiho.park.jpg", 4), jiho);
}

}  // namespace
