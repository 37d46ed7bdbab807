/*
 * Checks the help screen's layout arithmetic, and in a running app window its four bundled pages,
 * page control, title and back button. Also checks the launch screen's status bar and logo. The
 * static pageSize and pageAt are tested directly. The rest go through makeApp and the harness,
 * which must settle before frames are read.
 */
#include <filesystem>

#include "MainScreenFixture.h"
#include "core/HelpViewController.h"
#include "core/LaunchViewController.h"

namespace mainscreentest {
namespace {

using HelpViewControllerTest = MainScreenTest;

TEST_F(HelpViewControllerTest, PageSizeUsesTwentyForAHiddenStatusBar) {
    // The height is 568 − 50 − 20 = 498, and a status bar of 0 still subtracts 20. A status bar of
    // 47 gives 844 − 50 − 47 = 747.
    EXPECT_EQ(HelpViewController::pageSize({320, 568}, 20), (ui::Size{320, 498}));
    EXPECT_EQ(HelpViewController::pageSize({320, 568}, 0), (ui::Size{320, 498}));
    EXPECT_EQ(HelpViewController::pageSize({390, 844}, 47), (ui::Size{390, 747}));
}

TEST_F(HelpViewControllerTest, PageFromOffsetRoundsHalvesUp) {
    // The page is the offset over the width, rounded to nearest with halves going up: 470/320 ≈
    // 1.47 gives 1, 480/320 = 1.5 gives 2, 959/320 ≈ 2.997 gives 3.
    const std::vector<std::pair<double, int>> cases{{0, 0}, {470, 1}, {480, 2}, {500, 2}, {959, 3}, {960, 3}};
    for (auto [offset, page] : cases)
        EXPECT_EQ(HelpViewController::pageAt(offset, 320), page) << offset;
    // A zero width gives page 0.
    EXPECT_EQ(HelpViewController::pageAt(100, 0), 0);
}

TEST_F(HelpViewControllerTest, FourPagesSideBySideLoadedFromTheBundle) {
    makeApp();
    app->harness.appWindow()->setStatusBarHeight(20);
    auto help = std::make_shared<HelpViewController>();
    app->harness.show(help);
    app->harness.settle();
    const ui::Size window = app->harness.appWindow()->bounds().size;
    // The same 50 as in pageSize, plus the 20-point status bar set above.
    const double height = window.height - 50 - 20;
    EXPECT_EQ(help->pageLayout->contentSize(), (ui::Size{4 * window.width, height}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(help->helpViews[i]->frame(), (ui::Rect{i * window.width, 0, window.width, height}));
        auto& web = *help->helpViews[i]->webView;
        EXPECT_FALSE(web.isUserInteractionEnabled());  // links are not followed, swipes page
        ASSERT_TRUE(web.url());
        EXPECT_NE(web.url()->absoluteString().find("/assets/html/help" + std::to_string(i + 1) + ".html"),
                  std::string::npos);
        EXPECT_TRUE(web.title()) << i;
    }
    EXPECT_EQ(help->pgControl->numberOfPages(), 4);
    EXPECT_EQ(help->titleBar->titleTextView->text(), "Help");

    // 2.6 page widths rounds to page 3.
    help->pageLayout->setContentOffset({2.6 * window.width, 0});
    EXPECT_EQ(help->pgControl->currentPage(), 3);

    // The folder is created first so the PNG has somewhere to go.
    std::filesystem::create_directories(uitest::screensFolder());
    EXPECT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() / "core_help_page_phone.png"));
}

TEST_F(HelpViewControllerTest, BackButtonDismissesThePresentedHelp) {
    makeApp();
    auto host = std::make_shared<ui::ViewController>();
    app->harness.show(host);
    auto help = std::make_shared<HelpViewController>();
    host->present(help, false);
    app->harness.settle();
    ASSERT_TRUE(app->harness.tap(help->titleBar->backButton));
    app->harness.finishTransitions();
    // Once the transitions finish, the host has nothing presented.
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(HelpViewControllerTest, OlderLaunchScreenHidesTheStatusBar) {
    makeApp();
    auto launch = std::make_shared<LaunchViewController>();
    app->harness.show(launch);
    app->harness.settle();
    EXPECT_TRUE(launch->prefersStatusBarHidden());
    ASSERT_TRUE(launch->logoImage);
    EXPECT_EQ(launch->logoImage->frame().size, (ui::Size{134, 134}));
    EXPECT_EQ(launch->bottomLabel->text(), LaunchViewController::bottomLine);
}

}  // namespace
}  // namespace mainscreentest
