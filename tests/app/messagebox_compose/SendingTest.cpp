/*
 * Checks the first composer's send path through the compose fixture: the body of the first
 * sendMessage request, the checks that stop a send before any request, and the HTML made from
 * typed text. A send goes out as one sendMessage. When the answer carries a non-zero msgID, the
 * screen uploads its pictures or resends its carried files, and each step waits for the answer
 * before it. Only the last answer closes the screen. Failures leave the screen open with its text,
 * and the next tap starts over with a new sendMessage.
 */
#include "tests/app/messagebox_compose/ComposeFixture.h"

namespace composetest {
namespace {

// Opening markup that wraps every line of the HTML body; the tests append the escaped line and
// then the closing span and div.
const std::string styled = "<div><span style=\"font-family:'맑은 고딕'; font-size:9pt; color:#000000;\">";

// Builds a carried file with only a name, which is all the files field reads in these tests.
std::shared_ptr<RP_GetMessageListItem_File_R> file(const std::string& name) {
    auto f = std::make_shared<RP_GetMessageListItem_File_R>();
    f->setName(name);
    return f;
}

TEST_F(ComposeTest, TheFirstBodyFollowsWhatWasComposed) {
    struct Case {
        const char* what;
        std::function<void(RecordingComposer&)> prepare;
        // The emergency button toggles, so one tap changes msgCls to 5 and two taps give back 1.
        int emergencyTaps;
        Json expected;  // the fields checked
    };
    const auto toKim = [](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)};
    };
    const std::vector<Case> cases = {
        {"new", toKim, 0,
         Json{{"rcvID", "u1|1"},
              {"ccID", ""},
              {"refMsgID", 0},
              {"msgID", 0},
              {"msgCls", 1},
              {"files", ""},
              {"msgText", "안녕"},
              {"receipt", 0},
              {"msgTY", 0},
              {"contentTY", 0},
              {"msgRtf", ""}}},
        {"reply",
         [&](RecordingComposer& s) {
             toKim(s);
             s.originMsgID = 41;
         },
         0, Json{{"refMsgID", 41}, {"files", ""}}},
        {"forward with files",
         [&](RecordingComposer& s) {
             toKim(s);
             s.originMsgID = 42;
             s.originFiles = entity::ModelList<RP_GetMessageListItem_File_R>{file("a.pdf"), file("b.xls")};
         },
         0, Json{{"refMsgID", 42}, {"files", "a.pdf|1,b.xls|1"}}},
        {"to group only",
         [](RecordingComposer& s) {
             // Groups only: rcvID is empty and the group ids are joined with commas, giving "7,8".
             s.__groups = entity::ModelList<RP_DptGrp_R>{group(7, "영업"), group(8, "기획")};
         },
         0, Json{{"rcvID", ""}, {"toGroupIdList", "7,8"}}},
        {"cc too",
         [&](RecordingComposer& s) {
             toKim(s);
             s.__ccUsers = entity::ModelList<RP_DptUser_R>{member("u3", "박", 2)};
             s.__ccGroups = entity::ModelList<RP_DptGrp_R>{group(9, "팀")};
         },
         0, Json{{"ccID", "u3"}, {"ccGroupIdList", "9"}}},
        {"emergency", toKim, 1, Json{{"msgCls", 5}}},
        {"emergency twice", toKim, 2, Json{{"msgCls", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channel->sent.clear();
        auto screen = open(c.prepare);
        for (int i = 0; i < c.emergencyTaps; ++i)
            ASSERT_TRUE(harness().tap(screen->titleBar->emergencyButton));
        // Leading spaces and the trailing newline are trimmed, so msgText is the bare word and the
        // HTML holds one line.
        screen->messageEditText->setText("  안녕\n");
        tapSend();
        ASSERT_EQ(channel->count("sendMessage"), 1u);
        const auto sent = channel->sent.back();
        EXPECT_EQ(sent.code, 0x05000001u);
        const auto body = sent.body();
        // Only the keys named by the case are compared; a missing key reads as null through
        // value(), so the case fails instead of throwing.
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(body.value(key, Json()), value) << key;
        // toGroupIdList must be absent, not empty, when no TO groups were set.
        if (!c.expected.contains("toGroupIdList")) {
            EXPECT_FALSE(body.contains("toGroupIdList"));
        }
        EXPECT_EQ(body.value("msg", Json()), styled + "안녕</span></div>") << body.dump();
        // Dismissed without animation so the next case opens on a clear host.
        screen->dismiss(false);
        harness().finishTransitions();
        settle();
    }
}

TEST_F(ComposeTest, ChecksStopTheSendBeforeAnyRequest) {
    // Only CC receivers, a blank text, and pictures not ready.
    auto screen = open(
        [](RecordingComposer& s) { s.__ccUsers = entity::ModelList<RP_DptUser_R>{member("u3", "박", 1)}; });
    // The second string holds an ideographic space, a no-break space and a line separator, and
    // these count as blank too.
    for (const char* blank : {" \n\t\n", "\u3000\u00A0\u2028"}) {
        screen->messageEditText->setText(blank);
        tapSend();
        // Blank text is reported with a toast, even though CC-only receivers would be refused
        // anyway.
        EXPECT_TRUE(harness().findByText(localizedMessage("TOASTWARNINGEMPTYMESAGE"))) << blank;
    }
    screen->messageEditText->setText("본문");
    tapSend();
    const auto texts = harness().alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage("DIALOGTEXTNOTARGETUSERFORMSG")),
              texts.end());
    harness().tapAlertAction(localizedMessage("COMMON_OK"));
    harness().finishTransitions();
    // A TO user settles the receivers, so only the picture check is left to stop the send.
    screen->__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)};
    // Two pictures selected but only one resized: the send is held back until resizing catches up.
    screen->selectedImageCount = 2;
    screen->resizedImageCount = 1;
    tapSend();
    // None of the three checks let a request out, and the screen stayed open.
    EXPECT_TRUE(channel->sent.empty());
    EXPECT_TRUE(composerOpen());
}

