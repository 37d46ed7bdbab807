/*
 * Renders screenshots of the chat room and album screens. INSTANTIATE_TEST_SUITE_P runs every test
 * twice, once on the phone harness (false) and once on a pad-idiom harness (true). Most tests open
 * a room filled with twelve fixed texts through the fixture's scripted answers, drive it into one
 * state, and call write(), which settles the UI and saves a PNG named after the state and the
 * size. The album test instead seeds thumbnails and cached full-size files itself and shows the
 * grid and pager without a room.
 */
#include <chrono>
#include <fstream>
#include <thread>

#include "chatroom/AlbumVC.h"
#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatVC.h"
#include "chatroom/EmoticonView.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/uikit/SplitViewController.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using chatroomtest::message;
using entity::Json;

class ChatRoomPicturesTest : public ChatRoomTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ChatRoomTest::SetUp();
        // For the pad run the harness is replaced after base setup, so the delegate's window and
        // the application's delegate are pointed at the new harness instead of the one the base
        // made.
        if (GetParam()) {
            harness = std::make_unique<ui::test::ControllerHarness>(ui::UserInterfaceIdiom::pad);
            delegate->window = harness->appWindow();
            harness->application()->setDelegate(delegate);
        }
    }
    // File name suffix; the search shot on a phone becomes chatroom_search_phone.png.
    std::string size() const { return GetParam() ? "tablet" : "phone"; }
    // Settles first so pending layout lands in the picture; the test fails if the PNG cannot be
    // written.
    void write(const std::string& name) {
        harness->settle();
        ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() /
                                                  ("chatroom_" + name + "_" + size() + ".png")));
    }
    void openRoom() {
        open();
        answer("roomInfo", roomJson(12, 12));
        answer("tinyUserInfoList", {{"users", Json::array()}});
        Json list = Json::array();
        const char* texts[] = {"오늘 주간회의는 세 시입니다.",
                               "네 알겠습니다.",
                               "자료는 위키에 올렸어요.",
                               "주간회의 안건 공유 부탁드려요.",
                               "확인했습니다 /ㅋㅋ/",
                               "회의실은 3층입니다.",
                               "좋아요.",
                               "다음 주간회의도 같은 시간이에요.",
                               "감사합니다.",
                               "/헐/ 벌써 금요일",
                               "점심 같이 하실 분?",
                               "저요!"};
        // Every third sequence (3, 6, 9, 12) is sent by the user and the rest by the other member,
        // so both own and others' bubbles appear. texts[s - 1] gives sequence 1 the first text.
        for (int s = 1; s <= 12; ++s)
            list.push_back(message(s, s % 3 == 0 ? "jiwoo.han" : "minsu.kim", 1, texts[s - 1]));
        answer("chatList", {{"chatList", list}});
        answerReads();
    }
};

TEST_P(ChatRoomPicturesTest, KeypadAndPreview) {
    openRoom();
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    write("keypad");
    // Switches the emoticon view to the tab of the second menu button, then selects an emoticon
    // from it so the preview above the keypad is in the shot.
    vc->emoticonView->loadEmoticons(
        dynamic_cast<ui::Button*>(vc->emoticonView->menuStackV->arrangedSubviews()[1].get()));
    vc->onSelectEmoticon(2, "ani_헐");
    write("keypad_gif_preview");
    vc->emoticonView->loadEmoticons(
        dynamic_cast<ui::Button*>(vc->emoticonView->menuStackV->arrangedSubviews()[2].get()));
    vc->onSelectEmoticon(3, "WB10");
    write("keypad_wb_preview");
}

TEST_P(ChatRoomPicturesTest, SearchMarks) {
    openRoom();
    ASSERT_TRUE(harness->tap(vc->searchBtn));
    ASSERT_TRUE(harness->type("주간회의"));
    // Tapping up runs the search. answerReads clears the read marks it sends, and the scroll to
    // the top plus one second of advance lets the view finish moving before the shot.
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    answerReads();
    vc->tableView->setContentOffset({0, 0});
    harness->advance(1);
    write("search");
}

TEST_P(ChatRoomPicturesTest, CaptureFrame) {
    openRoom();
    // Scrolls to the top before entering capture mode so rows 2 and 5 are on screen and have cells
    // to tap.
    vc->tableView->setContentOffset({0, 0});
    harness->settle();
    ASSERT_TRUE(harness->tap(vc->captureBtn));
    for (long row : {2, 5})
        ASSERT_TRUE(harness->tap(vc->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))));
    write("capture");
}

TEST_P(ChatRoomPicturesTest, AlbumGridAndPager) {
    entity::ModelList<RP_ChatType_Image_R> files;
    for (int i = 0; i < 7; ++i) {
        // The colour shifts with i so the seven pictures differ; i = 3 gives RGB(135, 140, 150).
        const auto colour = ui::Color::fromRGB255(60 + 25 * i, 140, 210 - 20 * i);
        auto png = ui::ImageCodec::encodePng(*ui::Image::filled(colour, {90, 60}));
        auto image = std::make_shared<RP_ChatType_Image_R>();
        image->setUniqueFileName("pic" + std::to_string(i) + ".png");
        image->setIsMobile(true);
        // The thumbnail is stored as the Base64 of the compressed small PNG.
        image->setThumbnaill(
            ui::Base64::encode(*CommonFunc::compressData(std::string(png->begin(), png->end()))));
        files.push_back(image);
        auto full = ui::ImageCodec::encodePng(*ui::Image::filled(colour, {600, 400}));
        // The 600 x 400 full-size PNG is written at the download manager's cache path for that
        // file name, creating the folder first.
        auto path =
            FileDownLoadManager::cachedFilePath(image->uniqueFileName(), std::nullopt, 5, std::nullopt);
        std::filesystem::create_directories(path->parent_path());
        std::ofstream(*path, std::ios::binary)
            .write(reinterpret_cast<const char*>(full->data()), static_cast<std::streamsize>(full->size()));
    }
    auto grid = std::make_shared<AlbumVC>();
    grid->files = files;
    nav = std::make_shared<ui::NavigationController>(grid);
    harness->show(nav);
    write("album_grid");
    // Opens the pager at index 3. Finishing transitions and twenty 0.05-second steps (one second
    // in all) give its page time to load before the shot.
    grid->openAlbum(3);
    harness->finishTransitions();
    for (int i = 0; i < 20; ++i)
        harness->advance(0.05);
    write("album_pager");
}

// ::testing::Bool() supplies false (phone) and true (pad).
INSTANTIATE_TEST_SUITE_P(Sizes, ChatRoomPicturesTest, ::testing::Bool());

}  // namespace
