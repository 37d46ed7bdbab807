// The message box against the development server, run beside the tests as its own program with
// the repository's seed, signed in as jiwoo.han.

#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include "core/AppFunc.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/CommHandler.h"
#include "messagebox/MessageDetailViewController.h"
#include "messagebox/ReceiversViewController.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/messagebox/MessageBoxFixture.h"
#include "tests/support/DevServerProcess.h"

namespace msgboxtest {
namespace {

// Every request goes to the server and is kept.
class RecordingChannel : public TcpChannel {
  public:
    // Records the request key (empty when it has no string form) and the body (empty when there is
    // none) before forwarding unchanged, so requests still reach the server and the recording
    // includes those sent during sign-in.
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        sent.push_back({key.asString().value_or(""), data.value_or("")});
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    std::size_t count(const std::string& key) const {
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == key; }));
    }
    // Searches from the newest entry, so it returns the body of the latest request with that key,
    // or an empty Json when none was sent.
    Json last(const std::string& key) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == key)
                return Json::parse(it->second);
        return Json();
    }
    std::vector<std::pair<std::string, std::string>> sent;
};

// Keeps the data of a "svok" answer.
class AnswerProbe : public TcpReceiverDelegate {
  public:
    // The optional is shared with the test, which polls it until the answer arrives.
    explicit AnswerProbe(std::shared_ptr<std::optional<std::string>> answered)
        : answered_(std::move(answered)) {}
    // Any answer fills the optional: data on status 0 with code "svok" (or "{}" without data),
    // otherwise a body with null messages, so a test waiting on has_value ends in either case.
    void responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& code,
                         const std::optional<std::string>& data, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        *answered_ = status == 0 && code == "svok" ? data.value_or("{}") : std::string("{\"messages\":null}");
    }

  private:
    std::shared_ptr<std::optional<std::string>> answered_;
};

// Each callback overwrites outcome with a short label, and a failure carries its code, so SetUp's
// equality check prints why sign-in did not succeed.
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

class MessageBoxServerTest : public MessageBoxTest {
  protected:
    // The server is started once for the whole suite; a failed start reports the server's error
    // text.
    static void SetUpTestSuite() {
        ASSERT_TRUE(server().start({.name = "messagebox-test"})) << server().error();
    }
    static void TearDownTestSuite() { server().stop(); }
    // A function-local static, built on first use and shared by every test in the suite.
    static testsupport::DevServerProcess& server() {
        static testsupport::DevServerProcess value;
        return value;
    }

    // The recording channel must be current before initTcp and the sign-in, so every request of
    // the test goes through it.
    void SetUp() override {
        MessageBoxTest::SetUp();
        // The server dates its mailbox back from the real today, so the virtual clock starts there.
        ui::RunLoop::main().useVirtualClock(
            ui::fromTimeIntervalSince1970(static_cast<double>(std::time(nullptr))));
        ASSERT_GT(server().port(), 0);
        recording = std::make_shared<RecordingChannel>();
        TcpChannel::setCurrent(recording);
        // Connects to the local server on the port it was started with.
        CommHandler::initTcp("127.0.0.1", std::to_string(server().port()), "1");
        CommHandler::setTrustAnchorFile(server().trustAnchor());
        CommHandler::setLoginManager(app->delegate->loginManager);
        auto probe = std::make_shared<SignInProbe>();
        app->delegate->loginManager->setInputUserId(std::string(me));
        app->delegate->loginManager->setInputUserPw(std::string("kavro1234!"));
        // The probe is set as delegate before doLogin, so no sign-in callback is missed.
        app->delegate->loginManager->setScrDelegate(probe);
        app->delegate->doLogin();
        // Any outcome ends the wait; then only "success" lets the test go on.
        ASSERT_TRUE(pumpUntil([&] { return !probe->outcome.empty(); }));
        ASSERT_EQ(probe->outcome, "success");
    }
    void TearDown() override {
        // The wait for the socket to close is capped at 2 seconds and its result is ignored, so a
        // slow close does not fail the test.
        CommHandler::disconnectTcp();
        pumpUntil([] { return !CommHandler::isTcpConnected(); }, 2);
        MessageBoxTest::TearDown();
    }

    // Real time passes for the server's answers; the virtual clock moves with it.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
        // Each step advances the virtual clock 0.02 s and sleeps at least 5 ms, so one real second
        // allows at most 200 steps, up to 4 virtual seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // done is checked before each step; on timeout it returns false without the final
        // half-second advance.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness().advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The extra half second lets animations and queued work started by the answer finish
        // before the caller checks.
        harness().advance(0.5);
        return true;
    }
    std::vector<std::string> boxNames() {
        std::vector<std::string> names;
        // Names are read only while the box list itself is shown (group 0); inside an open box the
        // list is empty, so waits for nine names keep polling.
        if (list().dataList && list().currentGroupId == 0)
            for (const auto& row : *list().dataList)
                names.push_back(std::any_cast<std::shared_ptr<RP_MsgCatItem_R>>(row)->catName().value_or(""));
        return names;
    }
    // Opens a box by tapping its row.
    void tapBox(const std::string& name) {
        const auto names = boxNames();
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        // The row index is the name's position in boxNames, in section 0.
        auto cell = list().overScrollTableView->cellForRowAtIndexPath({0, at - names.begin()});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(harness().tap(cell->convertPointTo({200, 30}, nullptr)));
        // The group title bar becoming visible is taken as the sign that the box opened.
        ASSERT_TRUE(pumpUntil([&] { return !list().groupTitleBar->isHidden(); }));
    }

    std::shared_ptr<RecordingChannel> recording;
};

