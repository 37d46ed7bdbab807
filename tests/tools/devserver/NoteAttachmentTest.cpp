// A note's files as the note screens send and open them: the note is sent, its files uploaded under
// its id, the note sent again to complete it; its receivers list the files with their sizes and
// download them by the names the note lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ServerFixture.h"
#include "frameworks/communication/FileTransfer.h"
#include "platform/foundation/Base64.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/NoteAttachments.h"
#include "tools/devserver/NoteService.h"
#include "tools/devserver/Store.h"

namespace {

using entity::Json;

using devserver::NoteAttachments;
using devserver::NoteService;

// The helpers speak the wire shapes of the note composer and the file managers, so each test can
// drive a whole send, upload and download round trip.
class NoteAttachmentTest : public ServerFixture {
  protected:
    // The body the note composer sends, with the given fields.
    static Json note(Json fields) {
        // Defaults for every field the composer sends; with msgID 0 the server hands back a new
        // note's id.
        Json body = {{"rcvID", ""},
                     {"ccID", ""},
                     {"toGroupIdList", ""},
                     {"ccGroupIdList", ""},
                     {"msgContent", "<div>x</div>"},
                     {"receipt", 0},
                     {"refMsgID", 0},
                     {"msgID", 0},
                     {"msgCls", 1},
                     {"msgTY", 0},
                     {"files", ""},
                     {"contentTY", 0},
                     {"msgRtf", ""},
                     {"msgText", "x"}};
        // update replaces each top-level key given in fields, so a caller sets only the fields
        // that differ.
        body.update(fields);
        return body;
    }

    // The upload of one file under the note's id, as the file-upload manager sends it; the result code
    // of the step that ended it.
    static std::string upload(TestClient& client, std::int64_t noteId, const std::string& name,
                              const std::string& bytes) {
        // Begin names the destination, the note id as a string, a file id built from the name and
        // the total size; a refusal here ends the upload with that step's code.
        const WireFrame begun =
            client.call(FrameworkCommand::kUploadBegin, Json{{"dest", NoteAttachments::kDest},
                                                             {"msgId", std::to_string(noteId)},
                                                             {"fileId", "F" + name},
                                                             {"fileName", name},
                                                             {"fileSize", bytes.size()}});
        // value_or gives an empty string when the frame carries no result code.
        if (begun.resultCode != "svok")
            return begun.resultCode.value_or("");
        const std::string id = TestClient::json(begun)["transferId"];
        // Chunks of kFileChunk bytes at rising offsets: a file of kFileChunk + 700 bytes takes
        // two, the second 700 long, and an empty file sends none before the end step.
        for (std::size_t offset = 0; offset < bytes.size(); offset += FrameworkCommand::kFileChunk) {
            const WireFrame chunk = client.call(
                FrameworkCommand::kUploadChunk,
                Json{{"transferId", id},
                     {"offset", offset},
                     {"data", ui::Base64::encode(bytes.substr(offset, FrameworkCommand::kFileChunk))}});
            if (chunk.resultCode != "svok")
                return chunk.resultCode.value_or("");
        }
        // The end step carries the SHA-256 hex of the whole content, and its code is the upload's
        // result.
        return client
            .call(FrameworkCommand::kUploadEnd,
                  Json{{"transferId", id}, {"sha256", communication_detail::sha256Hex(bytes)}})
            .resultCode.value_or("");
    }

    // Sends a note with new files as the composer does; its id.
    static std::int64_t sendWithFiles(TestClient& sender, const std::string& to, const std::string& title,
                                      const std::vector<std::pair<std::string, std::string>>& files) {
        // Builds the files field as comma-joined name|0 entries, e.g. a.pdf|0,b.png|0 for two
        // files.
        std::string list;
        for (const auto& [name, bytes] : files)
            list += (list.empty() ? "" : ",") + name + "|0";
        Json body = note({{"rcvID", to + "|1"}, {"files", list}, {"msgText", title}});
        // The first send, with msgID 0, yields the id the files are then uploaded under.
        const auto id =
            TestClient::json(sender.call(NoteService::kSendMessage, body))["msgID"].get<std::int64_t>();
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(upload(sender, id, name, bytes), "svok") << name;
        // Sending the same body again with the id set completes the note, after all its files were
        // uploaded.
        body["msgID"] = id;
        EXPECT_EQ(sender.call(NoteService::kSendMessage, body).resultCode, "svok");
        return id;
    }

