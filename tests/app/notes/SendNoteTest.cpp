// The note composer and the receiver chooser against the development server.

#include "NotesFixture.h"

#include <filesystem>

#include "core/LocalizedMessage.h"
#include "notes/NoteSearchedTableViewCell.h"
#include "notes/NoteSelectTargetViewController.h"
#include "notes/SendNoteFileItemView.h"
#include "notes/SendNoteViewController.h"
#include "notes/TargetMemberCollectionViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/services/ImagePickerController.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/tools/devserver/TestClient.h"

namespace notestest {
namespace {

namespace fs = std::filesystem;
using Members = entity::ModelList<RP_DptUser_R>;

// Builds a chooser member with type 1 by default. The display name falls back to the id, which is
// why the cc label later shows the bare id.
std::shared_ptr<RP_DptUser_R> member(const std::string& id, int type = 1, const std::string& name = "") {
    auto m = std::make_shared<RP_DptUser_R>();
    m->setUID(id);
    m->setUTY(type);
    m->setUNM(name.empty() ? id : name);
    return m;
}

// The HTML wrapper the composer puts around each line of the note body. Cases build the expected
// msg from it, line by line.
std::string noteLine(const std::string& text) {
    return "<div><span style=\"font-family:'굴림'; font-size:x-small; color:#000000;\">" + text +
           "</span></div>";
}

// Writes two solid-colour 320x240 PNGs into a camera folder and points the image picker at that
// folder, so takePhoto picks real files. TearDown resets both picker settings to nullopt before
// the fixture's own teardown.
class SendNoteTest : public NotesTest {
  protected:
    void SetUp() override {
        NotesTest::SetUp();
        // The process id in the folder name keeps the folders of test programs running at the same
        // time apart.
        camera = root() / ("camera-" + std::to_string(::getpid()));
        fs::create_directories(camera);
        const char* colours[] = {"3B5998", "E0393E"};
        for (int i = 0; i < 2; ++i) {
            auto image = ui::ImageRenderer({320, 240}, 1).render([&](ui::Canvas& canvas) {
                canvas.setFillColor(*ui::Color::fromHex(colours[i]));
                canvas.fillRect({0, 0, 320, 240});
            });
            const auto png = image->pngData();
            ASSERT_TRUE(png);
            ui::FileManager::writeAtomically(
                camera / ("shot" + std::to_string(i) + ".png"),
                std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
        }
        ui::ImagePickerController::setCameraAvailable(true);
        ui::ImagePickerController::setCameraFolder(camera);
    }
    void TearDown() override {
        ui::ImagePickerController::setCameraFolder(std::nullopt);
        ui::ImagePickerController::setCameraAvailable(std::nullopt);
        NotesTest::TearDown();
    }

    // Opens the composer through the notes box, then settles and advances a second before reading
    // the sheet's content view controller. A null result means the sheet does not hold a composer,
    // and callers ASSERT on that.
    std::shared_ptr<SendNoteViewController> compose(
        const std::string& content = {}, const Members& to = {}, const Members& cc = {},
        const std::optional<entity::ModelList<RP_GetMessageListItem_File_R>>& files = std::nullopt,
        std::optional<std::int64_t> origin = std::nullopt) {
        box->openSendNote(content, to, cc, files, origin);
        app->harness.settle();
        app->harness.advance(1);
        return std::dynamic_pointer_cast<SendNoteViewController>(box->sheetPanel->contentViewController());
    }
    // Tapping the message view first gives it focus, so the typed text goes into the body.
    void type(const std::shared_ptr<SendNoteViewController>& c, const std::string& text) {
        app->harness.tap(c->messageTV);
        app->harness.type(text);
    }
    // Opens the picker through the camera button and picks shot0.png or shot1.png from the camera
    // folder. A failed ASSERT here only leaves this helper, not the calling case.
    void takePhoto(const std::shared_ptr<SendNoteViewController>& c, int shot) {
        app->harness.tap(c->cameraBtn);
        app->harness.advance(1);
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(c->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pick(camera / ("shot" + std::to_string(shot) + ".png")));
        app->harness.advance(1);
    }
    // Returns the remove button tag of each file row in stack order. static_pointer_cast takes
    // every arranged subview to be a file row.
    std::vector<int> rowTags(const std::shared_ptr<SendNoteViewController>& c) {
        std::vector<int> tags;
        for (const auto& v : c->filesStackV->arrangedSubviews())
            tags.push_back(std::static_pointer_cast<SendNoteFileItemView>(v)->removeBtn->tag());
        return tags;
    }
    // A second member's bare client, used to check what reaches a receiver.
    std::unique_ptr<TestClient> other(const std::string& loginId) {
        auto client = std::make_unique<TestClient>(static_cast<std::uint16_t>(port()), trustAnchor());
        EXPECT_EQ(client->login(loginId, locktest::kPassword).resultCode, "svok");
        return client;
    }
    // Waits until the send is over (success or failure).
    void waitForSend(const std::shared_ptr<SendNoteViewController>& c) {
        // isSending stays true through the whole send, including the upload and the second send.
        // The later waitForAnswers also waits for every tapped request to be answered.
        ASSERT_TRUE(pumpUntil([&] { return !c->isSending; }));
        waitForAnswers();
    }
    // Saves a snapshot named after the screen and the device kind, "tablet" when the split screen
    // is in use.
    void picture(const std::string& name) {
        const auto size = pad ? std::string("tablet") : std::string("phone");
        app->harness.layout();
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("notes_" + name + "_" + size + ".png")));
    }
    fs::path camera;
};

TEST_F(SendNoteTest, ComposerChecksAndReceiverTexts) {
    openNotes();
    auto c = compose({}, {}, {member("yuna.jung")});
    ASSERT_TRUE(c);
    // A body of only spaces and newlines is refused with a toast before any request is made.
    type(c, "  \n ");
    app->harness.tap(c->sendBtn);
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGEMPTYMESAGE")));
    // Advances three seconds so the toast is gone before the next check.
    app->harness.advance(3);
    type(c, "내용");
    app->harness.tap(c->sendBtn);  // cc receivers alone do not count
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("DIALOGTEXTNOTARGETUSERFORMSG")));
    // Neither refusal sent a note.
    EXPECT_EQ(count("sendMessage"), 0u);
    app->harness.tapText(localizedMessage("COMMON_OK"));
    app->harness.advance(1);

    struct Case {
        Members to;
        std::vector<std::string> groups;
        std::string expected;
    };
    // Expected to-label texts: a single member shows the name. Three members show the first name
    // with the count of the other two. Group names come first, comma-separated, then the member.
    // No groups and no members leave the label empty.
    const Case cases[] = {
        {{member("a", 1, "A")}, {}, "A"},
        {{member("a", 1, "A"), member("b", 1, "B"), member("c", 1, "C")}, {}, "A외 2명"},
        {{member("a", 1, "A")}, {"G1", "G2"}, "G1, G2, A"},
        {{}, {"G1", "G2"}, "G1, G2"},
        {{}, {}, ""},
    };
    for (const auto& k : cases) {
        c->toMemberList = k.to;
        c->toGrpList.clear();
        for (const auto& g : k.groups) {
            auto group = std::make_shared<RP_DptGrp_R>();
            group->setGNM(g);
            c->toGrpList.push_back(group);
        }
        c->updateTargetNames();
        EXPECT_EQ(c->toNamesL->text(), k.expected);
    }
    // The cc member was built without a name, so the label shows the id.
    EXPECT_EQ(c->ccNamesL->text(), "yuna.jung");

    // Groups alone are enough: sent with an empty rcvID.
    auto group = std::make_shared<RP_DptGrp_R>();
    group->setGID(23);
    c->toGrpList = {group};
    c->toMemberList.clear();
    app->harness.tap(c->sendBtn);
    waitForSend(c);
    EXPECT_EQ(last("sendMessage")->body()["rcvID"], "");
    // The group goes out by id in toGroupIdList.
    EXPECT_EQ(last("sendMessage")->body()["toGroupIdList"], "23");
}

