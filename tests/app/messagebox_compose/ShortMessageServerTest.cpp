// Short messages and the second composer against the development server, run beside the tests as
// its own program with the repository's seed, signed in as jiwoo.han.

#include <chrono>
#include <ctime>
#include <thread>

#include "frameworks/communication/CommHandler.h"
#include "messagebox/compose/SendMessageViewController2.h"
#include "messagebox/shortmessage/IPTMsgDetailViewController.h"
#include "messagebox/shortmessage/IPTMsgListLayout.h"
#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/messagebox_compose/ComposeFixture.h"
#include "tests/support/DevServerProcess.h"

namespace composetest {
namespace {

// Every request goes to the server and is kept.
class RecordingChannel : public TcpChannel {
  public:
    // Records the key and payload, each empty when absent, before handing the call to the base
    // class unchanged, so the app still talks to the real server and its result is passed through.
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        // Entries are appended in call order, so a key sent twice, for example by a retry, is
        // counted twice.
        sent.push_back({key.asString().value_or(""), data.value_or("")});
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    // Compares whole keys and returns an exact number; tests assert exact counts such as 1, so any
    // extra request with the same key makes them fail.
    std::size_t count(const std::string& key) const {
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == key; }));
    }
    // Pairs of request key and payload, only ever appended to; SetUp makes a new channel for each
    // test, so counts start at zero per test.
    std::vector<std::pair<std::string, std::string>> sent;
};

// Turns each sign-in callback into a short string, and SetUp waits until that string is non-empty,
// so any callback ends the wait and only "success" passes. Failures keep their code for the
// assertion message: onLoginFailedWithErrorCode(7) gives "error 7".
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

using Item = std::shared_ptr<RP_GetMessageListItem_R>;

class ShortMessageServerTest : public ComposeTest {
  protected:
    // If the server cannot start, suite set-up fails with the server's own error text and no test
    // in the suite runs against it.
    static void SetUpTestSuite() {
        ASSERT_TRUE(server().start({.name = "shortmessage-test"})) << server().error();
    }
    static void TearDownTestSuite() { server().stop(); }
    // A function-local static, so one server process is built on first use and shared by every
    // test until TearDownTestSuite stops it.
    static testsupport::DevServerProcess& server() {
        static testsupport::DevServerProcess value;
        return value;
    }

    void SetUp() override {
        ComposeTest::SetUp();
        // The server dates its boxes back from the real today, so the virtual clock starts there.
        ui::RunLoop::main().useVirtualClock(
            ui::fromTimeIntervalSince1970(static_cast<double>(std::time(nullptr))));
        // A port of zero means no running server to connect to, so the test stops before any
        // request is made.
        ASSERT_GT(server().port(), 0);
        recording = std::make_shared<RecordingChannel>();
        // The recording channel must be current before initTcp, or sign-in and later requests
        // would not pass through it.
        TcpChannel::setCurrent(recording);
        CommHandler::initTcp("127.0.0.1", std::to_string(server().port()), "1");
        CommHandler::setTrustAnchorFile(server().trustAnchor());
        // The login manager is registered with the comm layer before doLogin, which uses it for
        // the sign-in exchange.
        CommHandler::setLoginManager(app->delegate->loginManager);
        auto probe = std::make_shared<SignInProbe>();
        app->delegate->loginManager->setInputUserId(std::string(me));
        app->delegate->loginManager->setInputUserPw(std::string("kavro1234!"));
        app->delegate->loginManager->setScrDelegate(probe);
        app->delegate->doLogin();
        // Any outcome ends the wait within the default 20 seconds; the next line then requires
        // that outcome to be success.
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        ASSERT_EQ(probe->outcome, "success");
    }
    void TearDown() override {
        // The list is released before the connection is closed and the base fixture tears down the
        // screens.
        shortList.reset();
        CommHandler::disconnectTcp();
        // Waits at most 2 seconds for the socket to drop and ignores the result, so a slow close
        // does not fail the test.
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        ComposeTest::TearDown();
    }

