/*
 * Tests the drawer menu's profile block in the older screens. The ProfileButton tests check three
 * things: descriptors without a usable photo keep the bundled placeholder and start nothing, each
 * photo request raises nIndex, and only the answer keyed to the latest index changes the image.
 * The last test opens the communication hub's menu twice, checks the block's texts and size, and
 * taps through to the own profile. It also takes phone and tablet pictures. Images are compared as
 * PNG bytes, not as objects.
 */
#include "core/AppFunc.h"
#include "core/MenuProfileLayout.h"
#include "core/ScreenFactory.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "organisation/CommunicationViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/render/Image.h"
#include "profile/HotlistLinkCell.h"
#include "profile/MyProfileViewController.h"
#include "profile_older/OlderProfileTest.h"

namespace olderprofile {
namespace {

class MenuProfileTest : public OlderProfileTest {
  protected:
    // Returns the PNG bytes of the normal-state image, or nullopt when there is none, so EXPECT_EQ
    // compares picture content.
    static std::optional<std::vector<std::uint8_t>> shown(const ProfileButton& button) {
        auto image = button.image(ui::ControlState::normal);
        return image ? image->pngData() : std::nullopt;
    }
    static std::optional<std::vector<std::uint8_t>> placeholder() {
        return AppFunc::loadBundleImage(ProfileButton::placeholderFile)->pngData();
    }
    // responseTcpData takes its body as a string, so the PNG bytes are copied into one; value()
    // throws if the image yields no PNG data.
    static std::string png(const std::shared_ptr<ui::Image>& image) {
        const auto bytes = image->pngData().value();
        return {bytes.begin(), bytes.end()};
    }
};

// The drawer's office-application row reads in Korean as the newer screens' link to it.
TEST_F(MenuProfileTest, OfficeApplicationRowInKoreanReadsAsTheHotlistLink) {
    // Both views are built under Korean and the texts are read after the reset, so the test
    // expects each view to take its caption when it is constructed.
    ui::Locale::setCurrent("ko_KR");
    const auto row = std::make_shared<MenuBaseViewController::TrelmoLayout>();
    const auto link = std::make_shared<HotlistLinkCell>();
    ui::Locale::setCurrent(std::nullopt);
    EXPECT_EQ(row->captionTextView->text(), link->trelmoButton->titleLabel()->text());
}

TEST_F(MenuProfileTest, DescriptorsWithoutAPhotoShowThePlaceholderAndAskNothing) {
    // The cases are no descriptor, a placeholder thumbnail name, a descriptor with only two
    // fields, and one whose size field is not a number.
    for (const std::optional<std::string>& descriptor :
         {std::optional<std::string>(), std::optional<std::string>("Thumbnail_photo-none.png,0,20200101"),
          std::optional<std::string>("jiwoo.han.jpg,100"),
          std::optional<std::string>("jiwoo.han.jpg,12kB,20200101")}) {
        SCOPED_TRACE(descriptor.value_or("(none)"));
        auto button = std::make_shared<ProfileButton>();
        button->setProfileImage(descriptor);
        EXPECT_EQ(shown(*button), placeholder());
        // An nIndex of 0 means no request number was taken, and FDM not running means nothing was
        // started.
        EXPECT_EQ(button->nIndex, 0);
        EXPECT_FALSE(button->FDM->isRunning());
    }
}

TEST_F(MenuProfileTest, OnlyTheLatestRequestsAnswerIsShown) {
    auto button = std::make_shared<ProfileButton>();
    button->setProfileImage("a.jpg,10,20200101");
    button->setProfileImage("b.jpg,10,20200101");
    // Each call with a full descriptor takes the next number, so two calls give 2, and the answers
    // are matched by that number.
    EXPECT_EQ(button->nIndex, 2);
    const std::string photo = png(ui::Image::filled(ui::Color::fromRGB255(10, 200, 30), {8, 8}));
    // The first request's late answer is dropped.
    button->responseTcpData(0, 0, "svok", photo, false, std::nullopt, RequestKey(std::int64_t{1}));
    EXPECT_EQ(shown(*button), placeholder());
    // Key 2 matches the latest request, so this answer replaces the placeholder.
    button->responseTcpData(0, 0, "svok", photo, false, std::nullopt, RequestKey(std::int64_t{2}));
    EXPECT_NE(shown(*button), placeholder());
    // A successful answer also sets the highlighted-state image.
    EXPECT_TRUE(button->image(ui::ControlState::highlighted));

    // Even with the current key, an error code ("sve0") or a body that is not an image brings the
    // placeholder back.
    for (const auto& [code, data] :
         std::vector<std::pair<std::string, std::string>>{{"sve0", photo}, {"svok", "not a picture"}}) {
        SCOPED_TRACE(code + " " + data.substr(0, 8));
        button->responseTcpData(0, 0, code, data, false, std::nullopt, RequestKey(std::int64_t{2}));
        EXPECT_EQ(shown(*button), placeholder());
    }
}

TEST_F(MenuProfileTest, OpeningTheMenuAsksForThePhotoEachTimeAndATapOpensTheOwnProfile) {
    // registerFactory changes the shared factory, and the copy is restored at the end so later
    // tests see the original.
    ScreenFactory saved = ScreenFactory::shared();
    MyProfileViewController::registerFactory();
    delegate->loginManager->loginData()->setPicturePath(std::string("jiwoo.han.jpg,1200,20200101"));
    const std::string marker = text("REPLACEMENTFORGROUP");
    // The marker follows each group name; the expectation below has every marker removed and the
    // spaces kept.
    delegate->loginManager->loginData()->setFullGroupPath("카브로" + marker + " 플랫폼" + marker);
    // A silent re-sign-in is possible: the hub brings up no sign-in screen of its own.
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    auto hub = std::make_shared<CommunicationViewController>();
    present(root, hub);
    hub->openMenu(false);
    app->harness.settle();
    auto& block = *hub->profileLayout;
    // The first open takes request number 1.
    EXPECT_EQ(block.profileButton->nIndex, 1);
    EXPECT_EQ(block.deptNameTextView->text(), "카브로 플랫폼");
    EXPECT_EQ(block.userNameTextView->text(), delegate->loginManager->getUserName());
    EXPECT_EQ(block.frame().size, (ui::Size{260, 156}));
    picture("older_menu_open_phone");
    hub->closeMenu();
    // Half a second lets the close finish before the menu is opened again.
    app->harness.advance(0.5);
    hub->openMenu(false);
    app->harness.settle();
    // A second open asks again and takes number 2.
    EXPECT_EQ(block.profileButton->nIndex, 2);

    tapIn(block.userNameTextView);
    settleRequests();
    EXPECT_TRUE(std::dynamic_pointer_cast<MyProfileViewController>(hub->presentedViewController()));
    ScreenFactory::shared() = saved;

    restartAsTablet();
    // The pin flag is set again for the tablet session that restartAsTablet starts.
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    auto tabletHub = std::make_shared<CommunicationViewController>();
    present(root, tabletHub);
    tabletHub->openMenu(false);
    app->harness.settle();
    picture("older_menu_open_tablet");
}

}  // namespace
}  // namespace olderprofile
