/*
 * Drives the second composer through the shared compose fixture. Each test presents a recording
 * subclass over a fresh host and fills its users, TO/CC map or origin before presentation. It then
 * taps the bars and answers the fake channel to check the request bodies and what the screen
 * shows. The subclass overrides the upload start so uploads are only recorded. This lets a test
 * answer an upload by hand through responseTcpData and then watch the resend that follows.
 */
#include "core/AppFunc.h"
#include "messagebox/compose/SendMessageViewController2.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"

namespace composetest {
namespace {

// Differs from the base screen only in recording uploads; it reuses the Upload record type of the
// first composer's recorder, so both suites check uploads the same way.
class RecordingComposer2 : public SendMessageViewController2 {
  public:
    void startUpload(const std::optional<std::string>& bytes, const std::string& fileName,
                     std::int64_t msgId) override {
        // Kept in call order, so uploads[0] is the first attachment the screen started; the bytes
        // stay optional so a test can tell a missing payload from an empty one.
        uploads.push_back({bytes, fileName, msgId});
    }
    std::vector<RecordingComposer::Upload> uploads;
};

class SecondComposerTest : public ComposeTest {
  protected:
    // Releases this fixture's own reference to the screen before the base teardown runs its
    // cleanup.
    void TearDown() override {
        second.reset();
        ComposeTest::TearDown();
    }
    // Makes a new host and a new screen on every call, so a test may open a second screen after
    // the first; the earlier pointers are replaced, not dismissed.
    std::shared_ptr<RecordingComposer2> openSecond(const std::function<void(RecordingComposer2&)>& prepare) {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        second = std::make_shared<RecordingComposer2>();
        // Runs before present, so the users and the map are in place when the screen first fills
        // its receiver bars; the tests read those bars right after opening.
        prepare(*second);
        host->present(second, false);
        // Settling and then finishing transitions leaves the presentation complete before any tap
        // is tried.
        harness().settle();
        harness().finishTransitions();
        return second;
    }
    // Kim (TO, no position), Lee (CC, 과장), Park (not in the map: TO).
    std::shared_ptr<RecordingComposer2> openWithThree() {
        return openSecond([](RecordingComposer2& s) {
            s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1), member("u2", "이", 2, "과장"),
                                                        member("u3", "박", 1)};
            s.dicTOorCC = TOorCCMap{{"u1", true}, {"u2", false}};
        });
    }
    void shoot() {
        // Goes through the photo button and the picker as a user would; the picker must be the
        // screen's presented controller once the button's transition ends, or the assertion stops
        // the test.
        ASSERT_TRUE(harness().tap(second->titleBar->addPhotoButton));
        harness().finishTransitions();
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(second->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pick(camera / "shot.png"));
        harness().finishTransitions();
        harness().settle();
    }
    // True only while this screen is the host's presented controller; false once it has been
    // dismissed or when no host was made.
    bool secondOpen() const { return host && host->presentedViewController() == second; }
    std::shared_ptr<RecordingComposer2> second;
};

