/*
 * Renders the composers and the short-message list and detail in realistic states and writes each
 * one as a PNG snapshot. Every test runs once for the phone idiom and once for the pad idiom. Each
 * test builds its screen by presenting it, typing, picking the camera shot or answering canned
 * requests, and then calls `write`. `write` lays the harness out again and names the file after
 * the scene and the device.
 */
#include "messagebox/compose/SendMessageViewController2.h"
#include "messagebox/shortmessage/IPTMsgDetailViewController.h"
#include "messagebox/shortmessage/IPTMsgListLayout.h"
#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "platform/foundation/TimeZone.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"

namespace composetest {
namespace {

// The composers as a person sees them, on a phone and on a tablet, written to build/<preset>/screens.
class ComposePicturesTest : public ComposeTest, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    // The idiom goes to the base fixture's constructor, so the harness lays out the whole screen
    // as a phone or as a tablet.
    ComposePicturesTest() : ComposeTest(GetParam()) {}
    // Only the pad idiom maps to "tablet" and every other idiom maps to "phone". For example,
    // "composer_reply" on a pad is saved as messagebox_composer_reply_tablet.png.
    void write(const std::string& name) {
        harness().layout();
        const std::string device = GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone";
        ASSERT_TRUE(harness().snapshot()->writePng(uitest::screensFolder() /
                                                   ("messagebox_" + name + "_" + device + ".png")));
    }
};

TEST_P(ComposePicturesTest, ReplyWithAPicture) {
    // The prepared composer has one TO user with a position, one CC user and one CC group. An
    // origin id and text make it a reply that shows a quote.
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("minsu.kim", "김민수", 1, "책임")};
        s.__ccUsers = entity::ModelList<RP_DptUser_R>{member("u3", "박서연", 1)};
        s.__ccGroups = entity::ModelList<RP_DptGrp_R>{group(9, "개발팀")};
        s.originMsgID = 41;
        s.originMsg = "보낸 사람: 김민수 [개발팀] 책임\n서버 점검이 오늘 22시에 있습니다.";
    });
    type("확인했습니다.");
    takePicture();
    // The emergency button is tapped before the snapshot, so the picture shows the button in its
    // tapped state.
    ASSERT_TRUE(harness().tap(screen->titleBar->emergencyButton));
    write("composer_reply");
}

TEST_P(ComposePicturesTest, ShortMessageComposer) {
    // The short-message composer is built and presented here directly, because `open` only creates
    // a `RecordingComposer`.
    host = std::make_shared<BaseViewController>();
    harness().show(host);
    auto screen = std::make_shared<SendIPTMsgViewController>();
    auto kim = member("minsu.kim", "김민수", 1, "책임");
    // Only the first receiver is given a telephone number, so the snapshot shows one receiver with
    // a number and one without.
    kim->setTel1(std::string("1001"));
    screen->setReceivers({kim, member("u2", "이하은", 1)});
    host->present(screen, false);
    harness().settle();
    harness().finishTransitions();
    ASSERT_TRUE(harness().type("회의실이 3층으로 바뀌었습니다."));
    write("short_message_composer");
}

TEST_P(ComposePicturesTest, ShortMessageListAndDetail) {
    // A fixed time zone makes the listed times render the same on every machine. It is cleared
    // again at the end of the test.
    ui::TimeZone::setCurrent("Asia/Seoul");
    showBox();
    auto shortList = std::make_shared<IPTMsgListLayout>();
    const auto size = box->view()->bounds().size;
    // The list fills the box view below `pageTop`, so it sits where a page of the box would.
    shortList->setFrame(
        {0, UnifiedBoxViewController::pageTop, size.width, size.height - UnifiedBoxViewController::pageTop});
    shortList->parentVC = box;
    box->view()->addSubview(shortList);
    shortList->setDurationOption(2);
    // The query sends an IPTMsgList request that stays pending until the canned answer below.
    shortList->queryData();
    const char* texts[] = {"회의실 변경: 3층 소회의실", "확인했습니다",  "오늘 점심 같이 하실래요?",
                           "택배가 1층에 도착했습니다", "10분 늦습니다", "내일 출장 일정 공유드립니다"};
    std::vector<Json> rows;
    // Row i gets id 100 − i and type 1 when i % 3 == 1, otherwise type 2. Its day is 20 − i and
    // its time is 09:3i. For example, i = 4 gives id 96, type 1, day 16 at 09:34.
    for (int i = 0; i < 6; ++i) {
        auto item =
            msgboxtest::message(100 - i, i % 3 == 1 ? 1 : 2,
                                "2026-12-" + std::to_string(20 - i) + " 09:3" + std::to_string(i) + ":00", 4);
        item["title"] = texts[i];
        rows.push_back(item);
    }
    channel->answer("IPTMsgList", msgboxtest::page(rows));
    settle();
    harness().layout();
    // The row is tapped at (30, 30) inside the cell, converted to window coordinates because the
    // harness taps in window space.
    auto cell = shortList->overScrollTableView->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(harness().tap(cell->convertPointTo({30, 30}, nullptr)));
    write("short_message_list");

    // The first row is tapped further right, at x = 200, and the detail that opens asks for user
    // info, which is answered with two users, one of them `me`.
    cell = shortList->overScrollTableView->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(harness().tap(cell->convertPointTo({200, 30}, nullptr)));
    harness().finishTransitions();
    ASSERT_TRUE(channel->answer("tinyUserInfoList",
                                Json{{"users", Json::array({{{"userId", "minsu.kim"}, {"userName", "김민수"}},
                                                            {{"userId", me}, {"userName", "한지우"}}})}}));
    settle();
    write("short_message_detail");
    // The box is dismissed, the list removed and the time zone cleared so that no state carries
    // into the next parameterized run.
    box->dismiss(false);
    harness().finishTransitions();
    shortList->removeFromSuperview();
    ui::TimeZone::setCurrent(std::nullopt);
}

TEST_P(ComposePicturesTest, SecondComposer) {
    host = std::make_shared<BaseViewController>();
    harness().show(host);
    // The second composer is presented directly with three TO users, and the map entry sets the
    // value false for the user "u3".
    auto second = std::make_shared<SendMessageViewController2>();
    second->__users =
        entity::ModelList<RP_DptUser_R>{member("minsu.kim", "김민수", 1, "팀장"), member("u2", "이하은", 1),
                                        member("u3", "정유나", 1, "대리")};
    second->dicTOorCC = TOorCCMap{{"u3", false}};
    host->present(second, false);
    harness().settle();
    harness().finishTransitions();
    ASSERT_TRUE(harness().type("사진 확인 부탁드립니다."));
    // The picker steps are written out here because `takePicture` only works on the fixture's
    // `composer`, not on this screen.
    ASSERT_TRUE(harness().tap(second->titleBar->addPhotoButton));
    harness().finishTransitions();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(second->presentedViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->pick(camera / "shot.png"));
    harness().finishTransitions();
    harness().settle();
    write("second_composer");
}

// The parameter list runs every `ComposePicturesTest` once as a phone and once as a tablet.
INSTANTIATE_TEST_SUITE_P(Devices, ComposePicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace composetest
