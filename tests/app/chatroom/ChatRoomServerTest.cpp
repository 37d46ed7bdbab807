/*
 * Runs the chat room against the server that RoomServerTest provides rather than scripted answers,
 * and checks what gets stored and pushed back: trimmed text, camera and uploaded pictures, a
 * capture sent to another room, search paging within a period, and the album pager with a missing
 * file. Tests drive the UI through app->harness, poll with pumpUntil or waitForPush until the
 * server's push adds rows, and compare chatList entries with files read through serverChatFile.
 * expectConsistent holds the naming and size rules every stored picture record must meet.
 */
#include <set>

#include "chatroom/AlbumUnitViewController.h"
#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatImageMyCell.h"
#include "chatroom/ChatRoomChooser.h"
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "core/API.h"
#include "core/DataManager.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/ImagePickerController.h"
#include "tests/app/chatroom/RoomServerFixture.h"

namespace {

using roomservertest::RoomServerTest;
namespace fs = std::filesystem;

std::shared_ptr<ui::Image> decodeFile(const fs::path& path) {
    return ui::ImageCodec::decodeFile(path).image;
}

class ChatRoomServerTest : public RoomServerTest {
  protected:
    // Clears the camera overrides before the base teardown, so a test that turns the camera on
    // does not leave it on for the next.
    void TearDown() override {
        ui::ImagePickerController::setCameraAvailable(std::nullopt);
        ui::ImagePickerController::setCameraFolder(std::nullopt);
        RoomServerTest::TearDown();
    }
    // Newest row of the room, where the server's push lands.
    std::shared_ptr<RP_ChatMessageItem_R> lastChat() const { return vc->chatList.back(); }
    static std::shared_ptr<ui::Image> filled(const ui::Color& colour, ui::Size size) {
        return ui::Image::filled(colour, size);
    }
    // The record of a picture message as the server keeps it, with its file.
    void expectConsistent(const RP_ChatType_Image_R& image) {
        // ASSERT_TRUE returns early when any of the three names is missing, so the dereferences
        // below only run when all are set. fileName must be fileId plus ".png", and uniqueFileName
        // must end with "_" plus fileName; fileId "f1" needs "f1.png" and a unique name such as
        // "x_f1.png". fileSize must equal the stored file's byte count.
        ASSERT_TRUE(image.fileName() && image.fileId() && image.uniqueFileName());
        EXPECT_EQ(*image.fileName(), *image.fileId() + ".png");
        EXPECT_TRUE(image.uniqueFileName()->ends_with("_" + *image.fileName())) << *image.uniqueFileName();
        EXPECT_TRUE(image.isMobile());
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(serverChatFile(*image.uniqueFileName()))),
                  image.fileSize());
    }
};

TEST_F(ChatRoomServerTest, TrimmedTextComesBackAsAnOwnRow) {
    openRoom("R000001");
    const int before = lastSequence();
    ASSERT_TRUE(app->harness.tap(vc->tv));
    // The text has spaces at both ends. The input is empty after send, and the row that comes back
    // holds the trimmed text and is drawn with the user's own message cell.
    ASSERT_TRUE(app->harness.type("  점심 같이 해요 "));
    ASSERT_TRUE(app->harness.tap(vc->send));
    EXPECT_EQ(vc->tv->imotiText(), "");
    // Waits until the room's last sequence moves past before, which means the server pushed the
    // sent message back.
    ASSERT_TRUE(waitForPush(before));
    EXPECT_EQ(lastChat()->chatContent(), "점심 같이 해요");
    EXPECT_EQ(lastChat()->chatterId(), "jiwoo.han");
    EXPECT_EQ(ChatMessageRules::cellFor(*lastChat(), std::string("jiwoo.han")), ChatCells::messageMy);
}

