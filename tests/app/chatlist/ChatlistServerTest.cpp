// The chat tab against the development server, run beside the tests as its own program with a seed
// made from the repository's company plus one person's many rooms.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "chatlist/ChatLoglistItemCell.h"
#include "chatlist/ChatlistVC.h"
#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/ScreenFactory.h"
#include "entity/Json.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/support/DevServerProcess.h"
#include "ui/popup/LoadingView.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using entity::Json;

// The seeded person who signs in; seed() puts this id into every added room.
constexpr char kUser[] = "jiwoo.han";
constexpr char kPassword[] = "kavro1234!";
// The number of rooms seed() adds for the user, on top of any the company seed already gives them.
constexpr int kRooms = 45;

// Records which login callback fired as a short word, so signIn() can wait until it is set and
// then require "success"; both the login and the check-login success count as success, and a
// failure keeps its code.
class SignInProbe : public LoginScreenDelegate {
  public:
    void onLoginSuccess() override { outcome = "success"; }
    void onCheckLoginSuccess() override { outcome = "success"; }
    void onLoginPosition(const entity::ModelList<RP_Login_AdditionalPosition_R>&) override {
        outcome = "position";
    }
    void onLoginFailed(const std::optional<std::string>&, const std::optional<std::string>& code) override {
        outcome = "failed " + code.value_or("");
    }
    void onLoginFailedFromChangedPwd() override { outcome = "changed"; }
    void onLoginFailedWithErrorCode(std::int32_t code) override { outcome = "error " + std::to_string(code); }
    void onLoginMaintenanceWithMsg(const std::optional<std::string>&,
                                   const std::optional<std::string>&) override {
        outcome = "maintenance";
    }
    std::string outcome;
};

// The company of the repository's seed with the signed-in person in 45 rooms of every kind: five
// favourites, unread ones, every kind of last message, two-member and unnamed rooms, and two members
// of one name and rank.
Json seed() {
    // The repository's company seed lies next to the resources folder, under tools/devserver/seed.
    std::ifstream in(coretest::repositoryResources().parent_path() / "tools" / "devserver" / "seed" /
                     "company.json");
    Json company = Json::parse(in);
    // Two members with the same name, rank, department and order, told apart only by id and
    // picture.
    for (const char* id : {"twin.one", "twin.two"}) {
        Json twin = {{"userId", id},
                     {"loginId", id},
                     {"name", "이동일"},
                     {"nameEn", "Dongil Lee"},
                     {"position", "사원"},
                     {"deptId", 22},
                     {"seq", 40},
                     {"status", 1},
                     {"picture", std::string(id) + ".jpg"}};
        company["members"].push_back(twin);
    }
    const std::vector<std::string> others = {"minsu.kim", "soyeon.kwon", "yuna.jung",
                                             "haeun.seo", "twin.one",    "twin.two"};
    // Rooms S001 to S045: the first five are favourites, every fourth room gets read 0 for the
    // user and the rest 9, every seventh (six rooms) has no name, and every third (fifteen rooms)
    // has a single other member.
    for (int i = 1; i <= kRooms; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "S%03d", i);
        Json members = Json::array();
        members.push_back({{"userId", kUser}, {"read", i % 4 == 0 ? 0 : 9}, {"favorite", i <= 5 ? 1 : 0}});
        // For i = 3 this gives one other member, others[3]; for i = 4 it gives two, others[4] and
        // others[5], as (i + k) wraps around the six ids.
        const std::size_t extra = i % 3 == 0 ? 1 : 2;  // every third room one-to-one
        for (std::size_t k = 0; k < extra; ++k)
            members.push_back(
                {{"userId", others[(static_cast<std::size_t>(i) + k) % others.size()]}, {"read", 1}});
        Json messages = Json::array();
        const int types[] = {1, 3, 5, 6, 7};
        char time[32];
        // Day 1 + i/24, hour i%24 and minute i%60, so later rooms come later; i = 30 gives day 2
        // at 06:30.
        std::snprintf(time, sizeof time, "2025-04-%02d %02d:%02d:00", 1 + i / 24, i % 24, i % 60);
        // Both messages come from the room's first other member with the same time; the second is
        // the last message, and its type cycles through the five in types by i%5.
        messages.push_back({{"chatterId", members[1]["userId"]}, {"time", time}, {"content", "첫 메시지"}});
        messages.push_back({{"chatterId", members[1]["userId"]},
                            {"time", time},
                            {"type", types[i % 5]},
                            {"content", std::string("마지막 ") + id}});
        company["chatRooms"].push_back({{"roomId", id},
                                        {"name", i % 7 == 0 ? "" : std::string("방 ") + id},
                                        {"created", "2025-03-01 09:00:00"},
                                        {"members", members},
                                        {"messages", messages}});
    }
    return company;
}

