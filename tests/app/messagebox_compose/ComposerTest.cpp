/*
 * Checks the older composer's behaviour through `RecordingComposer`: receiver names and id
 * strings, the Korean caption layout, and the setup of the TO and CC pickers. It also covers the
 * reply quote and caret, camera attachments with their temporary copies, replacing picked photos,
 * sending with uploads, and receiver-list updates. Requests go to the canned `channel`, which each
 * test answers by key. Uploads stay in `uploads` until `answerUpload` replies. Several tests open
 * more than one composer, and each `open` replaces the fixture's host and composer.
 */
#include <fstream>

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "platform/foundation/Locale.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"
#include "ui/popup/LoadingView.h"

namespace composetest {
namespace {

TEST_F(ComposeTest, NamesAndIdsOfMembersAndGroups) {
    struct Case {
        const char* what;
        std::optional<entity::ModelList<RP_DptUser_R>> users;
        std::optional<entity::ModelList<RP_DptGrp_R>> groups;
        std::string names, ids;
        std::optional<std::string> groupIds;
    };
    // In the first case, users u1 (type 1, with a position) and u2 (type 2, no position) plus
    // group 7 give names joined by ", " with the position after the name. The ids are "u1|1,u2|2"
    // and the group ids "7". Empty lists and absent lists both give empty strings and no group
    // ids.
    const std::vector<Case> cases = {
        {"position and none",
         entity::ModelList<RP_DptUser_R>{member("u1", "김", 1, "과장"), member("u2", "이", 2)},
         entity::ModelList<RP_DptGrp_R>{group(7, "영업")}, "김 과장, 이, 영업", "u1|1,u2|2", "7"},
        {"sender without position", entity::ModelList<RP_DptUser_R>{member("u2", "이", 1)}, std::nullopt,
         "이", "u2|1", std::nullopt},
        {"groups only", std::nullopt, entity::ModelList<RP_DptGrp_R>{group(7, "영업"), group(9, "기획")},
         "영업, 기획", "", "7,9"},
        {"empty lists", entity::ModelList<RP_DptUser_R>{}, entity::ModelList<RP_DptGrp_R>{}, "", "",
         std::nullopt},
        {"none", std::nullopt, std::nullopt, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a fresh composer, so the receiver fields are read from a screen that has
        // only that case's input.
        auto screen = open([&](RecordingComposer& s) {
            s.__users = c.users;
            s.__groups = c.groups;
        });
        EXPECT_EQ(screen->tabBar->receiversTextView->text(), c.names);
        EXPECT_EQ(screen->getToUserIdList(), c.ids);
        EXPECT_EQ(screen->getToGroupIdList(), c.groupIds);
        // CC lists carry no type.
        screen->setCcReceivers(std::nullopt, c.users);
        // The check is skipped for absent or empty users, because an empty id string contains no
        // `|` in any case.
        if (c.users && !c.users->empty()) {
            EXPECT_EQ(screen->getCcUserIdList().find('|'), std::string::npos);
        }
        // Dismissing each case's composer keeps the presented screens from piling up before the
        // next `open`.
        screen->dismiss(false);
        harness().finishTransitions();
    }
}

// In Korean the TO and CC captions keep their frames, are drawn whole and end clear of the names.
TEST_F(ComposeTest, KoreanCaptionsEndBeforeTheNames) {
    ui::Locale::setCurrent("ko_KR");
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("minsu.kim", "김민수", 1, "책임")};
        s.__ccUsers = entity::ModelList<RP_DptUser_R>{member("u3", "박서연", 1)};
    });
    // The locale is only needed while the captions are first laid out. Resetting it here still
    // checks the Korean text, because the expected value asks for "ko" explicitly.
    ui::Locale::setCurrent(std::nullopt);
    for (const auto& [key, bar] :
         {std::pair<const char*, std::shared_ptr<RecordingComposer::SendMessageTabBar>>{
              "TEXTMESSAGELOGDETAILRECEIVER", screen->tabBar},
          {"TEXTMESSAGELOGDETAILCCRECEIVER", screen->ccTabBar}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bar->recvTitleTextView->text(), localizedMessage(key, "ko"));
        // Both bars must keep the caption at exactly (7, 7) with size 50 × 16, and the next line
        // checks that the text still fits.
        EXPECT_EQ(bar->recvTitleTextView->frame(), (ui::Rect{7, 7, 50, 16}));
        EXPECT_FALSE(bar->recvTitleTextView->isTruncated());
        // `.first` must be non-negative for both the caption and the names, and the caption's
        // `.second` plus 2 pixels must stay below the names' `.first`.
        const auto caption = msgboxtest::inkColumns(harness(), *bar, *bar->recvTitleTextView);
        const auto names = msgboxtest::inkColumns(harness(), *bar, *bar->receiversTextView);
        ASSERT_GE(caption.first, 0);
        ASSERT_GE(names.first, 0);
        EXPECT_LT(caption.second + 2, names.first) << "the caption runs into the names";
    }
}