TEST_F(ChatRoomServerTest, ACameraPictureIsSentAtBothSizesAndComesBackAsItsRow) {
    const fs::path camera = documents / "camera";
    fs::create_directories(camera);
    ASSERT_TRUE(filled(ui::Color::fromRGB255(30, 160, 90), {3000, 2000})->writePng(camera / "shot.png"));
    // The picker is told a camera exists and where its shots live; TearDown resets both.
    ui::ImagePickerController::setCameraAvailable(true);
    ui::ImagePickerController::setCameraFolder(camera);
    openRoom("R000001");
    const int before = lastSequence();
    ASSERT_TRUE(app->harness.tap(vc->addBtn));
    app->harness.finishTransitions();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->pick(camera / "shot.png"));
    ASSERT_TRUE(waitForPush(before));
    // Waits for the loading overlay to clear before reading the new row.
    waitForOverlayGone();
    const auto chat = lastChat();
    EXPECT_EQ(chat->chatType(), 5);
    ASSERT_TRUE(chat->chatContent_TypeImage());
    const auto& image = *chat->chatContent_TypeImage();
    expectConsistent(image);
    auto full = decodeFile(serverChatFile(*image.uniqueFileName()));
    ASSERT_TRUE(full);
    // The 3000 x 2000 shot is stored at 1024 wide and about 683 high (2000 * 1024 / 3000 is about
    // 682.7). The thumbnail checked below is 120 by about 80, so both keep the 3:2 shape.
    EXPECT_EQ(full->size().width, 1024);
    EXPECT_NEAR(full->size().height, 683, 1);
    auto small = ChatCellSupport::thumbnail(&image);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size().width, 120);
    EXPECT_NEAR(small->size().height, 80, 1);
    // Its row is the user's own picture row.
    vc->scrollToBottom();
    app->harness.settle();
    auto cell = std::dynamic_pointer_cast<ChatImageMyCell>(vc->tableView->cellForRowAtIndexPath(
        ui::IndexPath::forRow(static_cast<long>(vc->chatList.size()) - 1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(vc->presentedViewController());
}

TEST_F(ChatRoomServerTest, TwoUploadsInFlightEachSendTheirOwnPicture) {
    openRoom("R000001");
    const int before = lastSequence();
    const ui::Color red = ui::Color::fromRGB255(220, 40, 40);
    const ui::Color blue = ui::Color::fromRGB255(40, 60, 220);
    // Both uploads start before either finishes. Red is landscape and blue portrait, and both rows
    // must have distinct unique names, so neither upload may take the other's picture or file.
    vc->uploadPicture(filled(red, {400, 300}), filled(red, {120, 90}), "fileUpload");
    vc->uploadPicture(filled(blue, {300, 400}), filled(blue, {90, 120}), "fileUpload");
    ASSERT_TRUE(pumpUntil([&] { return lastSequence() >= before + 2; }));
    std::set<std::string> names;
    for (int i = 1; i <= 2; ++i) {
        // i = 1 is the newest row and i = 2 the one before it.
        const auto& chat = vc->chatList[vc->chatList.size() - static_cast<std::size_t>(i)];
        ASSERT_EQ(chat->chatType(), 5);
        const auto& image = *chat->chatContent_TypeImage();
        expectConsistent(image);
        names.insert(*image.uniqueFileName());
        // The stored file and the thumbnail sent with it are the same picture.
        auto full = decodeFile(serverChatFile(*image.uniqueFileName()));
        auto small = ChatCellSupport::thumbnail(&image);
        ASSERT_TRUE(full && small);
        // The uploads differ in colour, so a matching pixel at (5, 5) and a matching orientation
        // tie the thumbnail to its own stored file.
        EXPECT_EQ(full->pixel(5, 5), small->pixel(5, 5));
        EXPECT_EQ(full->size().width > full->size().height, small->size().width > small->size().height);
    }
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(ChatRoomServerTest, ACaptureReachesTheChosenRoom) {
    // A second room is added to the data manager's list so the chooser offers it as its first row.
    auto other = std::make_shared<RP_ChatRoomListItem_R>();
    other->setRoomId(std::string("R000004"));
    other->setRoomName(std::string("권소연"));
    delegate->dataManager->chatRoomList->push_back(other);
    openRoom("R000001");
    const int before = lastSequence();
    vc->tableView->setContentOffset({0, 0});
    app->harness.settle();
    waitForOverlayGone();
    ASSERT_TRUE(app->harness.tap(vc->captureBtn));
    // Scrolled to the top, rows 0 and 2 are on screen; tapping them picks the capture range.
    for (long row : {0L, 2L})
        ASSERT_TRUE(app->harness.tap(vc->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))));
    waitForOverlayGone();
    ASSERT_TRUE(app->harness.tap(vc->captureRoomSelect));
    app->harness.finishTransitions();
    auto chooser = std::dynamic_pointer_cast<ChatRoomChooser>(vc->presentedViewController());
    ASSERT_TRUE(chooser);
    auto row = chooser->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "권소연");
    ASSERT_TRUE(app->harness.tap(row));
    // The other room gets the picture; this one nothing. The picture is found by what it is, among the
    // newest messages (a date line may come before it when it opens a day).
    std::shared_ptr<RP_ChatMessageItem_R> sent;
    // Polls the other room's newest messages through the API until one is a picture from the user.
    // sent keeps the found message across polls. done is heap-shared, so the callback and the
    // inner wait, which gives up after 5, see the same flag.
    ASSERT_TRUE(pumpUntil([&] {
        if (sent)
            return true;
        auto done = std::make_shared<bool>(false);
        std::make_shared<API>()->chatList(
            "R000004", 0, 0, 3, [&sent, done](const std::shared_ptr<Model>& answer) {
                auto page = std::dynamic_pointer_cast<RP_ChatMessageList_R>(answer);
                if (page && page->chatList())
                    for (const auto& m : *page->chatList())
                        if (m->chatType() == 5 && m->chatterId() == "jiwoo.han")
                            sent = m;
                *done = true;
            });
        pumpUntil([done] { return *done; }, 5);
        return sent != nullptr;
    }));
    ASSERT_TRUE(sent->chatContent_TypeImage());
    expectConsistent(*sent->chatContent_TypeImage());
    auto full = decodeFile(serverChatFile(*sent->chatContent_TypeImage()->uniqueFileName()));
    ASSERT_TRUE(full);
    // The stored picture is as wide as the capture image the room built, and this room's last
    // sequence has not moved, so nothing was posted here.
    EXPECT_EQ(full->size().width, vc->captureImage->size().width);
    EXPECT_EQ(lastSequence(), before);
}

