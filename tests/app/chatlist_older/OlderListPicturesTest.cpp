// Pictures of the chat-room page with checks, the room's side panel, the chat-log page and the
// viewer, phone and tablet, for a person to look at.

#include <gtest/gtest.h>

#include "OlderListFixture.h"
#include "chatlist/older/ChatLogListLayout.h"
#include "chatlist/older/ChatLogViewController.h"
#include "chatlist/older/ChatRoomSetupLayout.h"
#include "chatroom/older/ChatRoomTitleBar.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "messagebox/UnifiedBoxViewController.h"

namespace olderlisttest {
namespace {

// The suite runs once for each idiom listed in INSTANTIATE_TEST_SUITE_P, phone and pad. Each
// picture name ends with the suffix from size(), so the two runs write separate files.
class OlderListPicturesTest : public OlderListTest,
                              public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    // startWith takes the idiom before any page is shown, so every page below is laid out for that
    // idiom.
    void SetUp() override { startWith(GetParam()); }
    std::string size() const { return GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone"; }
    // Lets three seconds of harness time pass and settles layout before the snapshot, then writes
    // chatlist_older_<name>_<phone or tablet>.png into the screens folder. A failed write fails
    // the test.
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("chatlist_older_" + name + "_" + size() + ".png")));
    }
};

TEST_P(OlderListPicturesTest, RoomPageWithChecksAndTheSidePanel) {
    showRoomPage();
    checkRoom("개발 일정");
    checkRoom("프로젝트 06");
    write("room_page_checks");
    // The checks are cleared before a room is opened, so the checked rows of the first picture do
    // not appear in the second.
    page->clearChecks();
    tapRoom("프로젝트 07", 200);
    app->harness.finishTransitions();
    auto room = std::dynamic_pointer_cast<ChatRoomViewController>(navigation->presentedViewController());
    ASSERT_TRUE(room);
    // The setup button is tapped only once the room has both its room info and its chatter list.
    // pumpUntil gives false if they never come, which stops the test here.
    ASSERT_TRUE(pumpUntil([&] { return room->roomInfo && room->chatterInfoList; }));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(app->harness.tap(room->titleBar->setupButton));
    // Half a second of harness time passes before the side panel layout is checked and pictured.
    app->harness.advance(0.5);
    ASSERT_TRUE(room->chatRoomSetupLayout);
    write("side_panel");
}

TEST_P(OlderListPicturesTest, ChatLogPageAndViewer) {
    auto box = std::make_shared<UnifiedBoxViewController>();
    navigation = std::make_shared<ui::NavigationController>(box);
    navigation->setNavigationBarHidden(true);
    app->harness.show(navigation);
    app->harness.settle();
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(app->harness.tap(box->tabBar->button2));
    app->harness.advance(0.5);
    ASSERT_TRUE(waitForAnswer());
    // The log list needs at least three entries. The second one is checked through its model, then
    // the table is reloaded and the selection count updated, so both the check and the count show
    // in the log_list picture.
    auto logs = box->chatLogListLayout;
    ASSERT_TRUE(logs->dataList && logs->dataList->size() >= 3);
    ChatLogListLayout::logAt(*logs->dataList, 1)->setIsCheck(true);
    logs->overScrollTableView->reloadData();
    logs->updateSelectionCount();
    write("log_list");
    logs->clearChecks();
    // Every log whose room id is L01 is opened. If none matches, nothing is presented, the cast
    // below gives null and the test stops there.
    for (std::size_t i = 0; i < logs->dataList->size(); ++i)
        if (ChatLogListLayout::logAt(*logs->dataList, i)->roomId() == "L01")
            logs->openChatLog(ChatLogListLayout::logAt(*logs->dataList, i));
    app->harness.finishTransitions();
    auto viewer = std::dynamic_pointer_cast<ChatLogViewController>(navigation->presentedViewController());
    ASSERT_TRUE(viewer);
    // The viewer is pictured only after its chatter info has arrived.
    ASSERT_TRUE(pumpUntil([&] { return viewer->chatterInfoList.has_value(); }));
    write("log_viewer");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OlderListPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace olderlisttest