TEST_F(MessageBoxServerTest, TheBoxListHoldsTheFixedAndTheUsersBoxes) {
    showBox(false);
    // On a timeout the message shows how many boxes were listed.
    ASSERT_TRUE(pumpUntil([&] { return boxNames().size() == 9; })) << boxNames().size();
    EXPECT_EQ(
        boxNames(),
        (std::vector<std::string>{
            localizedMessage("TEXTMESSAGEALLBOX"), localizedMessage("TEXTMESSAGEINVESTINFOBOX"),
            localizedMessage("TEXTMESSAGESYSTEMINFOBOX"), "보관", localizedMessage("TEXTMESSAGENONEBOX"),
            localizedMessage("TEXTMESSAGENOTICEBOX"), "거래처", "개인", "프로젝트"}));
    // The counts cover everything sent since SetUp, including sign-in, so each request is expected
    // exactly once.
    EXPECT_EQ(recording->count("categoryList"), 1u);
    EXPECT_EQ(recording->count("chatRoomHistory"), 1u);
}

TEST_F(MessageBoxServerTest, AnOpenBoxPagesNewestFirstUntilAPageAddsNothing) {
    showBox(false);
    ASSERT_TRUE(pumpUntil([&] { return boxNames().size() == 9; }));
    box->onSelectPeriod(5);  // a year: the seeded mailbox has more than two pages
    harness().settle();      // the overlay goes up through the main queue
    // The overlay raised by the period change must be gone before a box is opened.
    ASSERT_TRUE(pumpUntil([&] { return !loadingShown(); }));
    tapBox(localizedMessage("TEXTMESSAGEALLBOX"));
    // The first page holds 15 rows.
    ASSERT_EQ(shownIds().size(), 15u);
    std::size_t shown = shownIds().size();
    // At most 20 pages are asked, so a server that never ends the list cannot loop forever; the
    // loop stops once moreDataPossible is false.
    for (int pages = 0; pages < 20 && list().moreDataPossible != false; ++pages) {
        list().overScroll(1);
        ASSERT_TRUE(pumpUntil([&] { return !list().overScrollTableView->isLockListView; }));
        // Each more-request must start at the rows shown before it, e.g. 15 for the second page.
        EXPECT_EQ(recording->last("messageListMore")["currentCount"], static_cast<long>(shown));
        shown = shownIds().size();
    }
    EXPECT_EQ(list().moreDataPossible, false);
    EXPECT_GT(shown, 30u);
    const auto ids = shownIds();
    // Equal sizes of the set and the vector mean no message id arrives twice across pages.
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size());
    // The server writes dates in both of its forms and one message with none: newest first by
    // time across the forms, the undated one last.
    const auto all = shownMessages();
    // An undated message gets time 0, which is below every real time, so the non-increasing check
    // allows it only at the end.
    const auto time = [](const auto& m) {
        const auto date = AppFunc::parseServerDate(m->date());
        return date ? ui::timeIntervalSince1970(*date) : 0.0;
    };
    bool compact = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        compact = compact || all[i]->date().value_or("").find('-') == std::string::npos;
        if (i > 0) {
            EXPECT_GE(time(all[i - 1]), time(all[i])) << i;
        }
    }
    EXPECT_TRUE(compact);
    EXPECT_FALSE(all.back()->date());
}