TEST_F(ChatRoomServerTest, SearchPagesThroughTheRoomWithinItsPeriod) {
    openRoom(roomservertest::searchRoom);
    // With date lines, the last sequence is 702.
    ASSERT_EQ(lastSequence(), 702);  // the room's 700 messages after a date line for each of its two days
    // Gives -1 when no hit is selected.
    auto hit = [&] { return vc->searchChat ? vc->searchChat->chatSequence() : -1; };
    // Waits for the overlay so the tap lands, then waits until isSearching clears, which covers
    // the search and any pages it had to load.
    auto step = [&](bool up) {
        waitForOverlayGone();
        ASSERT_TRUE(app->harness.tap(up ? vc->searchUpBtn : vc->searchDownBtn));
        ASSERT_TRUE(pumpUntil([&] { return !vc->isSearching; }));
    };
    waitForOverlayGone();
    ASSERT_TRUE(app->harness.tap(vc->searchBtn));
    ASSERT_TRUE(app->harness.type("분기 실적"));
    // Searching up from the bottom hits 652, then 302. A third step within the default period
    // finds nothing, keeps 302 and has loaded back to at least the last old message.
    step(true);
    EXPECT_EQ(hit(), 652);
    step(true);
    EXPECT_EQ(hit(), 302);
    // Within a year the search stops at the first page older than the period.
    step(true);
    EXPECT_EQ(hit(), 302);
    EXPECT_TRUE(app->harness.findByText("Nothing found."));
    EXPECT_LE(vc->chatList.front()->chatSequence(), roomservertest::lastOldMessage);
    app->harness.advance(5);
    // The whole room finds the old one.
    waitForOverlayGone();
    ASSERT_TRUE(app->harness.tap(vc->dateBtn));
    // The option with tag 5 widens the period to the whole room. The next step up reaches 21, and
    // stepping down returns through 302 and 652 until nothing newer is found.
    ASSERT_TRUE(app->harness.tap(vc->selectV->viewWithTag(5)));
    step(true);
    EXPECT_EQ(hit(), 21);
    step(false);
    EXPECT_EQ(hit(), 302);
    step(false);
    EXPECT_EQ(hit(), 652);
    step(false);
    EXPECT_EQ(hit(), 652);
    EXPECT_TRUE(app->harness.findByText("Nothing found."));
}