TEST_F(ComposeTest, PickersOpenWithTheCurrentChoiceAndOnlyCcMayBeConfirmedEmpty) {
    auto screen = open(
        [](RecordingComposer& s) { s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)}; });
    // Tapping the TO bar presents the picker, which must report back only through the TO delegate.
    // It must allow group selection, not accept an empty confirmation and start with the current
    // single user.
    ASSERT_TRUE(harness().tap(screen->tabBar));
    harness().finishTransitions();
    auto to = std::dynamic_pointer_cast<ChatBuddyPopupViewController>(screen->presentedViewController());
    ASSERT_TRUE(to);
    EXPECT_EQ(to->TODelegate.get(), static_cast<ChatBuddyTODelegate*>(screen.get()));
    EXPECT_FALSE(to->CCDelegate);
    EXPECT_EQ(to->canGroupSelect, true);
    EXPECT_NE(to->canEmptyConfirm, true);
    EXPECT_EQ(to->titleBase, localizedMessage("TITLETEXTSENDMESSAGETO"));
    ASSERT_TRUE(to->prevSelectedUsers);
    ASSERT_EQ(to->prevSelectedUsers->size(), 1u);
    ASSERT_TRUE(to->prevSelectedGroups);
    EXPECT_TRUE(to->prevSelectedGroups->empty());
    to->dismiss(false);
    harness().finishTransitions();
    hideLoading();
    settle();

    // An empty TO pick changes nothing.
    screen->onToBuddySelected(entity::ModelList<RP_DptGrp_R>{}, entity::ModelList<RP_DptUser_R>{});
    EXPECT_EQ(screen->getToUserIdList(), "u1|1");

    // The CC picker opens from the detail button and, unlike the TO picker, accepts an empty
    // confirmation.
    ASSERT_TRUE(harness().tap(screen->ccTabBar->detailButton));
    harness().finishTransitions();
    auto cc = std::dynamic_pointer_cast<ChatBuddyPopupViewController>(screen->presentedViewController());
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->CCDelegate.get(), static_cast<ChatBuddyCCDelegate*>(screen.get()));
    EXPECT_EQ(cc->canEmptyConfirm, true);
    EXPECT_EQ(cc->titleBase, localizedMessage("TITLETEXTSENDMESSAGECC"));
    cc->dismiss(false);
    harness().finishTransitions();

    screen->onCcBuddySelected(entity::ModelList<RP_DptGrp_R>{group(3, "팀")},
                              entity::ModelList<RP_DptUser_R>{member("u4", "박", 1)});
    // The names read back with users first and groups after them.
    EXPECT_EQ(screen->ccTabBar->receiversTextView->text(), "박, 팀");
    // A CC pick confirmed empty empties CC.
    screen->onCcBuddySelected(std::nullopt, std::nullopt);
    EXPECT_EQ(screen->ccTabBar->receiversTextView->text(), "");
    EXPECT_EQ(screen->getCcUserIdList(), "");
    EXPECT_FALSE(screen->getCcGroupIdList());
}

