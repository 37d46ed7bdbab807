/*
 * Renders the message box screens into PNG files, once with a phone and once with a tablet
 * interface idiom, for a person to look at. Each test builds one screen, answers its requests
 * through the fixture's channel, and then calls write. write lays out the harness, snapshots it,
 * and names the file after the screen and the device. SetUp pins the time zone after the base
 * setup, and TearDown clears it before the base teardown, so shown times do not depend on the
 * machine and no zone leaks into other tests.
 */
#include "messagebox/MessageDetailViewController.h"
#include "messagebox/ReceiversViewController.h"
#include "platform/foundation/TimeZone.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace msgboxtest {
namespace {

// The screens as a person sees them, on a phone and on a tablet, written to build/<preset>/screens.
class MessageBoxPicturesTest : public MessageBoxTest,
                               public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    // GetParam is passed to the base constructor, so the harness is built for that idiom before
    // SetUp runs.
    MessageBoxPicturesTest() : MessageBoxTest(GetParam()) {}
    void SetUp() override {
        MessageBoxTest::SetUp();
        ui::TimeZone::setCurrent("Asia/Seoul");
    }
    void TearDown() override {
        ui::TimeZone::setCurrent(std::nullopt);
        MessageBoxTest::TearDown();
    }
    // ASSERT_TRUE inside this void helper only leaves write, so a failed PNG write marks the test
    // failed but the test body keeps running.
    void write(const std::string& name) {
        harness().layout();
        // The file name joins screen and device, e.g. "open_box_checked" on a pad gives
        // messagebox_open_box_checked_tablet.png.
        const std::string device = GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone";
        ASSERT_TRUE(harness().snapshot()->writePng(uitest::screensFolder() /
                                                   ("messagebox_" + name + "_" + device + ".png")));
    }
};

TEST_P(MessageBoxPicturesTest, BoxListAndAnOpenBoxWithACheckedRow) {
    showBox();
    write("box_list");
    auto files = message(12, 2, "2026-12-10 09:15:00");
    // Gives the second message a one-entry files array before the box is opened with it.
    files["files"] = Json::array({{{"name", "계획.pdf"}}});
    // The third message carries its date in the digits-only form and the others in the dashed
    // form, so both forms are drawn.
    openBox(100, {message(11, 2, "2026-12-10 11:20:00", 5, 0), files, message(13, 1, "20261209180000"),
                  message(14, 2, "2026-12-08 14:05:00", 7)});
    // Row 1 of section 0 is the message with the file; the tap point near the cell's left edge is
    // converted into window coordinates before it is tapped.
    auto cell = list().overScrollTableView->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(harness().tap(cell->convertPointTo({20, 30}, nullptr)));
    write("open_box_checked");
}

TEST_P(MessageBoxPicturesTest, UrgentDetail) {
    auto host = std::make_shared<BaseViewController>();
    harness().show(host);
    auto item = std::make_shared<RP_GetMessageListItem_R>();
    item->setMessageId(41);
    item->setMessageType(2);
    item->setMessageClass(5);
    auto detail = std::make_shared<MessageDetailViewController>();
    detail->msgItem = item;
    detail->titleBar->titleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILRECEIVEEMERMESSAGE"));
    // Presented without animation; settle then lets the detail send its readMessage request, so
    // the answer below has a request to match.
    host->present(detail, false);
    harness().settle();
    channel->answer("readMessage",
                    Json{{"msgID", 41},
                         {"sndID", "minsu.kim"},
                         {"sndNM", "김민수"},
                         {"sndPoz", "책임"},
                         {"msg", "서버 점검이 오늘 22시에 있습니다.\n작업 전 배포를 마쳐 주세요."},
                         {"date", "2026-12-10 11:20:00"},
                         {"files", Json::array({{{"name", "점검안내.pdf"}}})},
                         {"reciverTONames", "한지우, 이아라"},
                         {"reciverCCNames", "박소연"}});
    settle();
    write("urgent_detail");
}

TEST_P(MessageBoxPicturesTest, EditableReceiverList) {
    auto host = std::make_shared<BaseViewController>();
    harness().show(host);
    auto screen = std::make_shared<ReceiversViewController>();
    screen->userIds = std::vector<std::string>{"minsu.kim", "ara.lee", "soyeon.park"};
    // Only one id is mapped, to false; the other ids are not in the map.
    screen->dicTOorCC = TOorCCMap{{"ara.lee", false}};
    screen->isShowTO = true;
    screen->isEditable = true;
    screen->titleBar->titleTextView->setText(localizedMessage("TITLETEXTGROUPSENDMESSAGE"));
    host->present(screen, false);
    harness().settle();
    auto user = [](const std::string& id, const std::string& name, const std::string& position) {
        return Json{{"userId", id}, {"userName", name}, {"teamName", "플랫폼팀"}, {"position", position}};
    };
    channel->answer("tinyUserInfoList",
                    Json{{"users",
                          {user("minsu.kim", "김민수", "책임"), user("ara.lee", "이아라", "선임"),
                           user("soyeon.park", "박소연", "매니저")}}});
    settle();
    auto row = std::dynamic_pointer_cast<ReceiversViewController::TinyUserInfoView>(
        screen->overScrollTableView->cellForRowAtIndexPath({0, 2}));
    // The third row is swiped, and the half second of virtual time lets the swipe settle before
    // the snapshot.
    row->handleSwipeLeft();
    harness().advance(0.5);
    write("receivers_editable");
}

// The name generator gives the cases readable suffixes such as UrgentDetail/tablet instead of
// parameter indexes.
INSTANTIATE_TEST_SUITE_P(Devices, MessageBoxPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad),
                         [](const auto& info) {
                             return info.param == ui::UserInterfaceIdiom::pad ? "tablet" : "phone";
                         });

}  // namespace
}  // namespace msgboxtest