TEST_F(ComposeTest, MarkupInTheTextIsEscapedAndEmptyLinesBreak) {
    // Two newlines make an empty line, which becomes a bare <br> between the two wrapped lines; <,
    // >, " and & become entities inside the span.
    EXPECT_EQ(
        SendMessageViewController::makeMessageHtml("Hi\n\n<b>\"A&B\"</b>"),
        styled + "Hi</span></div><br>" + styled + "&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</span></div>");
}

TEST_F(ComposeTest, WithoutPicturesOneRequestClosesTheScreen) {
    auto screen = open(
        [](RecordingComposer& s) { s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)}; });
    type("안녕");
    tapSend();
    // A second tap during the exchange (the loading view covers the bar, so straight to it) sends nothing.
    screen->titleBar->onSendClick();
    ASSERT_EQ(channel->count("sendMessage"), 1u);
    // With no pictures and no carried files, the msgID answer ends the send without a
    // reSendMessage.
    ASSERT_TRUE(channel->answer("sendMessage", Json{{"msgID", 900}}));
    harness().finishTransitions();
    EXPECT_EQ(channel->count("reSendMessage"), 0u);
    EXPECT_FALSE(composerOpen());
}

TEST_F(ComposeTest, CarriedFilesOnlyResendAtOnce) {
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)};
        s.originMsgID = 42;
        s.originFiles = entity::ModelList<RP_GetMessageListItem_File_R>{file("a.pdf")};
    });
    screen->messageEditText->setText("전달");
    tapSend();
    // Carried files need no upload, so the resend goes out as soon as the first answer arrives.
    ASSERT_TRUE(channel->answer("sendMessage", Json{{"msgID", 901}}));
    ASSERT_EQ(channel->count("reSendMessage"), 1u);
    const auto body = lastBody("reSendMessage");
    EXPECT_EQ(body["msgID"], 901);
    // The carried file keeps its |1, and the resend repeats the reference id.
    EXPECT_EQ(body["files"], "a.pdf|1");
    EXPECT_EQ(body["refMsgID"], 42);
    // The screen waits for the resend's answer before it closes.
    EXPECT_TRUE(composerOpen());
    ASSERT_TRUE(channel->answer("reSendMessage", Json{{"msgID", 901}}));
    harness().finishTransitions();
    EXPECT_FALSE(composerOpen());
}

