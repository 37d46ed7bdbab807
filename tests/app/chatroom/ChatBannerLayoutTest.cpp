#include "chatroom/ChatVC.h"
#include "platform/render/Image.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using chatroomtest::message;

class ChatBannerLayoutTest : public ChatRoomTest {
  protected:
    ui::Rect inView(const std::shared_ptr<ui::View>& v) const {
        return v->convertRectTo(v->bounds(), vc->view().get());
    }
};

// With the keyboard down and with the emoticon keypad up, the banner of a new message lies beside
// the lock and down buttons, not over them, and each stays tappable.
TEST_F(ChatBannerLayoutTest, TheNewMessageBannerLeavesTheLockAndDownButtonsFree) {
    for (bool keypad : {false, true}) {
        ChatData::shared().clear();
        openLoaded(81, 150, 81, 150);
        if (keypad) {
            vc->toggleEmoticonView();
            harness->settle();
        }
        vc->tableView->setContentOffset({0, 0});
        push("notiChat", message(151, "minsu.kim", 1, "새 메시지가 왔습니다. 아래로 내려 보세요"));
        ASSERT_FALSE(vc->notiV->isHidden());
        ASSERT_FALSE(vc->downB->isHidden());
        const auto banner = inView(vc->notiV);
        for (const auto& button : {vc->lockB, vc->downB})
            EXPECT_TRUE(banner.intersection(inView(button)).isEmpty()) << keypad;
        // The banner keeps its two lines and stays above the input bar.
        EXPECT_GE(banner.width(), 200) << keypad;
        EXPECT_LE(banner.maxY(), inView(vc->bottomView).minY()) << keypad;
        ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() /
                                                  (keypad ? "chatroom_new_message_banner_keypad_phone.png"
                                                          : "chatroom_new_message_banner_phone.png")));
        // With the keypad up, a touch above the input bar closes the keypad first.
        if (!keypad) {
            EXPECT_TRUE(harness->tap(vc->notiV));
            EXPECT_TRUE(vc->notiV->isHidden());
        }
        harness->pop(*nav);
    }
}

TEST_F(ChatBannerLayoutTest, TheLockButtonAnswersWhileTheBannerShows) {
    openLoaded(81, 150, 81, 150);
    vc->tableView->setContentOffset({0, 0});
    push("notiChat", message(151, "minsu.kim", 1, "새 메시지"));
    ASSERT_FALSE(vc->notiV->isHidden());
    ASSERT_TRUE(harness->tap(vc->lockB));
    EXPECT_TRUE(vc->lockB->isSelected());
    EXPECT_FALSE(vc->notiV->isHidden());
}

}  // namespace
