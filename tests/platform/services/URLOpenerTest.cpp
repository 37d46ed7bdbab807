/*
 * Checks how the shared URL opener routes a target. A handler registered for the scheme is tried
 * first, then the system handler if one is set, and otherwise the open is refused. Each attempt
 * leaves one history entry with its route. The fixture resets the shared opener before and after
 * every test, because its handlers and history live for the whole process. A fake system handler
 * records what reaches the system, so a test can tell a handler route from a system route.
 */
#include "platform/services/URLOpener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/uikit/Application.h"

namespace ui {
namespace {

class URLOpenerTest : public ::testing::Test {
  protected:
    // The opener is a process-wide singleton, so it is reset at both ends; otherwise a handler or
    // history entry left by one test would change the counts in the next.
    void SetUp() override { URLOpener::shared().reset(); }
    void TearDown() override { URLOpener::shared().reset(); }

    // A system handler that only writes down what it was given.
    void fakeSystem() {
        // Returns true so the opener counts each recorded target as opened by the system.
        URLOpener::shared().setSystemHandler([this](const std::string& target) {
            systemTargets.push_back(target);
            return true;
        });
    }

    // Targets the system handler received, in the order they arrived.
    std::vector<std::string> systemTargets;
    // Absolute strings the tel handler received.
    std::vector<std::string> handled;
};

// One row of the routing table: the text to open, whether a system handler is set, and the route
// its history entry must show.
struct RouteCase {
    const char* url;
    bool systemEnabled;
    URLRoute route;
};

TEST_F(URLOpenerTest, RoutesBySchemeToHandlerThenSystemElseRefuses) {
    // Trace two rows: "sms:…" with the system on passes the declining sms handler and lands on the
    // system route; with the system off it is refused. A file URL is refused even when a system
    // handler exists, and text that does not parse is refused before any handler is asked.
    const RouteCase cases[] = {
        {"tel://01012345678", true, URLRoute::handler},  // registered handler wins over the system
        {"TEL:01012345678", false, URLRoute::handler},   // scheme names ignore case
        {"sms:01012345678", true, URLRoute::system},     // the handler declined
        {"sms:01012345678", false, URLRoute::refused},
        {"mailto:kim@example.com", true, URLRoute::system},
        {"https://example.com/a?b=c", true, URLRoute::system},
        {"http://example.com", false, URLRoute::refused},
        {"kavrooffice://login?empId=1", true, URLRoute::system},
        {"file:///etc/passwd", true, URLRoute::refused},  // local files only through openFile
        {"tel://010 1234", true, URLRoute::refused},      // not a URL
        {"/no/scheme", true, URLRoute::refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Each row starts from an empty opener and empty recorders, so the history holds exactly
        // this row's one entry.
        URLOpener::shared().reset();
        systemTargets.clear();
        handled.clear();
        URLOpener::shared().registerHandler("tel", [this](const URL& url) {
            handled.push_back(url.absoluteString());
            return true;
        });
        // A handler that answers false, showing that a refusal passes control on instead of ending
        // the open.
        URLOpener::shared().registerHandler("sms", [](const URL&) { return false; });
        if (c.systemEnabled) {
            fakeSystem();
        }

        bool opened = URLOpener::shared().openURL(std::string_view(c.url));

        // openURL answers true for both the handler and system routes, and false only when
        // refused.
        EXPECT_EQ(opened, c.route != URLRoute::refused);
        auto history = URLOpener::shared().history();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].route, c.route);
        // History keeps the target as it was given, such as "TEL:" in capitals or an unparsable
        // string, not a normalised form.
        EXPECT_EQ(history[0].target, c.url);
        EXPECT_EQ(handled.size(), c.route == URLRoute::handler ? 1u : 0u);
        EXPECT_EQ(systemTargets,
                  c.route == URLRoute::system ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
}

// canOpenURL applies the same routing as openURL, but it writes no history entry and never calls
// the system handler.
TEST_F(URLOpenerTest, CanOpenAnswersWithoutOpening) {
    URLOpener::shared().registerHandler("tel", [](const URL&) { return true; });
    EXPECT_TRUE(URLOpener::shared().canOpenURL(*URL::fromString("tel://1")));
    EXPECT_FALSE(URLOpener::shared().canOpenURL(*URL::fromString("mailto:a@b.c")));
    fakeSystem();
    EXPECT_TRUE(URLOpener::shared().canOpenURL(*URL::fromString("mailto:a@b.c")));
    EXPECT_FALSE(URLOpener::shared().canOpenURL(*URL::fromString("file:///tmp/x")));
    EXPECT_TRUE(URLOpener::shared().history().empty());
    EXPECT_TRUE(systemTargets.empty());
}

// Trace: the first openFile is refused because no system handler is set. The existing file then
// reaches the system, and the folder and the missing path are refused. That makes four history
// entries, with only the second on the system route under scheme "file".
TEST_F(URLOpenerTest, OpenFileHandsOnlyExistingRegularFilesToTheSystem) {
    // The process id keeps this folder apart from other test processes running at the same time.
    auto folder =
        std::filesystem::temp_directory_path() / ("kavro-urlopener-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = folder / "report.pdf";
    // Writes a few bytes so the path names an existing regular file.
    std::ofstream(file) << "%PDF";

    EXPECT_FALSE(URLOpener::shared().openFile(file));  // no system handler
    fakeSystem();
    EXPECT_TRUE(URLOpener::shared().openFile(file));
    EXPECT_FALSE(URLOpener::shared().openFile(folder));
    EXPECT_FALSE(URLOpener::shared().openFile(folder / "missing.pdf"));

    EXPECT_EQ(systemTargets, std::vector<std::string>{file.string()});
    auto history = URLOpener::shared().history();
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0].route, URLRoute::refused);
    EXPECT_EQ(history[1].route, URLRoute::system);
    EXPECT_EQ(history[1].scheme, "file");
    std::filesystem::remove_all(folder);
}

// After installInto, the Application's own tel handler still answers first. mailto, which it has
// no handler for, goes through the opener to the fake system.
TEST_F(URLOpenerTest, TheApplicationOpensThroughItWhenNoSchemeHandlerOfItsOwnTakesTheURL) {
    fakeSystem();
    auto application = std::make_shared<Application>();
    bool ownHandlerCalled = false;
    // The assignment inside the return both marks the call and answers true, so the application
    // keeps the tel URL for itself.
    application->registerURLHandler("tel", [&](const std::string&) { return ownHandlerCalled = true; });
    URLOpener::shared().installInto(*application);

    EXPECT_TRUE(application->canOpenURL("mailto:kim@example.com"));
    EXPECT_FALSE(application->canOpenURL("file:///etc/passwd"));
    application->openURL("tel:0212345678");
    application->openURL("mailto:kim@example.com");

    EXPECT_TRUE(ownHandlerCalled);
    EXPECT_EQ(systemTargets, std::vector<std::string>{"mailto:kim@example.com"});
}

TEST_F(URLOpenerTest, TheDesktopsHandlerRefusesWhatNoApplicationIsSetFor) {
    // No desktop names an application for a scheme of its own, so nothing can start here; a
    // launcher that only starts a program (xdg-open) would count this as opened.
    URLOpener::shared().setSystemHandler(URLOpener::desktopHandler());
    // The system handler's false answer is what turns into a refused entry and a false result.
    EXPECT_FALSE(URLOpener::shared().openURL(std::string_view("kavro-test-nobody-opens:report")));
    auto history = URLOpener::shared().history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].route, URLRoute::refused);
}

}  // namespace
}  // namespace ui