TEST_F(ComposeTest, ReplyQuotesOnceWithTheCaretAboveAndKeepsTypingAfterTheCamera) {
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)};
        s.originMsgID = 41;
        s.originMsg = "보낸 사람: 김\n본문";
    });
    // The expected text is two blank lines, the localized quote marker and then the origin text.
    // With the caret at 0, typed text goes in front of the quote.
    const std::string quoted = "\n\n" + localizedMessage("TEXTREFMESSAGESIGNSTART") + "\n보낸 사람: 김\n본문";
    EXPECT_EQ(screen->messageEditText->text(), quoted);
    EXPECT_EQ(screen->messageEditText->selectedRange().location, 0u);
    EXPECT_EQ(screen->messageEditText->selectedRange().length, 0u);
    EXPECT_TRUE(screen->messageEditText->isFirstResponder());

    ASSERT_TRUE(harness().type("답장"));
    takePicture();
    // The typed reply survives the trip through the camera and stays in front of the quote.
    EXPECT_EQ(screen->messageEditText->text(), "답장" + quoted);
}

TEST_F(ComposeTest, ForwardStartsWithEmptyToAndTheQuote) {
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{};
        // An empty user list with an origin text acts as a forward: there are no receivers, but
        // the quote is still inserted and begins with two newlines.
        s.originMsg = "q";
    });
    EXPECT_EQ(screen->tabBar->receiversTextView->text(), "");
    EXPECT_EQ(screen->messageEditText->text().rfind("\n\n", 0), 0u);
}

TEST_F(ComposeTest, TwoShotsInOneSecondGetDistinctNamesAndTheBarShowsBoth) {
    auto screen = open();
    EXPECT_TRUE(screen->imgBar->isHidden());
    takePicture();
    takePicture();
    ASSERT_TRUE(screen->localFileNames);
    ASSERT_EQ(screen->localFileNames->size(), 2u);
    const auto& names = *screen->localFileNames;
    EXPECT_EQ(names[0].rfind("Camera_", 0), 0u);
    EXPECT_NE(names[0], names[1]);
    // "Camera_" plus a 14-digit timestamp plus ".jpg" is 25 characters, so both names keep the
    // timestamp format even though a suffix makes the second one differ.
    EXPECT_EQ(names[0].size(), std::string("Camera_yyyyMMddHHmmss.jpg").size());
    EXPECT_EQ(screen->imgBar->attachsTextView->text(), names[0] + "," + names[1]);
    EXPECT_FALSE(screen->imgBar->isHidden());
    EXPECT_EQ(screen->selectedImageCount, 2);
    EXPECT_EQ(screen->resizedImageCount, 2);
    // While pictures are attached, the editor moves down to `textTopWithPictures`, and it returns
    // to `textTop` after clearing.
    EXPECT_DOUBLE_EQ(screen->messageEditText->frame().origin.y,
                     SendMessageViewController::textTopWithPictures);
    for (const auto* paths : {&screen->resizedImagePathes, &screen->thumbnailPathes}) {
        ASSERT_TRUE(*paths);
        ASSERT_EQ((*paths)->size(), 2u);
        for (const auto& path : **paths)
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    auto large = ui::Image::fromFile(screen->resizedImagePathes->front());
    ASSERT_TRUE(large);
    // The 2048 × 1536 shot is scaled so its long side is 1024, giving 1024 × 768.
    EXPECT_DOUBLE_EQ(std::max(large->size().width, large->size().height), 1024);

    // Clearing takes the pictures off and their copies with them.
    const auto paths = *screen->resizedImagePathes;
    ASSERT_TRUE(harness().tap(screen->imgBar->clearButton));
    EXPECT_TRUE(screen->imgBar->isHidden());
    EXPECT_EQ(screen->selectedImageCount, 0);
    EXPECT_FALSE(std::filesystem::exists(paths[0]));
    EXPECT_DOUBLE_EQ(screen->messageEditText->frame().origin.y, SendMessageViewController::textTop);
}

TEST_F(ComposeTest, CopiesAreGoneAfterClose) {
    auto screen = open();
    takePicture();
    // The copy paths are read while the composer is open, so the test can check that closing it
    // removed them.
    const auto copies =
        std::vector<std::string>{screen->resizedImagePathes->front(), screen->thumbnailPathes->front()};
    ASSERT_TRUE(harness().tap(screen->titleBar->backButton));
    harness().finishTransitions();
    EXPECT_FALSE(composerOpen());
    for (const auto& path : copies)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

TEST_F(ComposeTest, NoCameraShowsTheDialog) {
    // This overrides the `true` from `SetUp`, so the camera button shows the no-camera alert and
    // presents no picker.
    ui::ImagePickerController::setCameraAvailable(false);
    auto screen = open();
    ASSERT_TRUE(harness().tap(screen->titleBar->addPhotoButton));
    harness().settle();
    const auto texts = harness().alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), SendMessageViewController::noCameraMessage), texts.end());
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImagePickerController>(screen->presentedViewController()));
}