TEST_F(SendNoteTest, ANewUrgentNoteIsOneRequestAndReachesItsReceiver) {
    openNotes();
    auto yuna = other("yuna.jung");
    auto& reloads = observe("RELOAD_MAIN");
    auto c = compose({}, {member("yuna.jung", 1)});
    ASSERT_TRUE(c);
    // Surrounding whitespace is trimmed. Each remaining line is wrapped with noteLine and its
    // angle brackets escaped in msg, while msgText keeps them raw.
    type(c, "  긴급 <안내>\n둘째 줄 ");
    // The urgent button turns msgCls from 1 into 5, as the body and the push below show.
    app->harness.tap(c->urgentBtn);
    app->harness.tap(c->sendBtn);
    app->harness.tap(c->sendBtn);  // a second tap while sending does nothing
    waitForSend(c);
    // A second tap while sending does not start another send. With no files there is no second
    // send either.
    ASSERT_EQ(count("sendMessage"), 1u);
    EXPECT_EQ(count("reSendMessage"), 0u);
    EXPECT_EQ(last("sendMessage")->body(), (Json{{"rcvID", "yuna.jung|1"},
                                                 {"ccID", ""},
                                                 {"toGroupIdList", ""},
                                                 {"ccGroupIdList", ""},
                                                 {"refMsgID", 0},
                                                 {"msgID", 0},
                                                 {"msgTY", 0},
                                                 {"msg", noteLine("긴급 &lt;안내&gt;") + noteLine("둘째 줄")},
                                                 {"msgCls", 5},
                                                 {"receipt", 0},
                                                 {"files", ""},
                                                 {"contentTY", 0},
                                                 {"msgRtf", ""},
                                                 {"msgText", "긴급 <안내>\n둘째 줄"}}));
    // One RELOAD_MAIN post, and the composer is dismissed.
    EXPECT_EQ(reloads.size(), 1u);
    EXPECT_FALSE(box->presentedViewController());
    auto push = yuna->push(0x05000002);
    ASSERT_TRUE(push);
    // The push title is the first line of the text, unescaped.
    EXPECT_EQ(TestClient::json(*push)["title"], "긴급 <안내>");
    EXPECT_EQ(TestClient::json(*push)["messageClass"], 5);
}

