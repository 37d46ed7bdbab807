/*
 * Renders a chat room with one row of every message kind and saves a PNG of the screen, once on a
 * phone navigation stack and once as the right-hand pane of a tablet split view. The boolean
 * parameter picks the layout in SetUp. The test answers the mocked requests in the order the
 * screen sends them: room info, users, first page, then read mark. It then pushes one more message
 * and shows the new-message banner before the snapshot is taken.
 */
#include "chatroom/ChatVC.h"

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

// Builds a type-5 message whose thumbnail is a Base64 string of the compressed PNG of a solid w by
// h picture, so picture rows of different shapes render without files; seq keeps fileId and
// uniqueFileName distinct per message.
Json pictureMessage(int seq, const std::string& sender, double w, double h) {
    // The encoded bytes are copied into a std::string because that is the form compressData is
    // given here; its result is dereferenced before encoding.
    auto png = ui::ImageCodec::encodePng(*ui::Image::filled(ui::Color::fromRGB255(90, 140, 200), {w, h}));
    Json m = message(seq, sender, 5, "사진");
    m["chatContent"] = {
        {"fileName", "a.jpg"},
        {"fileId", "f" + std::to_string(seq)},
        {"uniqueFileName", "u" + std::to_string(seq)},
        {"fileSize", 1000},
        {"isMobile", true},
        {"thumbnaill", ui::Base64::encode(*CommonFunc::compressData(std::string(png->begin(), png->end())))}};
    return m;
}

class ChatScreensTest : public ChatRoomTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ChatRoomTest::SetUp();
        if (GetParam()) {
            // The split main screen of a tablet: the room on the right-hand side.
            harness = std::make_unique<ui::test::ControllerHarness>(ui::UserInterfaceIdiom::pad);
            // The delegate is pointed at the pad harness's window and application, replacing what
            // the base SetUp set, so the screen runs inside the tablet harness.
            delegate->window = harness->appWindow();
            harness->application()->setDelegate(delegate);
        }
    }
};

TEST_P(ChatScreensTest, EveryRowKind) {
    vc = std::make_shared<ChatVC>();
    vc->roomId = "R1";
    nav = std::make_shared<ui::NavigationController>(vc);
    if (GetParam()) {
        auto split = std::make_shared<ui::SplitViewController>();
        // A plain view controller fills the left pane; the chat navigation stack is the right one.
        split->setViewControllers({std::make_shared<ui::ViewController>(), nav});
        harness->show(split);
    } else {
        harness->show(nav);
    }
    // Settling first lets the screen appear and send its requests, which the answers below then
    // satisfy.
    harness->settle();
    // Read up to 8 of 11 messages, matching the eleven rows answered next.
    answer("roomInfo", roomJson(8, 11));
    Json list = Json::array();
    // Types 4, 2, 1, 6, 5 and 3 appear in turn, and the slash-delimited tokens put emoticons into
    // text and sticker rows.
    list.push_back(message(1, "system", 4, "2024년 3월 5일 화요일"));
    list.push_back(message(2, "system", 2, "김민수님이 입장했습니다."));
    list.push_back(message(3, "minsu.kim", 1, "안녕하세요 /ㅋㅋ/ 오늘 회의는 세 시에 시작합니다."));
    list.push_back(message(4, "jiwoo.han", 1, "네, 알겠습니다 /헐/"));
    list.push_back(message(5, "minsu.kim", 6, "/윈숭/"));
    list.push_back(message(6, "jiwoo.han", 6, "/ani_ㅋㅋ/"));
    list.push_back(pictureMessage(7, "minsu.kim", 300, 200));
    list.push_back(pictureMessage(8, "jiwoo.han", 60, 30));
    list.push_back(message(9, "minsu.kim", 3, "report.pdf"));
    list.push_back(message(10, "jiwoo.han", 3, "design.png"));
    list.push_back(message(11, "minsu.kim", 1, "마지막 메시지"));
    answer("tinyUserInfoList", {{"users", Json::array()}});
    answer("chatList", {{"chatList", list}});
    answer("readChat", {{"roomId", "R1"}, {"chatSequence", 11}});
    // Scrolling to the top puts the end of the list out of view, yet the pushed message 12 must
    // still be appended, giving 12 rows.
    vc->tableView->setContentOffset({0, 0});
    push("notiChat", message(12, "minsu.kim", 1, "새 메시지가 왔습니다"));
    EXPECT_EQ(vc->chatList.size(), 12u);
    // The banner as a message arriving out of view shows it.
    vc->showNewChatBanner(vc->chatList.back());
    harness->settle();
    // The parameter names the file, so the two runs write separate screenshots.
    const std::string name = GetParam() ? "tablet" : "phone";
    ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() / ("chatroom_rows_" + name + ".png")));
}

// Runs the suite with false (phone) and true (tablet).
INSTANTIATE_TEST_SUITE_P(Sizes, ChatScreensTest, ::testing::Bool());

}  // namespace
