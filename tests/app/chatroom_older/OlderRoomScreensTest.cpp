/*
 * Screenshots of the older chat room, taken once on a phone and once on a tablet, go to the
 * screens folder. The bool parameter picks the device, and a true value rebuilds the harness
 * before any test opens the room. Each test feeds the room its server answers, drives the input to
 * reach a state, then saves a PNG whose name records that state and the device.
 */
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using namespace olderroomtest;

class OlderRoomScreensTest : public OlderRoomTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        OlderRoomTest::SetUp();
        // For the tablet run the base setup's harness is replaced. The delegate's window, the
        // application's delegate and a fresh root controller must be attached to the new harness,
        // because the tests present the room on it.
        if (GetParam()) {
            harness = std::make_unique<ui::test::ControllerHarness>(ui::UserInterfaceIdiom::pad);
            delegate->window = harness->appWindow();
            harness->application()->setDelegate(delegate);
            root = std::make_shared<ui::ViewController>();
            harness->show(root);
        }
    }
    void save(const std::string& what) {
        // For example, save("room") on the tablet run writes chatroom_older_room_tablet.png.
        const std::string name = std::string("chatroom_older_") + what + (GetParam() ? "_tablet" : "_phone");
        ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
    }
};

TEST_P(OlderRoomScreensTest, RoomWithTheLinePendingAndFailedRows) {
    open(12, 6);
    answer("roomInfo", roomJson(9));
    answer("tinyUserInfoList", {{"users", Json::array()}});
    // The picture row's thumbnail is a 240×160 PNG of one colour. It is compressed, then
    // base64-encoded, under the key spelled as it stands.
    auto png = ui::ImageCodec::encodePng(*ui::Image::filled(ui::Color::fromRGB255(90, 140, 200), {240, 160}));
    Json pictureMessage = message(9, "minsu.kim", 5);
    pictureMessage["chatContent"] = {
        {"fileName", "a.jpg"},
        {"uniqueFileName", "u"},
        {"isMobile", true},
        {"thumbnaill", ui::Base64::encode(*CommonFunc::compressData(std::string(png->begin(), png->end())))}};
    Json list = Json::array();
    list.push_back(message(3, "system", 4, "2024년 3월 5일 화요일"));
    list.push_back(message(4, "system", 2, "김민수님이 입장했습니다."));
    list.push_back(message(5, "minsu.kim", 1, "안녕하세요 /ㅋㅋ/ 오늘 회의는 세 시에 시작합니다."));
    list.push_back(message(6, "jiwoo.han", 1, "네, 알겠습니다 /헐/"));
    list.push_back(message(7, "minsu.kim", 1, "자료는 https://intra.example.com/q3 에 있습니다."));
    list.push_back(message(8, "minsu.kim", 3, "3분기 보고서.pdf"));
    list.push_back(pictureMessage);
    list.push_back(message(10, "jiwoo.han", 1, "확인했습니다. 회의 때 뵙겠습니다."));
    answer("chatList", {{"chatList", list}});
    typeText("보내지 못한 메시지");
    harness->tap(vc->inputBar->sendButton);
    harness->advance(1);
    // The first typed message is answered with the error code "sve1", so its row stays as a failed
    // one. The alert is then dismissed with OK.
    answerSend(*sends()[0], Json::object(), "sve1");
    harness->tapAlertAction(localizedMessage("COMMON_OK"));
    typeText("보내는 중인 메시지");
    harness->tap(vc->inputBar->sendButton);
    // The second message goes out after the send delay but gets no answer. It is still the last
    // row and still carries the pending sequence when the screen is saved.
    harness->advance(1.2);
    harness->settle();
    ASSERT_EQ(lastMessage()->chatSequence(), Room::pendingSequence);
    save("room");
}

TEST_P(OlderRoomScreensTest, Keypad) {
    openLoaded(20, 20, 1, 20);
    harness->tap(vc->inputBar->imotiButton);
    harness->advance(0.5);
    vc->inputBar->inputEditText->setImotiText("좋아요 /ㅋㅋ/");
    vc->updateInputState();
    harness->settle();
    ASSERT_FALSE(vc->imotiPad->isHidden());
    save("keypad");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OlderRoomScreensTest, ::testing::Bool());

}  // namespace