TEST_F(SendNoteTest, AReplyAddsTheQuoteAndAForwardIsSentAgainUnderItsNewId) {
    openNotes();
    auto c = compose("<div>원문</div>", {member("yuna.jung", 1)});
    ASSERT_TRUE(c);
    // The quoted original is shown at 1.5 times the font size its page gives every run.
    EXPECT_TRUE(shownScaled(*c->webView, 1.5));
    type(c, "답장");
    app->harness.tap(c->sendBtn);
    waitForSend(c);
    const auto reply = last("sendMessage")->body();
    // The reply's msg is the typed line, a break, then the quote wrapped as a line. msgText joins
    // the two with a blank line.
    EXPECT_EQ(reply["msg"], noteLine("답장") + "<br>" + noteLine("<div>원문</div>"));
    EXPECT_EQ(reply["msgText"], "답장\n\n<div>원문</div>");
    EXPECT_EQ(reply["msgCls"], 1);

    std::int64_t ref = 0;
    // Finds the seeded note's id among the loaded box items; if the title appears more than once,
    // the last match wins.
    for (const auto& item : box->data)
        if (item->title() == "분기 실적 보고")
            ref = item->messageId();
    ASSERT_NE(ref, 0);
    auto file = std::make_shared<RP_GetMessageListItem_File_R>();
    file->setName(std::string("실적보고서.pdf"));
    // Carrying a file over from the referenced note gives the composer one file row.
    auto f = compose("<div>q</div>", {}, {}, entity::ModelList<RP_GetMessageListItem_File_R>{file}, ref);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->filesStackV->arrangedSubviews().size(), 1u);
    f->toMemberList = {member("yuna.jung", 1)};
    type(f, "전달");
    app->harness.tap(f->sendBtn);
    waitForSend(f);
    // Any file, even a carried-over one, makes the send two requests. The second send must repeat
    // the first body exactly, apart from the id the server gave.
    ASSERT_EQ(count("reSendMessage"), 1u);
    auto first = last("sendMessage")->body();
    auto again = last("reSendMessage")->body();
    EXPECT_EQ(first["files"], "실적보고서.pdf|1");
    EXPECT_EQ(first["refMsgID"], ref);
    EXPECT_NE(again["msgID"], 0);
    again["msgID"] = 0;
    EXPECT_EQ(again, first);
}

