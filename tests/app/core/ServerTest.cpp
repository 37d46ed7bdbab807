/*
 * Tests the process-wide server configuration. It checks the server type and flags built into this
 * test build and how host and port lists per type are resolved. A list comes from built-in
 * defaults, from an Info.strings file in the bundle, or from environment variables, which override
 * the other two. It also checks where the trust anchor file is looked up. Tests that set
 * environment variables unset them before ending, so the next test sees the defaults again.
 */
#include "core/_Server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/AppDelegate.h"
#include "core/_App.h"
#include "core/_User.h"
#include "core/_Utils.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

using coretest::CoreTest;

class ServerTest : public CoreTest {};

TEST_F(ServerTest, CompiledInConfigurationIsLiveTestBuildNewScreens) {
    const _Server& server = _Server::shared();
    EXPECT_EQ(server.type, ServerType::Live);
    EXPECT_TRUE(server.isTest);
    EXPECT_TRUE(server.isNew);
    // shared() returns one instance for the process, compared by address.
    EXPECT_EQ(&server, &_Server::shared());
    // Pins the enum's underlying values, so reordering the cases fails here.
    EXPECT_EQ(static_cast<int>(ServerType::Develop), 0);
    EXPECT_EQ(static_cast<int>(ServerType::Live), 1);
    EXPECT_EQ(static_cast<int>(ServerType::Asis), 2);
    EXPECT_FALSE(_App::shared().isBackground);
    EXPECT_EQ(_Utils::shared().tagLockScreen, 1000);
}

TEST_F(ServerTest, ProcessWideObjectsAndDelegateIdentifiers) {
    EXPECT_STREQ(AppDelegate::chatNotificationId, "chatting");
    EXPECT_STREQ(AppDelegate::messageNotificationId, "message");
    EXPECT_STREQ(AppDelegate::inviteRoomCategoryId, "inviteRoom");
    EXPECT_STREQ(AppDelegate::cancelActionId, "cancel");
    // No application delegate, so no login manager: no user.
    EXPECT_EQ(_User::shared().userId(), "");
    AppDelegate delegate;
    // A freshly built delegate starts with no password check count, no completion flag, no current
    // room and no background task.
    EXPECT_EQ(delegate.pwdCheck, 0);
    EXPECT_FALSE(delegate.zeveruComplete);
    EXPECT_FALSE(delegate.currentRoomId);
    EXPECT_EQ(delegate.bgTask, ui::Application::invalidBackgroundTask);
    EXPECT_FALSE(delegate.isLockScreenShown());  // no window
}

TEST_F(ServerTest, LocalDeploymentPointsEveryTypeAtTheDevelopmentServer) {
    // With no settings file and no environment, every type lists the loopback host twice, in the
    // two-entry form a host list takes.
    EXPECT_EQ(_Server::hostList(ServerType::Develop), "127.0.0.1, 127.0.0.1");
    EXPECT_EQ(_Server::hostList(ServerType::Live), "127.0.0.1, 127.0.0.1");
    EXPECT_EQ(_Server::hostList(ServerType::Asis), "127.0.0.1, 127.0.0.1");
    // The instance's port list is a single port, separate from the per-type lists checked below.
    EXPECT_EQ(_Server::shared().portList(), "9443");
}

TEST_F(ServerTest, DeploymentSettingsNameHostsAndPortsPerType) {
    // The bundle is written under the test's documents folder and switched in with useBundle, so
    // the real resources stay untouched.
    auto bundle = documents / "bundle";
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "Info.strings")
        << "\"ServerHost.Develop\" = \"dev.example.test\";\n"
           "\"ServerHost.Asis\" = \"old1.example.test, old2.example.test\";\n"
           "\"ServerTrustAnchor\" = \"anchors/ca.pem\";\n";
    useBundle(bundle);
    // A single named host fills both entries of the list; a type that names two keeps them as
    // given.
    EXPECT_EQ(_Server::hostList(ServerType::Develop), "dev.example.test, dev.example.test");
    EXPECT_EQ(_Server::hostList(ServerType::Asis), "old1.example.test, old2.example.test");
    // Unnamed: this machine, and the compiled-in ports.
    EXPECT_EQ(_Server::hostList(ServerType::Live), "127.0.0.1, 127.0.0.1");
    EXPECT_EQ(_Server::portList(ServerType::Develop), "8283, 9283");
    EXPECT_EQ(_Server::portList(ServerType::Live), "8283, 9283");
    // Ports are not set by the settings file, so they stay at the built-in values, one fewer for
    // Asis.
    EXPECT_EQ(_Server::portList(ServerType::Asis), "8283");

    ::unsetenv("KAVRO_TRUST_ANCHOR");
    EXPECT_EQ(_Server::trustAnchorFile(), (bundle / "anchors/ca.pem").string());
    ::setenv("KAVRO_TRUST_ANCHOR", "/etc/kavro/ca.pem", 1);
    // The environment variable wins over the settings file and is used as given.
    EXPECT_EQ(_Server::trustAnchorFile(), "/etc/kavro/ca.pem");
    ::unsetenv("KAVRO_TRUST_ANCHOR");
}

TEST_F(ServerTest, EnvironmentPointsEveryTypeAtAnotherServer) {
    ::setenv("KAVRO_SERVER_HOST", "10.0.0.7", 1);
    ::setenv("KAVRO_SERVER_PORT", "41234", 1);
    // The host variable replaces the host of every type and is doubled like a named host; the port
    // variable gives a single port for each type.
    for (ServerType type : {ServerType::Develop, ServerType::Live, ServerType::Asis}) {
        EXPECT_EQ(_Server::hostList(type), "10.0.0.7, 10.0.0.7");
        EXPECT_EQ(_Server::portList(type), "41234");
    }
    ::unsetenv("KAVRO_SERVER_HOST");
    ::unsetenv("KAVRO_SERVER_PORT");
    // Once the variables are unset, the built-in port list is back.
    EXPECT_EQ(_Server::shared().portList(), "9443");
}

TEST_F(ServerTest, TrustAnchorInTheHomeFolder) {
    ::unsetenv("KAVRO_TRUST_ANCHOR");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(_Server::trustAnchorFile(),
              std::string(home) + "/.local/share/kavro6/devserver/trust-anchor.pem");
}

}  // namespace
