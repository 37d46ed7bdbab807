#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"

namespace composetest {
namespace {

// The composers as a person sees them, on a phone and on a tablet, written to build/<preset>/screens.
class ComposePicturesTest : public ComposeTest, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    ComposePicturesTest() : ComposeTest(GetParam()) {}
    void write(const std::string& name) {
        harness().layout();
        const std::string device = GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone";
        ASSERT_TRUE(harness().snapshot()->writePng(uitest::screensFolder() /
                                                   ("messagebox_" + name + "_" + device + ".png")));
    }
};

TEST_P(ComposePicturesTest, ReplyWithAPicture) {
    auto screen = open([](RecordingComposer& s) {
        s.__users = entity::ModelList<RP_DptUser_R>{member("minsu.kim", "김민수", 1, "책임")};
        s.__ccUsers = entity::ModelList<RP_DptUser_R>{member("u3", "박서연", 1)};
        s.__ccGroups = entity::ModelList<RP_DptGrp_R>{group(9, "개발팀")};
        s.originMsgID = 41;
        s.originMsg = "보낸 사람: 김민수 [개발팀] 책임\n서버 점검이 오늘 22시에 있습니다.";
    });
    type("확인했습니다.");
    takePicture();
    ASSERT_TRUE(harness().tap(screen->titleBar->emergencyButton));
    write("composer_reply");
}

TEST_P(ComposePicturesTest, ShortMessageComposer) {
    host = std::make_shared<BaseViewController>();
    harness().show(host);
    auto screen = std::make_shared<SendIPTMsgViewController>();
    auto kim = member("minsu.kim", "김민수", 1, "책임");
    kim->setTel1(std::string("1001"));
    screen->setReceivers({kim, member("u2", "이하은", 1)});
    host->present(screen, false);
    harness().settle();
    harness().finishTransitions();
    ASSERT_TRUE(harness().type("회의실이 3층으로 바뀌었습니다."));
    write("short_message_composer");
}

INSTANTIATE_TEST_SUITE_P(Devices, ComposePicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace composetest