TEST_F(SendNoteTest, TwoPhotosAreUploadedUnderTheNoteThenSentAgainOnce) {
    openNotes();
    auto c = compose({}, {member("yuna.jung", 1)});
    ASSERT_TRUE(c);
    takePhoto(c, 0);
    takePhoto(c, 1);
    ASSERT_EQ(c->files.size(), 2u);
    // Each photo row is tagged with its position, in the order the photos were taken.
    EXPECT_EQ(rowTags(c), (std::vector<int>{0, 1}));
    ASSERT_TRUE(c->files[0].filePath && c->files[1].filePath);
    // Each photo is copied to its own file before sending.
    EXPECT_NE(*c->files[0].filePath, *c->files[1].filePath);
    EXPECT_TRUE(fs::exists(*c->files[0].filePath));
    type(c, "사진 두 장");
    picture("composer");
    // The paths are kept before sending because the copies are deleted once uploaded.
    const auto copies = std::vector<std::string>{*c->files[0].filePath, *c->files[1].filePath};
    app->harness.tap(c->sendBtn);
    waitForSend(c);
    ASSERT_EQ(count("sendMessage"), 1u);
    ASSERT_EQ(count("reSendMessage"), 1u);
    const auto again = last("reSendMessage")->body();
    // The second send lists the uploaded photos by name, each marked "|0" as new.
    EXPECT_EQ(again["files"], c->files[0].name + "|0," + c->files[1].name + "|0");
    EXPECT_NE(again["msgID"], 0);
    EXPECT_EQ(c->uploadedImageCount, 2);
    // Both kept by the server under the message destination; the copies are gone.
    std::size_t kept = 0;
    // Counts the server-side files whose names contain "Camera_". The count is a lower bound
    // because the folder may hold other files.
    for (const auto& entry : fs::directory_iterator(root() / "server" / "files" / "1"))
        kept += entry.path().filename().string().find("Camera_") != std::string::npos;
    EXPECT_GE(kept, 2u);
    for (const auto& path : copies)
        EXPECT_FALSE(fs::exists(path));
}