// One development server serves the whole suite: it is started once with the seed and stopped
// after the last test, while each test builds its own app, signs in over TCP and tears it all
// down.
class ChatlistServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A failed start makes port() 0, so every test then fails at the first line of SetUp.
        ASSERT_TRUE(server().start({.name = "chatlist-test", .seed = seed().dump()})) << server().error();
    }
    static void TearDownTestSuite() { server().stop(); }
    // Function-local static, so the static suite hooks and every test share one server process.
    static testsupport::DevServerProcess& server() {
        static testsupport::DevServerProcess value;
        return value;
    }
    static fs::path root() { return server().root(); }
    static int port() { return server().port(); }
    static std::string trustAnchor() { return server().trustAnchor(); }

    // The order matters: the documents folder, bundle and image roots must be set before the app
    // and its managers exist, the TCP target and trust anchor before signIn() dials, and the
    // screen factory registered before the tab is built.
    void SetUp() override {
        ASSERT_GT(port(), 0);
        scratch = std::make_unique<testsupport::TemporaryFolder>("kavro-documents");
        documents = scratch->make("documents");
        ui::FileManager::setDocumentsDirectory(documents);
        ui::Bundle::main().setBundlePath(coretest::repositoryResources());
        ui::Image::setBundleRoot(coretest::repositoryResources());
        CommonFunc::initCommon("com.example.kavro6");
        app = std::make_unique<uitest::AppFixture>(ui::UserInterfaceIdiom::phone);
        delegate = std::make_shared<AppDelegate>();
        delegate->window = app->harness.appWindow();
        delegate->loadingView = std::make_shared<LoadingView>();
        delegate->loginManager = std::make_shared<LoginManager>();
        delegate->dataManager = std::make_shared<DataManager>();
        app->harness.application()->setDelegate(delegate);
        app->delegate = delegate;
        CommHandler::initTcp("127.0.0.1", std::to_string(port()), "1");
        CommHandler::setTrustAnchorFile(trustAnchor());
        CommHandler::setLoginManager(delegate->loginManager);
        ChatlistVC::registerFactory();
        // An assertion failing inside signIn() marks a fatal failure, and gtest then skips the
        // test body.
        signIn();
    }
    // The tab and navigation go first, then the connection, waiting up to two seconds for it to
    // close without failing on a timeout; the global paths are cleared last so the next test
    // starts from nothing.
    void TearDown() override {
        tab.reset();
        nav.reset();
        CommHandler::disconnectTcp();
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        // Resets the shared factory to a new default one, dropping what registerFactory() added.
        ScreenFactory::shared() = ScreenFactory();
        app->harness.application()->setDelegate(nullptr);
        app.reset();
        delegate.reset();
        ui::FileManager::setDocumentsDirectory(std::nullopt);
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }

    // The deadline is real time because the server answers over a real socket: each round moves
    // the harness clock 0.02 seconds and sleeps 5 ms for replies to arrive; after done() holds,
    // another 0.5 seconds on the clock lets what follows settle, which does not happen on a
    // timeout.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app->harness.advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        app->harness.advance(0.5);
        return true;
    }
    void signIn() {
        auto probe = std::make_shared<SignInProbe>();
        delegate->loginManager->setInputUserId(std::string(kUser));
        delegate->loginManager->setInputUserPw(std::string(kPassword));
        delegate->loginManager->setScrDelegate(probe);
        delegate->doLogin();
        // The probe is set through setScrDelegate, and outcome stays empty until one of its
        // callbacks runs.
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        ASSERT_EQ(probe->outcome, "success");
    }
    void openTab() {
        tab = std::make_shared<ChatlistVC>();
        nav = std::make_shared<ui::NavigationController>(tab);
        nav->setNavigationBarHidden(true);
        app->harness.show(nav);
        app->harness.settle();
    }
    long rows() { return tab->tableView->numberOfRowsInSection(0); }
    // Puts the offset 40 points past the last row; for a content height of 1200 and a frame of 800
    // that is 440, and a short list gives 40.
    void scrollToEnd() {
        auto& table = *tab->tableView;
        table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.frame().height()) + 40});
        app->harness.settle();
    }

    // Owns the temporary folder; documents lies inside it.
    std::unique_ptr<testsupport::TemporaryFolder> scratch;  // the documents folder lives here
    fs::path documents;
    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<ChatlistVC> tab;
    std::shared_ptr<ui::NavigationController> nav;
};

