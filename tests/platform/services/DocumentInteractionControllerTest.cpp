/*
 * Checks how a file is handed to another application, either through the open-in menu or through
 * the link on an in-app page that cannot show it, with the desktop replaced by a handler that
 * records each target and answers with desktopOpens. SetUp writes a small file into a temporary
 * folder and shows a screen in a harness. Each test runs both routes in turn, checks what was
 * handed and whether an alert came up, then dismisses what was presented so the next route starts
 * from the same screen.
 */
#include "platform/services/DocumentInteractionController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WebView.h"
#include "tests/platform/services/PageLinkTap.h"
#include "tests/platform/services/PageScreen.h"
#include "tests/support/ControllerHarness.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

using test::PageScreen;

class DocumentInteractionControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared opener is reset before and after each test, so no handler from another test
        // carries over and this one, which captures the fixture, does not outlive it.
        URLOpener::shared().reset();
        // The desktop stand-in: it only writes down what it was handed.
        URLOpener::shared().setSystemHandler([this](const std::string& target) {
            handed.push_back(target);
            // desktopOpens is read when the handler is called, so a test can set it after SetUp.
            return desktopOpens;
        });
        harness.show(screen);
        // A file must exist at the path before either route is taken.
        ASSERT_TRUE(FileManager::writeAtomically(file, "PK"));
    }
    void TearDown() override { URLOpener::shared().reset(); }

    // What the person can do to open the file in another application: the list's "open in", or
    // the link of the in-app page that cannot draw it.
    void openElsewhere(bool throughPage) {
        if (!throughPage) {
            // List route: the rect and view say where the menu is anchored.
            DocumentInteractionController::interactionControllerWithURL(URL::fileURL(file.string()))
                ->presentOpenInMenuFromRect({0, 0, 320, 100}, screen->view(), true);
        } else {
            auto page = std::make_shared<PageScreen>();
            screen->present(page, true);
            // The page must finish appearing before its web view loads the file.
            harness.finishTransitions();
            page->webView->loadFileURL(URL::fileURL(file.string()));
            harness.settle();
            const auto& links = page->webView->page().links;
            // The page shown for a file it cannot draw is expected to carry exactly one link, the
            // way out to another application.
            ASSERT_EQ(links.size(), 1u);
            ASSERT_TRUE(test::tapPageLink(harness, *page->webView, links[0]));
        }
        // Both routes end by letting transitions finish, including any alert being presented,
        // before the caller inspects the harness.
        harness.finishTransitions();
    }

    testsupport::TemporaryFolder folder{"kavro-open-in"};
    fs::path file = folder.path() / "minutes.docx";
    test::ControllerHarness harness;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::vector<std::string> handed;
    bool desktopOpens = false;
};

TEST_F(DocumentInteractionControllerTest, WhereNoApplicationOpensTheFileThePersonIsTold) {
    for (bool throughPage : {false, true}) {
        SCOPED_TRACE(throughPage ? "page link" : "open in");
        handed.clear();
        openElsewhere(throughPage);
        // Either route must hand the desktop the plain file path, exactly once.
        EXPECT_EQ(handed, std::vector<std::string>{file.string()});
        EXPECT_EQ(harness.alertTexts(),
                  (std::vector<std::string>{"No application on this computer can open this file.", "OK"}));
        // Each route's alert is saved as a PNG in the build folder's screens folder, named by
        // route.
        const auto screens = testsupport::DevServerProcess::buildFolder() / "screens";
        fs::create_directories(screens);
        EXPECT_TRUE(harness.snapshot()->writePng(screens / (std::string("services_open_in_no_application_") +
                                                            (throughPage ? "page" : "list") + ".png")));
        // OK must close the alert, or the next route would start with one still showing.
        ASSERT_TRUE(harness.tapAlertAction("OK"));
        EXPECT_FALSE(harness.topAlert());
        // Dismisses whatever the route presented, so the next iteration starts from the bare
        // screen.
        screen->dismiss(false);
        harness.finishTransitions();
    }
}

TEST_F(DocumentInteractionControllerTest, AFileAnApplicationTakesOpensWithoutAWord) {
    desktopOpens = true;
    for (bool throughPage : {false, true}) {
        SCOPED_TRACE(throughPage ? "page link" : "open in");
        handed.clear();
        openElsewhere(throughPage);
        EXPECT_EQ(handed, std::vector<std::string>{file.string()});
        // When the desktop takes the file, no alert is shown.
        EXPECT_FALSE(harness.topAlert());
        screen->dismiss(false);
        harness.finishTransitions();
    }
}

}  // namespace
}  // namespace ui