TEST_F(ComposeTest, PickedPhotosReplaceThePicturesAndOneWithoutAnImageIsNotWaitedFor) {
    auto screen = open();
    takePicture();
    // A `PickedPhoto` with neither an image nor an asset is dropped. Only the red image is
    // counted, under a "tempImage_" name, and it replaces the earlier camera shot.
    PickedPhoto empty;
    PickedPhoto full;
    full.fullImage = ui::Image::filled(ui::Color::fromRGB255(200, 20, 20), {300, 200});
    screen->setSelectedPhotos({full, empty});
    EXPECT_EQ(screen->selectedImageCount, 1);
    EXPECT_EQ(screen->resizedImageCount, 1);
    ASSERT_EQ(screen->localFileNames->size(), 1u);
    EXPECT_EQ(screen->localFileNames->front().rfind("tempImage_", 0), 0u);
    screen->setSelectedPhotos({});
    EXPECT_TRUE(screen->imgBar->isHidden());
}

// The first composer is closed, but `closed` keeps it alive while a second composer takes its own
// picture.
TEST_F(ComposeTest, AComposerThatOutlivesItsCloseLeavesTheNextOnesCopiesAlone) {
    auto closed = open();
    takePicture();
    const auto closedCopy = closed->resizedImagePathes->front();
    ASSERT_TRUE(harness().tap(closed->titleBar->backButton));
    harness().finishTransitions();
    auto screen = open(
        [](RecordingComposer& s) { s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)}; });
    takePicture();
    const auto copy = screen->resizedImagePathes->front();
    EXPECT_NE(copy, closedCopy);
    // Releasing the closed composer last must not delete the copy that the open composer still
    // needs.
    closed.reset();  // the closed one goes last
    ASSERT_TRUE(std::filesystem::exists(copy));
    screen->messageEditText->setText("사진");
    tapSend();
    // Answering sendMessage with a message id is what makes the composer start its uploads.
    ASSERT_TRUE(channel->answer("sendMessage", Json{{"msgID", 904}}));
    ASSERT_EQ(screen->uploads.size(), 1u);
    ASSERT_TRUE(screen->uploads[0].bytes);
    EXPECT_FALSE(screen->uploads[0].bytes->empty());
}

