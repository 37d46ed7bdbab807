/*
 * Tests of the position chooser that a sign-in screen shows when one person holds several posts.
 * They cover how posts become pages, that a tap on a listed post does nothing, scrolling and the
 * page dots, closing by ✕ or Escape, and choosing a post and signing in on both screen
 * generations. They also check that the saved id fills an empty id field. Each test either feeds
 * posts straight into onLoginPosition or signs in against the fixture's development server. It
 * then reads the chooser through the screen's weak positionChooser, which stays empty until the
 * chooser exists.
 */
#include "signin/LoginVC.h"
#include "signin/LoginViewController.h"
#include "signin/PositionView.h"
#include "signin/SelectPositionView.h"

#include <algorithm>
#include <cmath>

#include "core/AppFunc.h"
#include "platform/render/Image.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "tests/app/signin/SignInFixture.h"
#include "ui/layout/CustomPageControl.h"
#include "ui/layout/InsetTextField.h"

namespace {

using signintest::SignInTest;

// Builds one post record. An empty master marks a main post. A master that names another record's
// userId puts the post under that main post's page.
std::shared_ptr<RP_Login_AdditionalPosition_R> post(const std::string& userId, const std::string& master,
                                                    const std::string& name, const std::string& poz) {
    auto p = std::make_shared<RP_Login_AdditionalPosition_R>();
    p->setUserId(userId);
    p->setMasterUserId(master);
    p->setUserName(name);
    p->setPoz(poz);
    // Department and telephone are the same on every record, so the labels of every page can be
    // predicted exactly.
    p->setDeptName("개발팀");
    p->setTel("02-123-4567");
    return p;
}

// The contrast ratio of two opaque colours (1 for the same luminance, 21 for black on white).
double contrast(ui::Pixel a, ui::Pixel b) {
    // Relative luminance: each channel is linearised, then weighted, so green counts most. For
    // example, channel 128 gives c ≈ 0.502 and a linear value of about 0.216.
    auto luminance = [](ui::Pixel p) {
        auto channel = [](std::uint8_t value) {
            const double c = value / 255.0;
            // Values up to 0.03928 lie on the straight part of the curve near black; brighter
            // values follow the 2.4 power curve.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // Adding 0.05 to both keeps black from dividing by zero. Taking max over min makes the
    // argument order irrelevant and the result at least 1. Grey 128 against white gives 1.05 /
    // 0.266 ≈ 3.95.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Records the sign-in screen's delegate callbacks in the order they arrive.
class ChooserHost : public ui::ViewController, public LoginViewDelegate {
  public:
    void onLoginFinished() override { events.push_back("finished"); }
    void onChangeScreenGeneration() override { events.push_back("changeUI"); }
    std::vector<std::string> events;
};

class PositionChooserTest : public SignInTest {
  protected:
    // Makes a fresh host the window's root, then presents the older sign-in screen on it without
    // animation. loginDelegate is set before the screen is presented. settle() lets the screen
    // load and lay out before the caller looks at its views.
    std::shared_ptr<LoginViewController> presentLogin() {
        host = std::make_shared<ChooserHost>();
        app->harness.show(host);
        auto screen = std::make_shared<LoginViewController>();
        screen->loginDelegate = host;
        host->present(screen, false);
        app->harness.settle();
        return screen;
    }
    // Looks only at direct subviews and keeps them in subview order. Labels nested deeper, and
    // labels with empty text, are left out.
    std::vector<std::string> texts(const ui::View& page) {
        std::vector<std::string> out;
        for (const auto& v : page.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && !label->text().empty())
                out.push_back(label->text());
        return out;
    }
    // Replaced by every presentLogin call, and by tests that build their own host.
    std::shared_ptr<ChooserHost> host;
};

TEST_F(PositionChooserTest, PagesAreTheMainPostsWithTheirAdditionalPostsListedUnderThem) {
    auto screen = presentLogin();
    // Two main posts ("a", "b") and two posts under "a". The post "x" names a master that is none
    // of the records, and the test expects it on no page.
    screen->onLoginPosition({post("a", "", "김민수", "팀장"), post("b", "", "김민수", "부장"),
                             post("a2", "a", "김민수", "파트장"), post("x", "nobody", "김민수", "고문"),
                             post("a3", "a", "김민수", "위원")});
    app->harness.settle();
    auto chooser = screen->positionChooser.lock();
    ASSERT_TRUE(chooser);
    // One page per main post, so "x" adds none.
    ASSERT_EQ(chooser->arrPage.size(), 2U);
    const auto& first = *chooser->arrPage[0];
    EXPECT_EQ(first.LAP->userId(), "a");
    ASSERT_TRUE(first.subLAP);
    ASSERT_EQ(first.subLAP->size(), 2U);
    // The page lists department, name and post joined without a space, and telephone. Then come a
    // header label and the additional posts, in the order they were given.
    EXPECT_EQ(texts(first), (std::vector<std::string>{"개발팀", "김민수팀장", "02-123-4567", "겸직 정보",
                                                      "김민수파트장", "김민수위원"}));
    // The rows of the additional posts, in order below the header.
    std::vector<double> rowTops;
    // Only labels that start with the name and lie below y = 100 count, which keeps the main
    // post's own name label out. The rows are expected 30 points apart.
    for (const auto& v : first.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v);
            label && label->text().starts_with("김민수") && label->frame().origin.y > 100)
            rowTops.push_back(label->frame().origin.y);
    EXPECT_EQ(rowTops, (std::vector<double>{117, 147}));
    // A page with no additional posts has no list at all rather than an empty one. That leaves
    // only its three labels and no header.
    EXPECT_FALSE(chooser->arrPage[1]->subLAP);
    EXPECT_EQ(texts(*chooser->arrPage[1]).size(), 3U);

    // An additional post is shown for information: a tap on its row chooses nothing.
    auto row = app->harness.findByText("김민수파트장");
    ASSERT_TRUE(row);
    // Touches down and up at the row's centre in window coordinates, so the tap goes through
    // hit-testing as a finger's would.
    app->harness.touchUp(app->harness.touchDown(row->convertRectTo(row->bounds(), nullptr).center()));
    app->harness.settle();
    // The selection stays on the page's main post, and the row's colour shows no highlight.
    EXPECT_EQ(chooser->selectedPosition()->userId(), "a");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(row)->textColor(), ui::Color::blackColor());

    // A page scrolled more than half way counts as the next one, for the dots and the sign-in.
    const double width = chooser->pageLayout->frame().width();
    // With a page 320 wide, the offset is 192, past the 160 of half a page. Both the chooser and
    // its dots must then report page 1.
    chooser->pageLayout->setContentOffset({width * 0.6, 0});
    EXPECT_EQ(chooser->currentPage(), 1);
    EXPECT_EQ(chooser->pageDot->currentPage(), 1);

    // The ✕ removes the chooser. Since SignInDelegate notes every doLogin and doCheckLogin, an
    // empty starts list shows that no sign-in began.
    ASSERT_TRUE(app->harness.tap(chooser->closeButton));
    app->harness.settle();
    EXPECT_FALSE(chooser->superview());
    EXPECT_TRUE(delegate->starts.empty());
}

// On a desktop Escape closes the chooser as its ✕ does, and nothing signs in.
TEST_F(PositionChooserTest, EscapeClosesTheChooser) {
    // A desktop's keyboard for this test only: later sign-in tests in the process run as on a phone.
    struct HardwareKeyboard {
        // Set in the constructor and reset in the destructor, so the keyboard is detached even
        // when an ASSERT leaves the test early. TearDown checks that it is.
        HardwareKeyboard() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~HardwareKeyboard() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } keyboard;
    auto screen = presentLogin();
    screen->onLoginPosition({post("a", "", "김민수", "팀장"), post("b", "", "김민수", "부장")});
    app->harness.settle();
    auto chooser = screen->positionChooser.lock();
    ASSERT_TRUE(chooser);
    // pressKey returns whether the key was delivered; the chooser must then be gone with no
    // sign-in started.
    ASSERT_TRUE(app->harness.pressKey(ui::keyInputEscape));
    app->harness.settle();
    EXPECT_FALSE(chooser->superview());
    EXPECT_TRUE(delegate->starts.empty());
}

// The dot of the page shown stands out on the white band and from the other pages' dots.
TEST_F(PositionChooserTest, TheCurrentPageDotShowsOnTheWhiteBand) {
    auto screen = presentLogin();
    screen->onLoginPosition(
        {post("a", "", "김민수", "팀장"), post("b", "", "김민수", "부장"), post("c", "", "김민수", "위원")});
    app->harness.settle();
    auto chooser = screen->positionChooser.lock();
    ASSERT_TRUE(chooser);
    // The selected-dot image. Its size, together with the control's bounds, gives one frame per
    // dot.
    auto dotImage = AppFunc::loadBundleImage("paging_sel.png");
    ASSERT_TRUE(dotImage);
    const auto& dot = *chooser->pageDot;
    // Three main posts give three dots.
    const auto frames = dot.dotFrames(dot.bounds(), dotImage->size());
    ASSERT_EQ(frames.size(), 3U);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // Offsets of exactly page × width show each page whole, so the current page is
        // unambiguous.
        chooser->pageLayout->setContentOffset({chooser->pageLayout->frame().width() * page, 0});
        ASSERT_EQ(dot.currentPage(), page);
        // Lays out again so the page control redraws for the new page before the snapshot.
        app->harness.layout();
        const auto picture = app->harness.snapshot();
        // Converts a point in the dot control's coordinates to window coordinates, truncates it to
        // whole pixels and reads the snapshot there.
        auto at = [&](ui::Point point) {
            const auto p = dot.convertPointTo(point, nullptr);
            return picture->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // One point in from the control's left edge at mid-height is taken as the band behind the
        // dots, and it must be opaque white.
        const auto band = at({1, dot.bounds().midY()});
        EXPECT_EQ(band, (ui::Pixel{255, 255, 255, 255}));
        const auto current = at(frames[static_cast<std::size_t>(page)].center());
        // At least 3:1 against the band; for example, grey 128 on white gives about 3.95.
        EXPECT_GE(contrast(current, band), 3) << "the current dot is lost on the band";
        for (int other = 0; other < 3; ++other)
            if (other != page) {
                // At least 2:1 between the current dot and each other dot, so the selection is
                // distinguishable from the rest.
                EXPECT_GE(contrast(current, at(frames[static_cast<std::size_t>(other)].center())), 2)
                    << "page " << other << "'s dot looks like the current one";
            }
    }
    // Written after the loop, so the picture shows the last page selected.
    ASSERT_TRUE(
        app->harness.snapshot()->writePng(uitest::screensFolder() / "signin_position_dots_phone.png"));
}

// A full sign-in against the server, for an account the server answers with two main posts.
TEST_F(PositionChooserTest, AUserWithTwoPostsChoosesOneAndThenTheLock) {
    auto screen = presentLogin();
    typeInto(screen->idEditText, "minsu.kim");
    typeSecure(*screen->pwEditText, signintest::kPassword);
    ASSERT_TRUE(app->harness.tap(screen->loginButton));
    // Waits until the screen holds a chooser, which appears only after the server's answer
    // arrives.
    ASSERT_TRUE(pumpUntil([&] { return !screen->positionChooser.expired(); }));
    auto chooser = screen->positionChooser.lock();
    // Two main posts: a page each, nothing listed under them.
    ASSERT_EQ(chooser->arrPage.size(), 2U);
    EXPECT_EQ(chooser->arrPage[1]->LAP->userId(), "minsu.kim.qa");
    EXPECT_FALSE(chooser->arrPage[0]->subLAP);
    // No one still holds the loading overlay once the chooser is shown.
    EXPECT_EQ(delegate->loadingView->refCnt, 0);
    // Waits until the overlay is gone or hidden, then lets 0.3 virtual seconds pass before
    // tapping.
    waitForOverlayGone();
    ASSERT_TRUE(app->harness.tap(chooser->loginButton));
    // Checked straight after the tap with no pumping, so choosing the post happens synchronously.
    EXPECT_EQ(delegate->loginManager->selectedUserId(), "minsu.kim");
    // The action sheet that follows is the lock offer. By the time it appears, the sign-in has
    // finished and the chooser has been removed.
    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<CommonActionSheetViewController>(
                   screen->presentedViewController()) != nullptr;
    }));
    EXPECT_TRUE(delegate->loginManager->isLogined());
    EXPECT_EQ(delegate->loginManager->getUserId(), "minsu.kim");
    EXPECT_FALSE(chooser->superview());
}