TEST_F(ComposeTest, TwoPicturesResendAfterTheSecondUpload) {
    auto screen = open(
        [](RecordingComposer& s) { s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)}; });
    takePicture();
    takePicture();
    screen->messageEditText->setText("사진");
    tapSend();
    // The names are read from the screen because they are made when the pictures are taken.
    const auto names = *screen->localFileNames;
    // Pictures are listed in capture order, each with |0.
    EXPECT_EQ(lastBody("sendMessage")["files"], names[0] + "|0," + names[1] + "|0");
    ASSERT_TRUE(channel->answer("sendMessage", Json{{"msgID", 902}}));
    // Both uploads start on the sendMessage answer, each tagged with the msgID it returned, 902.
    ASSERT_EQ(screen->uploads.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(screen->uploads[i].fileName, names[i]);
        EXPECT_EQ(screen->uploads[i].msgId, 902);
        ASSERT_TRUE(screen->uploads[i].bytes);
        EXPECT_FALSE(screen->uploads[i].bytes->empty());
    }
    settle();
    // The loading view is not shown while uploads run.
    EXPECT_FALSE(loadingShown());
    // Each answerUpload answers one recorded upload; the resend goes only after the second one.
    screen->answerUpload();
    EXPECT_EQ(channel->count("reSendMessage"), 0u);
    screen->answerUpload();
    ASSERT_EQ(channel->count("reSendMessage"), 1u);
    EXPECT_EQ(lastBody("reSendMessage")["msgID"], 902);
    const auto copies = *screen->resizedImagePathes;
    ASSERT_TRUE(channel->answer("reSendMessage", Json{{"msgID", 902}}));
    harness().finishTransitions();
    EXPECT_FALSE(composerOpen());
    // The first resized copy is deleted once the screen closes.
    EXPECT_FALSE(std::filesystem::exists(copies[0]));
}

TEST_F(ComposeTest, FailuresShowTheDialogAndKeepTheScreen) {
    struct Case {
        const char* what;
        std::function<void(RecordingComposer&)> fail;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"upload refused", [](RecordingComposer& s) { s.answerUpload(995, std::nullopt); },
         "ALERT_TIMEOUT_ERROR"},
        {"upload without body", [](RecordingComposer& s) { s.answerUpload(0, std::nullopt); },
         "ALERT_SERVER_COMMUNICATION_ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channel->sent.clear();
        auto screen = open(
            [](RecordingComposer& s) { s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)}; });
        takePicture();
        screen->messageEditText->setText("사진");
        tapSend();
        ASSERT_TRUE(channel->answer("sendMessage", Json{{"msgID", 903}}));
        c.fail(*screen);
        settle();
        const auto texts = harness().alertTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage(c.message)), texts.end());
        // A failed upload sends no resend.
        EXPECT_EQ(channel->count("reSendMessage"), 0u);
        EXPECT_TRUE(composerOpen());
        EXPECT_EQ(screen->messageEditText->text(), "사진");
        harness().tapAlertAction(localizedMessage("COMMON_OK"));
        harness().finishTransitions();
        // A new tap starts over with a new message.
        tapSend();
        EXPECT_EQ(channel->count("sendMessage"), 2u);
        screen->dismiss(false);
        harness().finishTransitions();
    }
}

TEST_F(ComposeTest, AnAnswerWithoutAMessageIdIsAFailure) {
    // An empty object, a zero id and text that is not JSON all count as no message id.
    for (const auto& answer : {std::string("{}"), std::string("{\"msgID\":0}"), std::string("not json")}) {
        SCOPED_TRACE(answer);
        channel->sent.clear();
        auto screen = open([](RecordingComposer& s) {
            s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)};
            // Carried files would start a resend on success, so the lack of a reSendMessage shows
            // that the answer was refused.
            s.originFiles = entity::ModelList<RP_GetMessageListItem_File_R>{file("a.pdf")};
        });
        screen->messageEditText->setText("본문");
        tapSend();
        ASSERT_TRUE(channel->answer("sendMessage", std::optional<std::string>(answer)));
        settle();
        EXPECT_EQ(channel->count("reSendMessage"), 0u);
        EXPECT_TRUE(composerOpen());
        // The sending state is cleared so a later tap can start over.
        EXPECT_FALSE(screen->isSending());
        EXPECT_FALSE(harness().alertTexts().empty());
        harness().tapAlertAction(localizedMessage("COMMON_OK"));
        harness().finishTransitions();
        screen->dismiss(false);
        harness().finishTransitions();
    }
}

}  // namespace
}  // namespace composetest