TEST_F(ChatRoomServerTest, TheAlbumDownloadsOwnPicturesAndShowsAMissingOneExpired) {
    openRoom("R000001");
    const int before = lastSequence();
    vc->uploadPicture(filled(ui::Color::fromRGB255(200, 120, 30), {640, 480}),
                      filled(ui::Color::fromRGB255(200, 120, 30), {120, 90}), "fileUpload");
    ASSERT_TRUE(waitForPush(before));
    vc->uploadPicture(filled(ui::Color::fromRGB255(30, 120, 200), {480, 640}),
                      filled(ui::Color::fromRGB255(30, 120, 200), {90, 120}), "fileUpload");
    ASSERT_TRUE(waitForPush(before + 1));
    waitForOverlayGone();
    // The first picture's file is gone from the server and from the cache.
    const auto& gone = *vc->chatList[vc->chatList.size() - 2]->chatContent_TypeImage();
    fs::remove(serverChatFile(*gone.uniqueFileName()));
    fs::remove(*FileDownLoadManager::cachedFilePath(gone.uniqueFileName(), std::nullopt, 5, std::nullopt));
    // Tapping the newer picture's row opens the pager there.
    vc->objcOpenAlbum(static_cast<long>(vc->chatList.size()) - 1);
    app->harness.finishTransitions();
    auto pager = std::dynamic_pointer_cast<AlbumViewController>(vc->presentedViewController());
    ASSERT_TRUE(pager);
    // Earlier tests' pictures of the room come first; these two are the last.
    ASSERT_GE(pager->files->size(), 2u);
    // The newest picture is the pager's last index, and the pager must start there.
    const long newest = static_cast<long>(pager->files->size()) - 1;
    EXPECT_EQ(pager->startPage, newest);
    auto shown = [&] {
        return std::dynamic_pointer_cast<AlbumUnitViewController>(
            pager->pageViewController->viewControllers().front());
    };
    // A hidden progress bar means loading finished. The page then holds the full 480 x 640 upload,
    // and delete is offered for it.
    ASSERT_TRUE(pumpUntil([&] { return shown()->progressBar->isHidden(); }));
    EXPECT_EQ(shown()->scrollView->image()->size(), (ui::Size{480, 640}));
    EXPECT_FALSE(pager->bottomBarLayout->deleteButton->isHidden());
    // The page before it holds the picture that is gone.
    auto before1 = std::dynamic_pointer_cast<AlbumUnitViewController>(
        pager->viewControllerBeforeViewController(*pager->pageViewController, *shown()));
    ASSERT_TRUE(before1);
    pager->pageViewController->setViewControllers({before1}, ui::PageNavigationDirection::reverse, false);
    pager->didFinishAnimating(*pager->pageViewController, true, {}, true);
    ASSERT_TRUE(pumpUntil([&] { return before1->progressBar->isHidden(); }));
    // With no file anywhere, the page shows a 256 x 256 image in place of the picture and hides
    // delete.
    EXPECT_EQ(before1->scrollView->image()->size(), (ui::Size{256, 256}));
    EXPECT_TRUE(pager->bottomBarLayout->deleteButton->isHidden());
    EXPECT_EQ(pager->currentIdx, newest - 1);
}

}  // namespace