TEST_F(SecondComposerTest, TheMapSplitsNamesAndIdsAndTheBodyIsPlainText) {
    openWithThree();
    // TO names are joined with a comma and a space; u3 is shown here because it has no map entry.
    EXPECT_EQ(second->tabBar->receiversTextView->text(), "김, 박");
    // The CC user's position follows its name after a space.
    EXPECT_EQ(second->ccTabBar->receiversTextView->text(), "이 과장");
    // Outer newlines and spaces are trimmed, but the markup characters go out as typed: this
    // screen sends plain text, not HTML.
    second->messageEditText->setText("\n a < b & \"c\"\n둘째 줄 \n");
    ASSERT_TRUE(harness().tap(second->titleBar->sendButton));
    ASSERT_EQ(channel->count("sendMessage"), 1u);
    const auto body = channel->sent.back().body();
    EXPECT_EQ(channel->sent.back().code, 0x05000001u);
    // Each TO id is followed by a bar and its user type (u1 and u3 both have type 1), giving
    // "u1|1,u3|1"; CC ids carry no type.
    EXPECT_EQ(body["rcvID"], "u1|1,u3|1");
    EXPECT_EQ(body["ccID"], "u2");
    EXPECT_EQ(body["msg"], "a < b & \"c\"\n둘째 줄");
    EXPECT_EQ(body["msgCls"], 1);
    EXPECT_EQ(body["files"], "");
    // These keys must be left out entirely, not sent empty.
    for (const auto* absent : {"toGroupIdList", "ccGroupIdList", "msgRtf", "msgText"})
        EXPECT_FALSE(body.contains(absent)) << absent;

    // Without a map every user is a TO receiver; only CC receivers are refused.
    channel->sent.clear();
    openSecond([](RecordingComposer2& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("u2", "이", 2, "과장")};
        s.dicTOorCC = TOorCCMap{{"u2", false}};
    });
    // The only user is marked CC, so the TO bar stays empty.
    EXPECT_EQ(second->tabBar->receiversTextView->text(), "");
    second->messageEditText->setText("안녕");
    ASSERT_TRUE(harness().tap(second->titleBar->sendButton));
    // No request leaves; the refusal appears as an alert instead.
    EXPECT_EQ(channel->count("sendMessage"), 0u);
    const auto texts = harness().alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), localizedMessage("DIALOGTEXTNOTARGETUSERFORMSG")),
              texts.end());
}

TEST_F(SecondComposerTest, TheReceiverListFromEitherBarEditsWhoGetsIt) {
    openWithThree();
    second->messageEditText->setText("적어 둔 글");
    // The CC bar is tried first and backed out of, then the TO bar is used to edit; both open the
    // same list.
    for (const auto& bar : {std::static_pointer_cast<ui::View>(second->ccTabBar->detailButton),
                            std::static_pointer_cast<ui::View>(second->tabBar->detailButton)}) {
        ASSERT_TRUE(harness().tap(bar));
        harness().finishTransitions();
        auto list = std::dynamic_pointer_cast<ReceiversViewController>(second->presentedViewController());
        ASSERT_TRUE(list);
        // The list gets every user id in the screen's order, whichever bar opened it, together
        // with a copy of the current map.
        EXPECT_EQ(list->userIds, (std::vector<std::string>{"u1", "u2", "u3"}));
        EXPECT_EQ(list->dicTOorCC, second->dicTOorCC);
        EXPECT_TRUE(list->isEditable);
        EXPECT_TRUE(list->isShowTO);
        EXPECT_EQ(list->titleBar->titleTextView->text(), localizedMessage("TITLETEXTGROUPSENDMESSAGE"));
        // The count is one on both passes because sent is cleared at the end of each pass.
        ASSERT_EQ(channel->count("tinyUserInfoList"), 1u);
        channel->answer(
            "tinyUserInfoList",
            Json{{"users", Json::array({{{"userId", "u1"}, {"userName", "김"}, {"userType", "1"}},
                                        {{"userId", "u2"}, {"userName", "이"}, {"userType", "2"}},
                                        {{"userId", "u3"}, {"userName", "박"}, {"userType", "1"}}})}});
        settle();
        if (bar == second->tabBar->detailButton) {
            // Park is taken off; Lee moves to TO.
            const auto users = list->users();
            ASSERT_EQ(users.size(), 3u);
            // users[2] is the third user, u3.
            list->removeUser(users[2]);
            auto row = std::dynamic_pointer_cast<ReceiversViewController::TinyUserInfoView>(
                list->overScrollTableView->cellForRowAtIndexPath({0, 1}));
            ASSERT_TRUE(row);
            row->toggleTOorCC();
            ASSERT_TRUE(harness().tap(list->titleBar->confirmButton));
        } else {
            // Backing out is expected to leave the screen's receivers as they were.
            ASSERT_TRUE(harness().tap(list->titleBar->backButton));
        }
        harness().finishTransitions();
        settle();
        channel->sent.clear();
    }
    // With u3 removed, only u1 and u2 remain.
    EXPECT_EQ(second->__users->size(), 2u);
    EXPECT_EQ(second->tabBar->receiversTextView->text(), "김, 이 과장");
    EXPECT_EQ(second->ccTabBar->receiversTextView->text(), "");
    // Coming back kept what was typed.
    EXPECT_EQ(second->messageEditText->text(), "적어 둔 글");
    ASSERT_TRUE(harness().tap(second->titleBar->sendButton));
    ASSERT_EQ(channel->count("sendMessage"), 1u);
    // u2 now goes as a TO receiver with its user type 2.
    EXPECT_EQ(channel->withKey("sendMessage").back().body()["rcvID"], "u1|1,u2|2");
    EXPECT_EQ(channel->withKey("sendMessage").back().body()["ccID"], "");
}