    // Real time passes for the server's answers; the virtual clock moves with it.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
        // Real time bounds the wait, because the server answers in real time while the app runs on
        // the virtual clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Each pass moves the virtual clock 0.02 s and sleeps 5 ms of real time, so app timers
            // and animations keep running while answers arrive.
            harness().advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Half a second more once the condition holds lets the work the answer started finish
        // before the caller checks the screen; on timeout this step is skipped.
        harness().advance(0.5);
        return true;
    }

    // The short-message list on the storage box, its first page in.
    void placeList() {
        showBox(false);
        // Exactly one chatRoomHistory request must have gone out for the box's own first load
        // before the list is built beside it.
        ASSERT_TRUE(pumpUntil([&] { return recording->count("chatRoomHistory") == 1; }));
        shortList = std::make_shared<IPTMsgListLayout>();
        const auto size = box->view()->bounds().size;
        // The list fills the box below pageTop; with an 800-high view and a pageTop of 100 it is
        // 700 high.
        shortList->setFrame({0, UnifiedBoxViewController::pageTop, size.width,
                             size.height - UnifiedBoxViewController::pageTop});
        shortList->parentVC = box;
        box->view()->addSubview(shortList);
        shortList->setDurationOption(2);
        reload();
    }
    // Clearing dataList and setting isChanged makes queryData fetch again instead of reusing the
    // old page; the two waits need both the new data and the table to unlock before layout creates
    // the cells.
    void reload() {
        shortList->dataList.reset();
        shortList->isChanged = true;
        shortList->queryData();
        ASSERT_TRUE(pumpUntil([&] { return shortList->dataList != nullptr; }));
        ASSERT_TRUE(pumpUntil([&] { return !shortList->overScrollTableView->isLockListView; }));
        harness().layout();
    }
    std::vector<Item> rows() const {
        std::vector<Item> out;
        if (shortList->dataList)
            for (const auto& row : *shortList->dataList)
                out.push_back(std::any_cast<Item>(row));
        return out;
    }
    // Returns the first matching row's index, or -1 when no row matches or the list has no data.
    long indexOf(const std::function<bool(const RP_GetMessageListItem_R&)>& match) const {
        const auto all = rows();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (match(*all[i]))
                return static_cast<long>(i);
        return -1;
    }
    // Scrolls the row to the top without animation so its cell exists, then taps a point given in
    // cell coordinates, converted to window coordinates. Returns false if no cell is found or the
    // tap is not delivered.
    bool tapRow(long index, ui::Point at) {
        shortList->overScrollTableView->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::top,
                                                               false);
        harness().layout();
        auto cell = shortList->overScrollTableView->cellForRowAtIndexPath({0, index});
        return cell && harness().tap(cell->convertPointTo(at, nullptr));
    }

    std::shared_ptr<RecordingChannel> recording;
    std::shared_ptr<IPTMsgListLayout> shortList;
};

