#include "signin/LoginViewController.h"
#include "signin/PositionView.h"
#include "signin/SelectPositionView.h"

#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "tests/app/signin/SignInFixture.h"
#include "ui/layout/CustomPageControl.h"
#include "ui/layout/InsetTextField.h"

namespace {

using signintest::SignInTest;

std::shared_ptr<RP_Login_AdditionalPosition_R> post(const std::string& userId, const std::string& master,
                                                    const std::string& name, const std::string& poz) {
    auto p = std::make_shared<RP_Login_AdditionalPosition_R>();
    p->setUserId(userId);
    p->setMasterUserId(master);
    p->setUserName(name);
    p->setPoz(poz);
    p->setDeptName("개발팀");
    p->setTel("02-123-4567");
    return p;
}

class ChooserHost : public ui::ViewController, public LoginViewDelegate {
  public:
    void onLoginFinished() override { events.push_back("finished"); }
    void onChangeScreenGeneration() override { events.push_back("changeUI"); }
    std::vector<std::string> events;
};

class PositionChooserTest : public SignInTest {
  protected:
    std::shared_ptr<LoginViewController> presentLogin() {
        host = std::make_shared<ChooserHost>();
        app->harness.show(host);
        auto screen = std::make_shared<LoginViewController>();
        screen->loginDelegate = host;
        host->present(screen, false);
        app->harness.settle();
        return screen;
    }
    std::vector<std::string> texts(const ui::View& page) {
        std::vector<std::string> out;
        for (const auto& v : page.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && !label->text().empty())
                out.push_back(label->text());
        return out;
    }
    std::shared_ptr<ChooserHost> host;
};

TEST_F(PositionChooserTest, PagesAreTheMainPostsWithTheirAdditionalPostsListedUnderThem) {
    auto screen = presentLogin();
    screen->onLoginPosition({post("a", "", "김민수", "팀장"), post("b", "", "김민수", "부장"),
                             post("a2", "a", "김민수", "파트장"), post("x", "nobody", "김민수", "고문"),
                             post("a3", "a", "김민수", "위원")});
    app->harness.settle();
    auto chooser = screen->positionChooser.lock();
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->arrPage.size(), 2U);
    const auto& first = *chooser->arrPage[0];
    EXPECT_EQ(first.LAP->userId(), "a");
    ASSERT_TRUE(first.subLAP);
    ASSERT_EQ(first.subLAP->size(), 2U);
    EXPECT_EQ(texts(first), (std::vector<std::string>{"개발팀", "김민수팀장", "02-123-4567", "겸직 정보",
                                                      "김민수파트장", "김민수위원"}));
    // The rows of the additional posts, in order below the header.
    std::vector<double> rowTops;
    for (const auto& v : first.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v);
            label && label->text().starts_with("김민수") && label->frame().origin.y > 100)
            rowTops.push_back(label->frame().origin.y);
    EXPECT_EQ(rowTops, (std::vector<double>{117, 147}));
    EXPECT_FALSE(chooser->arrPage[1]->subLAP);
    EXPECT_EQ(texts(*chooser->arrPage[1]).size(), 3U);

    // A page scrolled more than half way counts as the next one, for the dots and the sign-in.
    const double width = chooser->pageLayout->frame().width();
    chooser->pageLayout->setContentOffset({width * 0.6, 0});
    EXPECT_EQ(chooser->currentPage(), 1);
    EXPECT_EQ(chooser->pageDot->currentPage(), 1);

    ASSERT_TRUE(app->harness.tap(chooser->closeButton));
    app->harness.settle();
    EXPECT_FALSE(chooser->superview());
    EXPECT_TRUE(delegate->starts.empty());
}

TEST_F(PositionChooserTest, AUserWithTwoPostsChoosesOneAndThenTheLock) {
    auto screen = presentLogin();
    typeInto(screen->idEditText, "minsu.kim");
    typeSecure(*screen->pwEditText, signintest::kPassword);
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    ASSERT_TRUE(pumpUntil([&] { return !screen->positionChooser.expired(); }));
    auto chooser = screen->positionChooser.lock();
    ASSERT_EQ(chooser->arrPage.size(), 1U);
    ASSERT_TRUE(chooser->arrPage[0]->subLAP);
    EXPECT_EQ(chooser->arrPage[0]->subLAP->at(0)->userId(), "minsu.kim.qa");
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
    waitForOverlayGone();
    ASSERT_TRUE(app->harness.tap(chooser->loginButton));
    EXPECT_EQ(delegate->loginManager->selectedUserId(), "minsu.kim");
    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<CommonActionSheetViewController>(
                   screen->presentedViewController()) != nullptr;
    }));
    EXPECT_TRUE(delegate->loginManager->isLogined());
    EXPECT_EQ(delegate->loginManager->getUserId(), "minsu.kim");
    EXPECT_FALSE(chooser->superview());
}

}  // namespace