TEST_F(SecondComposerTest, ACameraPictureReplacesTheLastAndGoesOutWithTheMessage) {
    openSecond([](RecordingComposer2& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)};
        // Sets the screen up as a reply, with an origin id and an origin text.
        s.originMsgID = 50;
        s.originMsg = "원문";
    });
    second->messageEditText->setText("사진 보냅니다");
    // Two shots in a row: the second replaces the first, so every count below stays at one.
    shoot();
    shoot();
    // The camera file name is built from the current day's date string, so it is recomputed here
    // rather than fixed.
    const auto name = "Camera_" + AppFunc::todayDateString() + ".jpg";
    EXPECT_EQ(second->selectedImageCount, 1);
    EXPECT_EQ(second->resizedImageCount, 1);
    EXPECT_EQ(second->localFileNames, (std::vector<std::string>{name}));
    EXPECT_FALSE(second->imgBar->isHidden());
    EXPECT_EQ(second->imgBar->attachsTextView->text(), name);
    // The quote filled the text once; what was typed stays after the camera.
    EXPECT_EQ(second->messageEditText->text(), "사진 보냅니다");
    ASSERT_TRUE(second->resizedImagePathes && second->resizedImagePathes->size() == 1);
    // The resized copy's path is kept so its deletion can be checked after the whole send.
    const auto copy = second->resizedImagePathes->front();
    EXPECT_TRUE(std::filesystem::exists(copy));

    ASSERT_TRUE(harness().tap(second->titleBar->sendButton));
    // One exchange at a time (the loading view covers the button; its action is called).
    second->titleBar->onSendClick();
    ASSERT_EQ(channel->count("sendMessage"), 1u);
    const auto body = channel->withKey("sendMessage").back().body();
    // A picture attachment is listed with |0, while carried files use |1.
    EXPECT_EQ(body["files"], name + "|0");
    EXPECT_EQ(body["refMsgID"], 50);
    // The msgID from this answer tags each upload.
    channel->answer("sendMessage", Json{{"msgID", 77}});
    ASSERT_EQ(second->uploads.size(), 1u);
    EXPECT_EQ(second->uploads[0].fileName, name);
    EXPECT_EQ(second->uploads[0].msgId, 77);
    EXPECT_TRUE(second->uploads[0].bytes && !second->uploads[0].bytes->empty());
    // The resend waits for the upload's answer.
    EXPECT_EQ(channel->count("reSendMessage"), 0u);
    // Answers the recorded upload by hand under the uploadImage key with an svok result and an
    // empty JSON body; this answer starts the resend.
    second->responseTcpData(0, 3, std::string("svok"), std::string("{}"), false, std::nullopt,
                            RequestKey(std::string("uploadImage")));
    ASSERT_EQ(channel->count("reSendMessage"), 1u);
    EXPECT_EQ(channel->withKey("reSendMessage").back().body()["msgID"], 77);
    channel->answer("reSendMessage", Json{{"msgID", 77}});
    harness().finishTransitions();
    settle();
    // Only after the resend answer does the screen close and remove its resized copy.
    EXPECT_FALSE(secondOpen());
    EXPECT_FALSE(std::filesystem::exists(copy));
}

}  // namespace
}  // namespace composetest