// On both screens the main post of the page shown is the one signed in: the first as offered, the
// second once a person swipes to its page.
TEST_F(PositionChooserTest, OnBothScreensTheMainPostShownIsTheOneSignedIn) {
    // newer picks LoginVC over LoginViewController. swipe moves to the second page before signing
    // in, and signedInAs is the id expected afterwards.
    struct Case {
        bool newer;
        bool swipe;
        const char* signedInAs;
    };
    for (const Case& c : {Case{true, true, "minsu.kim.qa"}, Case{true, false, "minsu.kim"},
                          Case{false, true, "minsu.kim.qa"}}) {
        SCOPED_TRACE(std::string(c.newer ? "newer " : "older ") + c.signedInAs);
        host = std::make_shared<ChooserHost>();
        app->harness.show(host);
        std::weak_ptr<SelectPositionView> chooserRef;
        std::shared_ptr<ui::ViewController> screen;
        if (c.newer) {
            auto newer = std::make_shared<LoginVC>();
            newer->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
            host->present(newer, false);
            app->harness.settle();
            newer->id->setText("");  // the id of the case before is offered
            typeInto(newer->id, "minsu.kim");
            // false leaves the keypad open; the login button is tapped with it still showing.
            typeSecure(*newer->pw, signintest::kPassword, false);
            ASSERT_TRUE(app->harness.tap(newer->loginButton));
            ASSERT_TRUE(pumpUntil([&] { return !newer->positionChooser.expired(); }));
            chooserRef = newer->positionChooser;
            screen = newer;
        } else {
            auto older = std::make_shared<LoginViewController>();
            host->present(older, false);
            app->harness.settle();
            older->idEditText->setText("");
            typeInto(older->idEditText, "minsu.kim");
            typeSecure(*older->pwEditText, signintest::kPassword);
            ASSERT_TRUE(app->harness.tap(older->loginButton));
            ASSERT_TRUE(pumpUntil([&] { return !older->positionChooser.expired(); }));
            chooserRef = older->positionChooser;
            screen = older;
        }
        waitForOverlayGone();
        auto chooser = chooserRef.lock();
        ASSERT_TRUE(chooser);
        ASSERT_EQ(chooser->arrPage.size(), 2U);
        // Until a swipe, the selection is the first page's main post.
        EXPECT_EQ(chooser->selectedPosition()->userId(), "minsu.kim") << "the first page until a swipe";
        if (c.swipe) {
            // A person's swipe to the left across the page view.
            const auto area = chooser->pageLayout->convertRectTo(chooser->pageLayout->bounds(), nullptr);
            // Starts 20 points in from the right edge and moves left in 20-point steps to 20
            // points from the left. With an area from 0 to 320, that is 14 moves. Each move
            // advances the virtual clock 0.01 s, so the scroll view sees a velocity.
            auto touch = app->harness.touchDown({area.maxX() - 20, area.midY()});
            for (double x = area.maxX() - 40; x >= area.minX() + 20; x -= 20) {
                app->harness.touchMove(touch, {x, area.midY()});
                app->harness.advance(0.01);
            }
            app->harness.touchUp(touch);
            // Waits for deceleration to end as well, so the page is settled and not merely passing
            // 1.
            ASSERT_TRUE(pumpUntil(
                [&] { return !chooser->pageLayout->isDecelerating() && chooser->currentPage() == 1; }));
            EXPECT_EQ(chooser->pageDot->currentPage(), 1);
            EXPECT_EQ(chooser->selectedPosition()->userId(), "minsu.kim.qa");
            if (c.newer) {
                ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                              "signin_position_second_main_phone.png"));
            }
        }
        ASSERT_TRUE(app->harness.tap(chooser->loginButton));
        ASSERT_TRUE(pumpUntil([&] { return delegate->loginManager->isLogined(); }));
        EXPECT_EQ(delegate->loginManager->getUserId(), c.signedInAs);
        EXPECT_EQ(delegate->loginManager->selectedUserId(), c.signedInAs);
        // The lock is offered next, as after any password sign-in.
        ASSERT_TRUE(pumpUntil([&] { return screen->presentedViewController() != nullptr; }));
        // Disconnects, signs out and dismisses the screen, so the next case starts signed out with
        // a fresh host.
        CommHandler::disconnectTcp();
        delegate->loginManager->logout();
        host->dismiss(false);
        app->harness.settle();
    }
}

// The id of the last sign-in fills an empty id field of every sign-in screen; typed text stays.
TEST_F(PositionChooserTest, TheSavedIdFillsAnEmptyIdField) {
    // Saved before any screen exists, so each screen finds it as it loads.
    CommonFunc::saveUserId("minsu.kim");
    host = std::make_shared<ChooserHost>();
    app->harness.show(host);
    auto newer = std::make_shared<LoginVC>();
    host->present(newer, false);
    app->harness.settle();
    EXPECT_EQ(newer->id->text(), "minsu.kim");
    host->dismiss(false);
    app->harness.settle();

    auto older = presentLogin();
    EXPECT_EQ(older->idEditText->text(), "minsu.kim");
    host->dismiss(false);
    app->harness.settle();

    auto typed = std::make_shared<LoginViewController>();
    // Loads the view first so the id field exists and can hold typed text before presentation; the
    // saved id must not replace it.
    typed->loadViewIfNeeded();
    typed->idEditText->setText("yuna.jung");
    host->present(typed, false);
    app->harness.settle();
    EXPECT_EQ(typed->idEditText->text(), "yuna.jung");
}

}  // namespace