    // The whole file as the file-download manager asks for it; the refusal's code otherwise.
    static std::string download(TestClient& client, std::int64_t noteId, const std::string& name) {
        // Each call asks for up to kFileChunk bytes from the offset reached so far, appending the
        // decoded chunk until the server marks eof.
        std::string bytes;
        for (;;) {
            const WireFrame answer =
                client.call(FrameworkCommand::kDownload, Json{{"dest", NoteAttachments::kDest},
                                                              {"msgId", std::to_string(noteId)},
                                                              {"fileId", ""},
                                                              {"fileName", name},
                                                              {"offset", bytes.size()},
                                                              {"length", FrameworkCommand::kFileChunk}});
            // A refusal at any chunk drops what was read and returns refused followed by the code,
            // e.g. refused svnf.
            if (answer.resultCode != "svok")
                return "refused " + answer.resultCode.value_or("");
            const Json json = TestClient::json(answer);
            bytes += ui::Base64::decode(json["data"].get<std::string>()).value();
            if (json["eof"].get<bool>())
                return bytes;
        }
    }

    // Finds the first row with the given title among the first 200 of this listing; a null Json
    // when none matches.
    static Json listed(TestClient& client, const std::string& title) {
        const Json list = TestClient::json(client.call(
            NoteService::kMessageList,
            Json{{"messageClass", 100}, {"messageType", 3}, {"currentCount", 0}, {"requestCount", 200}}));
        for (const auto& m : list["messages"])
            if (m["title"] == title)
                return m;
        return Json();
    }
};

TEST_F(NoteAttachmentTest, AReceiverListsTheUploadedFilesWithTheirSizesAndDownloadsThemByTheirNames) {
    auto jiwoo = signedIn("jiwoo.han");
    auto yuna = signedIn("yuna.jung");
    // kFileChunk + 700 bytes needs two chunks on upload and two on download.
    const std::string report(FrameworkCommand::kFileChunk + 700, 'r');  // two chunks each way
    const std::string photo = "first note's photo";
    const auto first =
        sendWithFiles(*jiwoo, "yuna.jung", "첫 보고", {{"보고서.pdf", report}, {"사진.png", photo}});
    // Another note with a file of the same name keeps its own.
    const auto second =
        sendWithFiles(*jiwoo, "yuna.jung", "둘째 보고", {{"보고서.pdf", "second note's report"}});

    // The row lists the files in the order the files field named them, each with its byte size.
    const Json row = listed(*yuna, "첫 보고");
    ASSERT_EQ(row["files"].size(), 2u) << row.dump();
    EXPECT_EQ(row["files"][0]["name"], "보고서.pdf");
    EXPECT_EQ(row["files"][0]["size"], report.size());
    EXPECT_EQ(row["files"][1]["size"], photo.size());
    const Json detail =
        TestClient::json(yuna->call(NoteService::kReadMessage, Json{{"msgID", first}, {"isFull", 1}}));
    EXPECT_EQ(detail["files"][0]["size"], report.size());

    EXPECT_EQ(download(*yuna, first, "보고서.pdf"), report);
    EXPECT_EQ(download(*yuna, first, "사진.png"), photo);
    EXPECT_EQ(download(*yuna, second, "보고서.pdf"), "second note's report");
    EXPECT_EQ(download(*jiwoo, first, "보고서.pdf"), report);  // the sender's copy too
    // Only those who hold the note; only names it lists.
    auto soyeon = signedIn("soyeon.kwon");
    // soyeon holds no copy of the note, so the file reads as not found.
    EXPECT_EQ(download(*soyeon, first, "보고서.pdf"), "refused svnf");
    EXPECT_EQ(download(*yuna, first, "다른.pdf"), "refused svnf");
}

TEST_F(NoteAttachmentTest, OnlyTheSendersWaitingNoteTakesAFileAndNamesNeverMakeAPath) {
    auto jiwoo = signedIn("jiwoo.han");
    auto yuna = signedIn("yuna.jung");
    // Sent once and never completed, the note waits for its listed file a.pdf.
    Json body = note({{"rcvID", "yuna.jung|1"}, {"files", "a.pdf|0"}, {"msgText", "기다리는 쪽지"}});
    const auto id =
        TestClient::json(jiwoo->call(NoteService::kSendMessage, body))["msgID"].get<std::int64_t>();

    EXPECT_EQ(upload(*yuna, id, "a.pdf", "not hers"), "sve1");     // another's note
    EXPECT_EQ(upload(*jiwoo, id, "b.pdf", "not listed"), "sve1");  // a name it does not list
    EXPECT_EQ(upload(*jiwoo, id + 1000, "a.pdf", "no note"), "sve1");
    // A parent step, a trailing parent step or a leading slash in the name is a bad request, svbr,
    // unlike the sve1 refusals above.
    for (const char* name : {"../a.pdf", "a.pdf/..", "/a.pdf"})
        EXPECT_EQ(upload(*jiwoo, id, name, "x"), "svbr") << name;
    // Only the sender, the waiting note and a listed plain name together let the upload through.
    EXPECT_EQ(upload(*jiwoo, id, "a.pdf", "the file"), "svok");
    body["msgID"] = id;
    ASSERT_EQ(jiwoo->call(NoteService::kSendMessage, body).resultCode, "svok");
    // Sent: it waits for nothing more.
    EXPECT_EQ(upload(*jiwoo, id, "a.pdf", "replaced"), "sve1");
    EXPECT_EQ(download(*yuna, id, "a.pdf"), "the file");

    // The note id must be a string of digits: letters, a sign, or a JSON number instead of a
    // string all get svbr.
    for (const Json& msgId : {Json("12a"), Json("-3"), Json(7)})
        EXPECT_EQ(yuna->call(FrameworkCommand::kDownload, Json{{"dest", NoteAttachments::kDest},
                                                               {"msgId", msgId},
                                                               {"fileId", ""},
                                                               {"fileName", "a.pdf"},
                                                               {"offset", 0},
                                                               {"length", FrameworkCommand::kFileChunk}})
                      .resultCode,
                  "svbr")
            << msgId.dump();
    // A path-like name is a bad request on download too, not merely not found.
    EXPECT_EQ(download(*yuna, id, "../a.pdf"), "refused svbr");

    // A file still under way when its note is sent does not join it.
    Json late = note({{"rcvID", "yuna.jung|1"}, {"files", "late.pdf|0"}, {"msgText", "늦은 파일"}});
    const auto lateId =
        TestClient::json(jiwoo->call(NoteService::kSendMessage, late))["msgID"].get<std::int64_t>();
    // Begin succeeds, opening a zero-byte transfer that is still under way when the note is
    // completed below.
    const WireFrame begun =
        jiwoo->call(FrameworkCommand::kUploadBegin, Json{{"dest", NoteAttachments::kDest},
                                                         {"msgId", std::to_string(lateId)},
                                                         {"fileId", ""},
                                                         {"fileName", "late.pdf"},
                                                         {"fileSize", 0}});
    ASSERT_EQ(begun.resultCode, "svok");
    late["msgID"] = lateId;
    ASSERT_EQ(jiwoo->call(NoteService::kSendMessage, late).resultCode, "svok");
    // Ending that transfer after the note was sent is refused, and the file never joins the note.
    EXPECT_EQ(
        jiwoo
            ->call(FrameworkCommand::kUploadEnd, Json{{"transferId", TestClient::json(begun)["transferId"]},
                                                      {"sha256", communication_detail::sha256Hex("")}})
            .resultCode,
        "sve1");
    EXPECT_EQ(download(*yuna, lateId, "late.pdf"), "refused svnf");
}

TEST_F(NoteAttachmentTest, SeededFilesDownloadAndAForwardCarriesThemOver) {
    auto jiwoo = signedIn("jiwoo.han");
    // A note seeded with the server's world, found by its title.
    const Json seeded = listed(*jiwoo, "분기 실적 보고");
    ASSERT_TRUE(seeded.is_object());
    const auto id = seeded["messageId"].get<std::int64_t>();
    // Each listed file downloads in full, and its length equals the size the listing gives.
    for (const auto& file : seeded["files"]) {
        const std::string bytes = download(*jiwoo, id, file["name"].get<std::string>());
        EXPECT_FALSE(bytes.starts_with("refused")) << file.dump() << bytes;
        EXPECT_EQ(file["size"], bytes.size()) << file.dump();
    }
    const std::string report = download(*jiwoo, id, "실적보고서.pdf");
    // The seeded report is a whole PDF, from its header to its end marker.
    EXPECT_TRUE(report.starts_with("%PDF-1.4\n")) << report;
    EXPECT_TRUE(report.ends_with("%%EOF\n"));

    // Every seeded note with a file lists its size.
    const Json list = TestClient::json(jiwoo->call(
        NoteService::kMessageList,
        Json{{"messageClass", 100}, {"messageType", 3}, {"currentCount", 0}, {"requestCount", 200}}));
    int withFiles = 0;
    // value with a default lets rows without files pass, while a listed file lacking size counts
    // as 0 and fails.
    for (const auto& m : list["messages"])
        for (const auto& file : m.value("files", Json::array())) {
            ++withFiles;
            EXPECT_GT(file.value("size", 0), 0) << m.dump();
        }
    // More than five files across the listing, so the size check above cannot pass on an empty
    // list.
    EXPECT_GT(withFiles, 5);

    // The forward points refMsgID at the seeded note and lists its file with |1 instead of |0; no
    // upload follows.
    Json forward = note(
        {{"rcvID", "yuna.jung|1"}, {"refMsgID", id}, {"files", "실적보고서.pdf|1"}, {"msgText", "전달"}});
    const auto forwarded =
        TestClient::json(jiwoo->call(NoteService::kSendMessage, forward))["msgID"].get<std::int64_t>();
    forward["msgID"] = forwarded;
    // Completing the forward without any upload still gives the receiver the seeded bytes.
    ASSERT_EQ(jiwoo->call(NoteService::kSendMessage, forward).resultCode, "svok");
    auto yuna = signedIn("yuna.jung");
    EXPECT_EQ(download(*yuna, forwarded, "실적보고서.pdf"), report);
}

// A folder of the version before note files keeps its world and takes them from then on.
TEST_F(NoteAttachmentTest, AFolderOfTheVersionBeforeIsUpgradedInPlace) {
    // A note made before the downgrade, to be found again after the upgrade.
    auto jiwoo = signedIn("jiwoo.han");
    ASSERT_EQ(jiwoo->call(NoteService::kSendMessage, note({{"rcvID", "yuna.jung|1"}, {"msgText", "이전 판"}}))
                  .resultCode,
              "svok");
    // The client and server are released first, so the store below is opened with no server
    // running.
    jiwoo.reset();
    server_.reset();
    {
        // Scoped so the store is closed before the server starts again on the same file.
        devserver::Store store(devserver::DevServer::storeFile(root_ / "state"));
        // As version 2 made it: no note files, and sessions without version 4's previous id.
        store.run("ALTER TABLE sessions DROP COLUMN previous_hash");
        store.run("DROP TABLE note_files");
        // SQLite's user_version is set back so the restarted server finds a version 2 folder.
        store.run("PRAGMA user_version = 2");
    }
    // Restarting with default options must upgrade the folder in place.
    startServer({});
    auto yuna = signedIn("yuna.jung");
    // The note sent before the downgrade survives the upgrade.
    EXPECT_TRUE(listed(*yuna, "이전 판").is_object());
    auto sender = signedIn("jiwoo.han");
    // Files upload and download again, so the upgrade restored what note files need.
    const auto id = sendWithFiles(*sender, "yuna.jung", "새 판", {{"c.txt", "after the upgrade"}});
    EXPECT_EQ(download(*yuna, id, "c.txt"), "after the upgrade");
}

}  // namespace