TEST_F(MessageBoxServerTest, AKeywordFiltersOnlyInASearchAndInvestmentNoticesTellTheirUrgency) {
    showBox(false);
    ASSERT_TRUE(pumpUntil([&] { return boxNames().size() == 9; }));
    box->onSelectPeriod(5);
    harness().settle();
    ASSERT_TRUE(pumpUntil([&] { return !loadingShown(); }));
    tapBox(localizedMessage("TEXTMESSAGEINVESTINFOBOX"));
    const auto notices = shownMessages();
    ASSERT_GE(notices.size(), 2u);
    for (const auto& notice : notices)
        EXPECT_EQ(notice->messageClass(), 7);

    // Each notice's read answer carries its urgency, "Y" for some and none for the others.
    std::set<std::string> urgencies;
    for (const auto& notice : notices) {
        // Each notice is opened in turn and must finish reading before its urgency is taken.
        list().openDetail(notice);
        harness().finishTransitions();
        auto detail = std::dynamic_pointer_cast<MessageDetailViewController>(box->presentedViewController());
        ASSERT_TRUE(detail);
        ASSERT_TRUE(pumpUntil([&] { return detail->readMsg != nullptr; }));
        const auto& info = detail->readMsg->investInfo();
        // "-" marks an answer without investInfo, and "" an investInfo without emerYN, so the
        // expected set also proves every notice had investInfo.
        urgencies.insert(info ? info->emerYN().value_or("") : "-");
        detail->dismiss(false);
        harness().finishTransitions();
    }
    EXPECT_EQ(urgencies, (std::set<std::string>{"", "Y"}));

    // A keyword outside a search is not a filter.
    const auto sent = recording->count("messageList");
    RP_GetMessageList_S request;
    request.setMessageClass(7);
    request.setMessageType(3);
    request.setReadMode(3);
    request.setCurrentCount(0);
    request.setRequestCount(15);
    // A keyword expected to match nothing, which the searchType 1 result confirms by finding zero
    // rows.
    request.setFilter(std::string("없는 낱말"));
    std::vector<std::size_t> found;
    // searchType 0 must ignore the keyword and return at least the notices already seen;
    // searchType 1 must apply it.
    for (int searchType : {0, 1}) {
        request.setSearchType(searchType);
        auto answered = std::make_shared<std::optional<std::string>>();
        // The request goes through TcpChannel::current(), the recording channel, which is why the
        // count rises by exactly two.
        TcpChannel::current().requestTcp(
            std::make_shared<AnswerProbe>(answered), 0x05000005, 0,
            EntityHandler::forClass<RP_GetMessageList_S>().convertToJson(request), std::nullopt,
            RequestKey(std::string("messageList")), false);
        ASSERT_TRUE(pumpUntil([&] { return answered->has_value(); }));
        found.push_back(Json::parse(**answered)["messages"].size());
    }
    EXPECT_GE(found[0], notices.size());
    EXPECT_EQ(found[1], 0u);
    EXPECT_EQ(recording->count("messageList"), sent + 2);
}

TEST_F(MessageBoxServerTest, ReadingAMessageMarksItsRowAndListsItsReceivers) {
    showBox(false);
    ASSERT_TRUE(pumpUntil([&] { return boxNames().size() == 9; }));
    tapBox(localizedMessage("TEXTMESSAGEALLBOX"));
    const auto messages = shownMessages();
    auto unread = std::find_if(messages.begin(), messages.end(),
                               [](const auto& m) { return m->messageType() == 2 && m->isRead() == 0; });
    ASSERT_NE(unread, messages.end());
    list().openDetail(*unread);
    harness().finishTransitions();
    auto detail = std::dynamic_pointer_cast<MessageDetailViewController>(box->presentedViewController());
    ASSERT_TRUE(detail);
    // Reading must flip isRead on the same list item the row shows.
    ASSERT_TRUE(pumpUntil([&] { return (*unread)->isRead() == 1; }));
    ASSERT_TRUE(detail->readMsg);
    EXPECT_EQ(detail->readMsg->msgID(), (*unread)->messageId());
    EXPECT_FALSE(detail->senderTabBar->senderTextView->text().empty());
    ASSERT_FALSE(detail->receiverTabBar->isHidden());

    detail->showToReceivers();
    harness().finishTransitions();
    auto receivers = std::dynamic_pointer_cast<ReceiversViewController>(detail->presentedViewController());
    ASSERT_TRUE(receivers);
    ASSERT_TRUE(pumpUntil([&] { return !receivers->users().empty(); }));
    // The To-receivers screen must list only To receivers.
    for (const auto& user : receivers->users())
        EXPECT_TRUE(user->isTO());
    EXPECT_EQ(recording->last("GetMessageReceivers")["msgID"], (*unread)->messageId());
}

TEST_F(MessageBoxServerTest, DeletedMessagesLeaveTheBoxForGood) {
    showBox(false);
    ASSERT_TRUE(pumpUntil([&] { return boxNames().size() == 9; }));
    tapBox(localizedMessage("TEXTMESSAGEALLBOX"));
    auto messages = shownMessages();
    ASSERT_GE(messages.size(), 3u);
    const std::int64_t gone[] = {messages[0]->messageId(), messages[2]->messageId()};
    messages[0]->setIsCheck(true);
    messages[2]->setIsCheck(true);
    // updateCheckedCount lets the list take in the checks set directly on the items before the
    // delete button is tapped.
    list().updateCheckedCount();
    ASSERT_TRUE(harness().tap(box->messageTitleBar->deleteButton));
    ASSERT_TRUE(harness().tapAlertAction(localizedMessage("COMMON_OK")));
    // The ids are joined with a comma in row order, first row then third.
    EXPECT_EQ(recording->last("deleteMessage")["msgID"],
              std::to_string(gone[0]) + "," + std::to_string(gone[1]));
    // Waits until the list has shrunk by the two deleted rows; the title bar then hides.
    ASSERT_TRUE(pumpUntil([&] { return shownIds().size() == messages.size() - 2; }));
    EXPECT_TRUE(box->messageTitleBar->isHidden());
    // The box asked again no longer holds them.
    list().requestMessageList();
    harness().settle();
    ASSERT_TRUE(pumpUntil([&] { return !loadingShown(); }));
    for (auto id : shownIds())
        for (auto deleted : gone)
            EXPECT_NE(id, deleted);
}

}  // namespace
}  // namespace msgboxtest