TEST_F(ComposeTest, PickedPhotosThatGiveNoPictureLeaveNoGapInWhatIsSent) {
    auto screen = open(
        [](RecordingComposer& s) { s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1)}; });
    // Each asset is a 300 × 200 image entry in the camera folder, and `path` is the file the
    // composer loads.
    auto asset = [&](const std::string& name) {
        ui::Asset a;
        a.localIdentifier = name;
        a.mediaType = ui::AssetMediaType::image;
        a.pixelWidth = 300;
        a.pixelHeight = 200;
        a.path = camera / name;
        PickedPhoto photo;
        photo.phAsset = a;
        return photo;
    };
    ASSERT_TRUE(
        ui::Image::filled(ui::Color::fromRGB255(200, 20, 20), {300, 200})->writePng(camera / "a.png"));
    ASSERT_TRUE(
        ui::Image::filled(ui::Color::fromRGB255(20, 20, 200), {300, 200})->writePng(camera / "c.png"));
    // b.png holds plain text, so it cannot be loaded as an image.
    std::ofstream(camera / "b.png") << "no picture";
    screen->setSelectedPhotos({asset("a.png"), asset("b.png"), asset("c.png")});
    // The assets are loaded asynchronously, so the test settles until the resized count reaches
    // the selected count, for at most 500 rounds.
    for (int i = 0; i < 500 && screen->resizedImageCount < screen->selectedImageCount; ++i)
        harness().settle();
    ASSERT_EQ(screen->resizedImageCount, 2);
    ASSERT_EQ(screen->selectedImageCount, 2);
    // The unloadable picture leaves no empty slot: the counts, the attachment names, the sent
    // "files" field and the uploads all list only a.png and c.png.
    EXPECT_EQ(screen->imgBar->attachsTextView->text(), "a.png,c.png");
    screen->messageEditText->setText("사진 둘");
    tapSend();
    EXPECT_EQ(lastBody("sendMessage")["files"], "a.png|0,c.png|0");
    ASSERT_TRUE(channel->answer("sendMessage", Json{{"msgID", 905}}));
    ASSERT_EQ(screen->uploads.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(screen->uploads[i].fileName, i == 0 ? "a.png" : "c.png");
        ASSERT_TRUE(screen->uploads[i].bytes);
        EXPECT_FALSE(screen->uploads[i].bytes->empty());
    }
    // No reSendMessage is sent after one of the two uploads is answered, and exactly one is sent
    // after the second answer.
    screen->answerUpload();
    EXPECT_EQ(channel->count("reSendMessage"), 0u);
    screen->answerUpload();
    EXPECT_EQ(channel->count("reSendMessage"), 1u);
}

TEST_F(ComposeTest, TheReceiverListReportMovesPeopleIntoTo) {
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("u1", "김", 1), member("u2", "이", 1)};
        s.__ccUsers = entity::ModelList<RP_DptUser_R>{member("u3", "박", 1)};
    });
    auto tiny = [](const std::string& id, const std::string& name, const std::string& type) {
        auto u = std::make_shared<RP_TinyUserInfoItem_R>();
        u->setUserId(id);
        u->setUserName(name);
        u->setUserType(type);
        return u;
    };
    // After the update, TO is "u1|1,u5|2" with the types parsed from the strings, and CC is just
    // "u3". The user "u2", who was in TO before, is in neither list.
    screen->updateReceivers(ReceiverList{tiny("u1", "김", "1"), tiny("u5", "최", "2")},
                            ReceiverList{tiny("u2", "이", "1"), tiny("u3", "박", "1")}, std::nullopt);
    EXPECT_EQ(screen->getToUserIdList(), "u1|1,u5|2");
    EXPECT_EQ(screen->getCcUserIdList(), "u3");
    EXPECT_EQ(screen->tabBar->receiversTextView->text(), "김, 최");
    // No remaining list: nothing changes.
    screen->updateReceivers(std::nullopt, ReceiverList{tiny("u1", "김", "1")}, std::nullopt);
    EXPECT_EQ(screen->getToUserIdList(), "u1|1,u5|2");
}

}  // namespace
}  // namespace composetest