TEST_F(ShortMessageServerTest, ASentShortMessageIsListedBothWaysOpensWithItsNamesAndIsDeleted) {
    placeList();
    // The seed's short messages both ways, newest first.
    const auto seeded = rows();
    // The seed holds at least six short messages, and the first is checked as type 2 while type 1
    // must appear somewhere, so both directions are listed.
    ASSERT_GE(seeded.size(), 6u);
    EXPECT_EQ(seeded[0]->title(), "회의실 변경: 3층 소회의실");
    EXPECT_EQ(seeded[0]->messageType(), 2);
    EXPECT_TRUE(
        std::any_of(seeded.begin(), seeded.end(), [](const Item& m) { return m->messageType() == 1; }));

    // To Kim and to oneself, by the extension the lists give as `tel1`.
    host = std::make_shared<BaseViewController>();
    box->present(host, false);
    harness().finishTransitions();
    auto screen = std::make_shared<SendIPTMsgViewController>();
    auto kim = member("minsu.kim", "김민수", 1, "팀장");
    kim->setTel1(std::string("1010"));
    auto self = member(me, "한지우", 1);
    self->setTel1(std::string("1011"));
    screen->setReceivers({kim, self});
    host->present(screen, false);
    harness().finishTransitions();
    // The typed text ends in a space, and the title is later matched without it, so the listing
    // shows the text trimmed.
    screen->messageEditText->setText("5시 회의\n3층으로 오세요 ");
    ASSERT_TRUE(harness().tap(screen->titleBar->sendButton));
    // Sending is judged by the composer no longer being presented over host; the next line
    // requires that no alert was raised.
    ASSERT_TRUE(pumpUntil([&] { return host->presentedViewController() != screen; }));
    EXPECT_FALSE(harness().topAlert());
    host->dismiss(false);
    harness().finishTransitions();

    reload();
    // With oneself among the receivers, the same text comes back twice: once as sent (type 1) and
    // once as received (type 2).
    const auto sentAt = indexOf(
        [](const auto& m) { return m.messageType() == 1 && m.title() == "5시 회의\n3층으로 오세요"; });
    const auto receivedAt = indexOf(
        [](const auto& m) { return m.messageType() == 2 && m.title() == "5시 회의\n3층으로 오세요"; });
    ASSERT_GE(sentAt, 0);
    ASSERT_GE(receivedAt, 0);
    // The sent row joins each receiver's name with the position when there is one, separated by a
    // comma and a space.
    EXPECT_EQ(rows()[static_cast<std::size_t>(sentAt)]->receiverNames(), "김민수 팀장, 한지우");
    EXPECT_EQ(rows()[static_cast<std::size_t>(receivedAt)]->sndId(), me);

    // A received one from the seed opens with its sender and oneself.
    const auto seededAt = indexOf([](const auto& m) { return m.title() == "회의실 변경: 3층 소회의실"; });
    // A tap at x 200 opens the row; the tap at x 30 further down marks the row as checked instead.
    ASSERT_TRUE(tapRow(seededAt, {200, 30}));
    harness().finishTransitions();
    auto detail = std::dynamic_pointer_cast<IPTMsgDetailViewController>(box->presentedViewController());
    ASSERT_TRUE(detail);
    // Sender and receiver fields are only compared after the detail screen has loaded its user
    // info from the server.
    ASSERT_TRUE(pumpUntil([&] { return detail->userInfoList.has_value(); }));
    EXPECT_EQ(detail->titleBar->titleTextView->text(),
              localizedMessage("TEXTIPPMESSAGEDETAILRECEIVEMESSAGE"));
    EXPECT_EQ(detail->senderTabBar->senderTextView->text(), "박지호");
    EXPECT_EQ(detail->receiverTabBar->receiversTextView->text(), "한지우");
    detail->dismiss(false);
    harness().finishTransitions();

    // The sent one is checked and deleted; the server no longer lists it.
    const auto sentId = rows()[static_cast<std::size_t>(sentAt)]->messageId();
    ASSERT_TRUE(tapRow(sentAt, {30, 30}));
    ASSERT_TRUE(rows()[static_cast<std::size_t>(sentAt)]->isCheck());
    const auto before = rows().size();
    // Feeds the dialog result straight to the list, which deletes the checked row; the wait needs
    // the row count to drop by exactly one.
    shortList->onDialogResult(1, 0);
    ASSERT_TRUE(pumpUntil([&] { return rows().size() == before - 1; }));
    EXPECT_FALSE(harness().topAlert());
    reload();
    EXPECT_EQ(indexOf([&](const auto& m) { return m.messageId() == sentId; }), -1);
    // Only the sent copy was deleted; the received copy of the same text is still listed.
    EXPECT_GE(indexOf([](const auto& m) {
                  return m.messageType() == 2 && m.title() == "5시 회의\n3층으로 오세요";
              }),
              0);
}

TEST_F(ShortMessageServerTest, TheSecondComposerSendsItsTextAndPicture) {
    host = std::make_shared<BaseViewController>();
    harness().show(host);
    auto second = std::make_shared<SendMessageViewController2>();
    // Two receivers are set directly on the composer, without going through a picker.
    second->__users = entity::ModelList<RP_DptUser_R>{member("minsu.kim", "김민수", 1, "팀장"),
                                                      member("yuna.jung", "정유나", 1, "대리")};
    second->dicTOorCC = TOorCCMap{{"yuna.jung", false}};
    host->present(second, false);
    harness().finishTransitions();
    second->messageEditText->setText("사진 확인 부탁드립니다 <b>");
    ASSERT_TRUE(harness().tap(second->titleBar->addPhotoButton));
    harness().finishTransitions();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(second->presentedViewController());
    ASSERT_TRUE(picker);
    // Picks a test image file as the picture to send with the text.
    ASSERT_TRUE(picker->pick(camera / "shot.png"));
    harness().finishTransitions();
    ASSERT_TRUE(harness().tap(second->titleBar->sendButton));
    // Allowed 30 seconds instead of the default 20 before the composer must be gone.
    ASSERT_TRUE(pumpUntil([&] { return host->presentedViewController() != second; }, 30));
    EXPECT_FALSE(harness().topAlert());
    // One send of the text plus one reSendMessage request, each recorded exactly once.
    EXPECT_EQ(recording->count("sendMessage"), 1u);
    EXPECT_EQ(recording->count("reSendMessage"), 1u);
}

}  // namespace
}  // namespace composetest