TEST_F(SendNoteTest, AFailedUploadIsReportedAndTheUserMaySendAgain) {
    openNotes();
    auto c = compose({}, {member("yuna.jung", 1)});
    ASSERT_TRUE(c);
    takePhoto(c, 0);
    type(c, "다시");
    // A copy that went missing stops the send before anything is made.
    const auto path = *c->files[0].filePath;
    // A backup of the copy, so it can be put back after the missing-file check.
    const auto saved = fs::temp_directory_path() / ("copy-" + std::to_string(::getpid()) + ".png");
    fs::copy_file(path, saved, fs::copy_options::overwrite_existing);
    fs::remove(path);
    app->harness.tap(c->sendBtn);
    app->harness.settle();
    EXPECT_TRUE(app->harness.findByText(localizedMessage("ALERT_FILENOTFOUND_ERROR")));
    EXPECT_EQ(count("sendMessage"), 0u);
    app->harness.tapText(localizedMessage("COMMON_OK"));
    app->harness.advance(1);
    fs::copy_file(saved, path);

    // A name the server refuses fails the upload: an alert, no re-send, the overlay down.
    const auto name = c->files[0].name;
    // A name containing a slash, which the server refuses to store.
    c->files[0].name = "bad/name.png";
    app->harness.tap(c->sendBtn);
    waitForSend(c);
    // The first send went out, but the second send did not follow the failed upload.
    EXPECT_EQ(count("sendMessage"), 1u);
    EXPECT_EQ(count("reSendMessage"), 0u);
    EXPECT_TRUE(app->harness.findByText(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR")));
    // The composer stays open so the user can send again.
    EXPECT_TRUE(box->presentedViewController());
    app->harness.tapText(localizedMessage("COMMON_OK"));
    app->harness.advance(1);

    c->files[0].name = name;
    app->harness.tap(c->sendBtn);
    waitForSend(c);
    EXPECT_EQ(count("sendMessage"), 2u);
    // Sending again starts a new note with msgID 0, not the id reserved by the failed try.
    EXPECT_EQ(last("sendMessage")->body()["msgID"], 0);
    EXPECT_EQ(count("reSendMessage"), 1u);
    EXPECT_FALSE(box->presentedViewController());
}

TEST_F(SendNoteTest, RowTagsFollowRemovalsAndRemovedPhotosLeaveNoCopy) {
    openNotes();
    entity::ModelList<RP_GetMessageListItem_File_R> carried;
    for (const char* n : {"a.pdf", "b.pdf"}) {
        auto f = std::make_shared<RP_GetMessageListItem_File_R>();
        f->setName(std::string(n));
        carried.push_back(f);
    }
    // The two carried files take rows 0 and 1, and the photo, though it is files[0], takes row 2.
    auto c = compose("<div>q</div>", {}, {}, carried, 1);
    ASSERT_TRUE(c);
    takePhoto(c, 0);
    EXPECT_EQ(rowTags(c), (std::vector<int>{0, 1, 2}));
    const auto copy = *c->files[0].filePath;
    auto row = [&](std::size_t i) {
        return std::static_pointer_cast<SendNoteFileItemView>(c->filesStackV->arrangedSubviews().at(i));
    };
    app->harness.layout();
    // Removing the photo's row empties the photo list, leaves both carried files and deletes the
    // photo's copy.
    app->harness.tap(row(2)->removeBtn);
    EXPECT_TRUE(c->files.empty());
    EXPECT_EQ(c->originFiles->size(), 2u);
    EXPECT_FALSE(fs::exists(copy));
    app->harness.layout();
    // After the first carried file is removed, the tags are renumbered, so the remaining row is 0.
    app->harness.tap(row(0)->removeBtn);
    EXPECT_EQ(rowTags(c), (std::vector<int>{0}));
    EXPECT_EQ(c->originFiles->front()->name(), "b.pdf");

    // Closing leaves no copy behind.
    takePhoto(c, 1);
    const auto second = *c->files[0].filePath;
    // A new photo again comes after the carried file.
    EXPECT_EQ(rowTags(c), (std::vector<int>{0, 1}));
    // Closing the composer deletes the copy of a photo that was never sent.
    app->harness.tap(c->closeBtn);
    app->harness.advance(1);
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(SendNoteTest, ChooserSearchesTicksSwitchesAndHandsBackItsLists) {
    openNotes();
    auto preset = member("minjun.choi", 1, "최민준");
    auto both = member("eunji.cho", 1, "조은지");
    // One member is preset in both to and cc, so the to count is 2 and the cc count is 1.
    auto c = compose({}, {preset, both}, {both});
    ASSERT_TRUE(c);
    app->harness.tap(c->addTargetBtn);
    app->harness.advance(1);
    auto chooser = std::dynamic_pointer_cast<NoteSelectTargetViewController>(c->presentedViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->toMemberL->text(), "2명");
    EXPECT_EQ(chooser->ccMemberL->text(), "1명");
    EXPECT_EQ(chooser->toMemberCV->numberOfItemsInSection(0), 2);

    // One letter with spaces is refused; two letters around a space are searched joined.
    app->harness.tap(chooser->searchTextTF);
    app->harness.type(" 팀 ");
    // Typing turns the search field white; the clear button below turns it back to grey.
    EXPECT_EQ(chooser->searchTextV->backgroundColor(), *ui::Color::fromHex("FFFFFF"));
    app->harness.pressReturn();
    // A search refused this way shows a toast and sends no request.
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGREQUESTSEARCH")));
    EXPECT_EQ(count("searchList"), 0u);
    app->harness.advance(3);
    app->harness.tap(chooser->removeSearchBtn);
    EXPECT_EQ(chooser->searchTextV->backgroundColor(), *ui::Color::fromHex("F0F0F0"));
    app->harness.tap(chooser->searchTextTF);
    app->harness.type("팀 장");
    app->harness.pressReturn();
    waitForAnswers();
    ASSERT_EQ(count("searchList"), 1u);
    // The searched text is sent with the inner space removed.
    EXPECT_EQ(last("searchList")->body()["sch"], "팀장");
    ASSERT_GE(chooser->searchList.size(), 3u);
    // Returns the member's row in the search results, or -1 when the member is not there.
    auto rowOf = [&](const std::string& id) {
        for (std::size_t i = 0; i < chooser->searchList.size(); ++i)
            if (chooser->searchList[i]->uID() == id)
                return static_cast<long>(i);
        return -1L;
    };
    auto cell = [&](long row) {
        return std::dynamic_pointer_cast<NoteSearchedTableViewCell>(
            chooser->searchedMemberTV->cellForRowAtIndexPath({0, row}));
    };
    // Presets are ticked with their marks: to for the to member; the member in both shows to, marked last.
    const long presetRow = rowOf("minjun.choi");
    ASSERT_GE(presetRow, 0);
    EXPECT_TRUE(cell(presetRow)->checkBoxBtn->isSelected());
    EXPECT_FALSE(cell(presetRow)->toMemberV->isHidden());

    // Another member: ticked joins to; switched moves to cc.
    long other = -1;
    // Takes the last row that is neither preset member.
    for (std::size_t i = 0; i < chooser->searchList.size(); ++i) {
        const auto id = chooser->searchList[i]->uID().value_or("");
        if (id != "minjun.choi" && id != "eunji.cho")
            other = static_cast<long>(i);
    }
    ASSERT_GE(other, 0);
    const auto otherId = chooser->searchList[static_cast<std::size_t>(other)]->uID();
    // Ticking a row appends its member to the to list, and the label counts three.
    app->harness.tap(cell(other)->checkBoxBtn);
    EXPECT_EQ(chooser->toMemberList.back()->uID(), otherId);
    EXPECT_EQ(chooser->toMemberL->text(), "3명");
    // The switch button moves the member from to into cc, so to is back to two.
    app->harness.tap(cell(other)->addToMemberBtn);
    EXPECT_EQ(chooser->ccMemberList.back()->uID(), otherId);
    EXPECT_EQ(chooser->toMemberList.size(), 2u);
    EXPECT_FALSE(cell(other)->ccMemberV->isHidden());
    picture("chooser");

    // Removing the to chip of the member also in cc keeps the row ticked; removing a cc-only chip unticks.
    app->harness.layout();
    auto chip = [&](ui::CollectionView& cv, long item) {
        return std::dynamic_pointer_cast<TargetMemberCollectionViewCell>(
            cv.cellForItemAtIndexPath({0, item}));
    };
    chooser->toMemberCV->layoutIfNeeded();
    // To chip 1 is the member preset in both lists. Removing it leaves one to member, and the row
    // stays ticked because the member is still in cc.
    app->harness.tap(chip(*chooser->toMemberCV, 1)->memberRemoveBtn);
    EXPECT_EQ(chooser->toMemberL->text(), "1명");
    const long bothRow = rowOf("eunji.cho");
    // That member may be missing from the search results, so its tick is checked only when it is
    // there.
    if (bothRow >= 0) {
        EXPECT_TRUE(chooser->searchList[static_cast<std::size_t>(bothRow)]->isCheck());
    }
    chooser->ccMemberCV->layoutIfNeeded();
    // Cc chip 1 is the member switched above. Removing it unticks the row and brings cc back to
    // one.
    app->harness.tap(chip(*chooser->ccMemberCV, 1)->memberRemoveBtn);
    EXPECT_FALSE(chooser->searchList[static_cast<std::size_t>(other)]->isCheck());
    EXPECT_EQ(chooser->ccMemberL->text(), "1명");

    // Close hands nothing back; done hands both lists back.
    app->harness.tap(chooser->closeBtn);
    app->harness.advance(1);
    // Closing the chooser left the composer's own lists unchanged.
    EXPECT_EQ(c->toMemberList.size(), 2u);
    app->harness.tap(c->addTargetBtn);
    app->harness.advance(1);
    chooser = std::dynamic_pointer_cast<NoteSelectTargetViewController>(c->presentedViewController());
    ASSERT_TRUE(chooser);
    // The reopened chooser starts from the composer's lists. Removing to member 0 and tapping done
    // leaves only the member from both lists, shown by name.
    chooser->removeSelectedToMember(0);
    app->harness.tap(chooser->doneBtn);
    app->harness.advance(1);
    ASSERT_EQ(c->toMemberList.size(), 1u);
    EXPECT_EQ(c->toMemberList[0]->uID(), "eunji.cho");
    EXPECT_EQ(c->toNamesL->text(), "조은지");
}

}  // namespace
}  // namespace notestest
