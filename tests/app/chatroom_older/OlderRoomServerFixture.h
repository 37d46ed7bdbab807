#pragma once

// The older room against the development server, run beside the tests as its own program (with its
// test controls on) and a seed of its own: the company's seed plus rooms of 60 messages, one of them
// read by the signed-in user up to 30.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/Json.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace olderroomtest {

using entity::Json;

// The server begins each room's history with a date line: the n-th seeded message has sequence n + 1.
inline constexpr const char* kRoom = "R000077";
inline constexpr int kMessages = 60;
inline constexpr int kRead = 30;
inline constexpr std::uint32_t kNextSendChat = 0x0F00F002;
// Rooms of 60 messages the user read to the end, left as they are by the cases that page them.
inline constexpr const char* kQuietRoom = "R000076";
// One where seojun.oh sends while the user is in it.
inline constexpr const char* kLiveRoom = "R000074";
// Read to 60 by the user and minsu.kim, to 40 by soyeon.kwon, to 50 by seojun.oh; haeun.seo (read
// 10) left at 20.
inline constexpr const char* kMixedRoom = "R000072";
// A small room of the user, minsu.kim and seojun.oh.
inline constexpr const char* kOtherRoom = "R000071";

class ControlProbe : public TcpReceiverDelegate {
  public:
    void responseTcpData(std::int32_t, std::int32_t, const std::optional<std::string>& responseCode,
                         const std::optional<std::string>&, bool, const std::optional<std::string>&,
                         const RequestKey&) override {
        code = responseCode.value_or("none");
    }
    std::string code;
};

// Keeps the keys and bodies that go out, and lets everything through to the server.
class PassThroughChannel : public TcpChannel {
  public:
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        if (auto text = key.asString())
            sent.emplace_back(*text, data ? Json::parse(*data) : Json());
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    std::vector<std::pair<std::string, Json>> sent;
};

class OlderRoomServerTest : public locktest::LockTest {
  protected:
    static void SetUpTestSuite() {
        Json seed = Json::parse(std::ifstream(locktest::repositoryResources().parent_path() / "tools" /
                                              "devserver" / "seed" / "company.json"));
        Json messages = Json::array();
        for (int s = 1; s <= kMessages; ++s) {
            char time[32];
            std::snprintf(time, sizeof time, "2026-11-02 %02d:%02d:00", 8 + s / 60, s % 60);
            messages.push_back({{"chatterId", s % 2 ? "minsu.kim" : "jiwoo.han"},
                                {"time", time},
                                {"content", "메시지 " + std::to_string(s)}});
        }
        auto room = [&](const char* id, const char* name, Json members, int count) {
            seed["chatRooms"].push_back({{"roomId", id},
                                         {"name", name},
                                         {"created", "2026-11-01 09:00:00"},
                                         {"members", std::move(members)},
                                         {"messages", Json(messages.begin(), messages.begin() + count)}});
        };
        auto member = [](const char* id, int read) { return Json{{"userId", id}, {"read", read}}; };
        room(kQuietRoom, "조용한 방", {member("jiwoo.han", kMessages), member("minsu.kim", kMessages)},
             kMessages);
        room(kLiveRoom, "대화 중", {member("jiwoo.han", kMessages), member("seojun.oh", kMessages)},
             kMessages);
        Json left = member("haeun.seo", 10);
        left["exited"] = true;
        left["exitedSequence"] = 20;
        room(kMixedRoom, "여럿",
             {member("jiwoo.han", kMessages), member("minsu.kim", kMessages), member("soyeon.kwon", 40),
              member("seojun.oh", 50), left},
             kMessages);
        room(kOtherRoom, "다른 방", {member("jiwoo.han", 3), member("minsu.kim", 3), member("seojun.oh", 3)},
             3);
        seed["chatRooms"].push_back(
            {{"roomId", kRoom},
             {"name", "옛 화면"},
             {"created", "2026-11-01 09:00:00"},
             {"members",
              {{{"userId", "minsu.kim"}, {"read", kMessages}}, {{"userId", "jiwoo.han"}, {"read", kRead}}}},
             {"messages", messages}});
        startServer({.name = "older-room-test",
                     .seed = seed.dump(),
                     .environment = {{"KAVRO_DEVSERVER_TEST_CONTROLS", "1"}}});
    }
    void SetUp() override {
        LockTest::SetUp();
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'796'083'200.0));
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
        root = std::make_shared<ui::ViewController>();
        app->harness.show(root);
        channel = std::make_shared<PassThroughChannel>();
        TcpChannel::setCurrent(channel);
    }
    void TearDown() override {
        if (vc)
            vc->dismiss(false);
        app->harness.settle();
        vc.reset();
        root.reset();
        TcpChannel::setCurrent(nullptr);
        LockTest::TearDown();
        ui::RunLoop::main().useRealClock();
    }

    void open(int last, int read, const char* roomId = kRoom) {
        vc = std::make_shared<ChatRoomViewController>();
        vc->roomId = roomId;
        vc->roomName = "옛 화면";
        vc->lastChatSequence = last;
        vc->readSequence = read;
        root->present(vc, false);
        app->harness.finishTransitions();
        ASSERT_TRUE(pumpUntil([&] { return vc->roomInfo && vc->messageCount() > 0 && vc->chatterInfoList; }));
        waitForOverlayGone();
    }
    std::vector<int> sequences() const {
        std::vector<int> out;
        for (long i = 0; i < vc->messageCount(); ++i)
            out.push_back(vc->messageAt(static_cast<std::size_t>(i))->chatSequence());
        return out;
    }
    bool pagedIn() {
        return pumpUntil([&] { return !vc->overScrollTableView->isLockListView; });
    }
    // How the server answers this user's next send.
    void nextSend(const Json& control) {
        auto probe = std::make_shared<ControlProbe>();
        ASSERT_TRUE(CommHandler::requestTcp(probe, kNextSendChat, 0, control.dump(), std::nullopt,
                                            RequestKey("nextSendChat"), false));
        ASSERT_TRUE(pumpUntil([&] { return !probe->code.empty(); }, 10));
        ASSERT_EQ(probe->code, "svok");
    }
    void send(const std::string& text) {
        app->harness.tap(vc->inputBar->inputEditText);
        app->harness.type(text);
        app->harness.tap(vc->inputBar->sendButton);
        app->harness.advance(0.8);
    }
    std::shared_ptr<RP_ChatMessageItem_R> last() const {
        return vc->messageAt(static_cast<std::size_t>(vc->messageCount() - 1));
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ChatRoomViewController> vc;
    std::shared_ptr<PassThroughChannel> channel;
};

}  // namespace olderroomtest