// Pages of 20: 20 rows, then 40, then the rest on the third page; the first five rows are the
// seeded favourites.
TEST_F(ChatlistServerTest, PagesThroughEveryRoomAndStopsAtTheEnd) {
    openTab();
    ASSERT_TRUE(pumpUntil([&] { return rows() == 20; })) << rows();
    // Favourites first.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tab->roomList[static_cast<std::size_t>(i)]->favorite(), 1) << i;
    scrollToEnd();
    ASSERT_TRUE(pumpUntil([&] { return rows() == 40; })) << rows();
    scrollToEnd();
    // The third page holds the rest: the 45 seeded here and the person's rooms of the company seed.
    ASSERT_TRUE(pumpUntil([&] { return rows() >= kRooms; })) << rows();
    const long all = rows();
    // Rows and the DataManager's room list must agree in size once every page is in.
    EXPECT_EQ(static_cast<std::size_t>(all), delegate->dataManager->chatRoomList->size());
    // Past the end a page brings nothing, and paging stops there.
    scrollToEnd();
    // Waits until no request is pending, so the last page has surely been answered before
    // counting.
    ASSERT_TRUE(pumpUntil([] { return CommHandler::pendingRequestCount() == 0; }));
    EXPECT_EQ(rows(), all);
    // Paging is taken to have stopped with isLoading still set.
    EXPECT_TRUE(tab->isLoading);
}

TEST_F(ChatlistServerTest, ALeftRoomKeepsItsHistoryInTheLeftList) {
    openTab();
    ASSERT_TRUE(pumpUntil([&] { return rows() == 20; }));
    // The last of the first page is the room left.
    const auto leaving = tab->roomList.back()->roomId().value_or("");
    const auto name = tab->roomList.back()->roomName().value_or("");
    tab->exitRoom(leaving);
    ASSERT_TRUE(pumpUntil([&] { return tab->roomDict.count(leaving) == 0; }));
    // The list goes to 19 and no room is fetched to take its place.
    EXPECT_EQ(rows(), 19);

    ASSERT_TRUE(app->harness.tap(tab->titleBtn));
    ASSERT_TRUE(app->harness.tapText("나간대화방"));
    std::shared_ptr<ChatLoglistItemCell> row;
    // Waits until the left-rooms answer makes row 0 a left-room cell.
    ASSERT_TRUE(pumpUntil([&] {
        row = std::dynamic_pointer_cast<ChatLoglistItemCell>(tab->tableView->cellForRowAtIndexPath({0, 0}));
        return row != nullptr;
    })) << rows();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->data->roomId(), leaving);
    EXPECT_EQ(row->name->text(), name);
    // A left room keeps its history through a historyId of at least 1.
    EXPECT_GE(row->data->historyId(), 1);

    // A filter that names no left room empties the list.
    tab->textField->setText("없는 이름");
    tab->loadChatRooms();
    ASSERT_TRUE(pumpUntil([&] { return rows() == 0; }));
}

}  // namespace
