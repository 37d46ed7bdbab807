// The server as its own process: killed outright under load it loses nothing it answered, and it
// writes Seoul's time whatever zone the machine is in.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/devserver/ServerProcess.h"
#include "tests/tools/devserver/TestClient.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/ServerTime.h"

namespace {

namespace fs = std::filesystem;
using entity::Json;

constexpr char kSeedPassword[] = "kavro1234!";
constexpr std::uint32_t kChatCode = 0x09000006;
constexpr std::uint32_t kChatPageCode = 0x09000002;
constexpr std::uint32_t kNoteSendCode = 0x05000001;
constexpr std::uint32_t kNotePageCode = 0x05000005;

class ServerProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A random suffix keeps concurrent test runs from sharing, or removing, each other's
        // folders.
        root_ =
            fs::temp_directory_path() / ("kavro-server-process-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_);
    }
    // Removes the seed file, the state folder and everything the servers wrote under root_.
    void TearDown() override { fs::remove_all(root_); }

    // A failed login is recorded as a test failure, but the client is still returned, so the test
    // goes on and its later calls fail on their own.
    std::unique_ptr<TestClient> signedIn(const ServerProcess& server, const std::string& loginId) {
        auto client = std::make_unique<TestClient>(server.port(), server.trustAnchor());
        const WireFrame answer = client->login(loginId, kSeedPassword);
        EXPECT_EQ(answer.resultCode, "svok") << loginId;
        return client;
    }

    fs::path root_;
};

// The shared seed with `senders` more members, in rooms of ten, and jiwoo.han in every one of them.
Json seedWithSenders(int senders) {
    std::ifstream in(devserver::DevServer::defaultSeedFile());
    Json seed = Json::parse(in);
    // The template member is copied from the seed; each sender is a copy with its own ids and seq,
    // and without the picture.
    Json member;
    for (const auto& m : seed["members"])
        if (m["userId"] == "jiwoo.han")
            member = m;
    for (int i = 0; i < senders; ++i) {
        member["userId"] = member["loginId"] = "sender." + std::to_string(i);
        // Sender i gets seq 100 + i, so sender.7 gets 107.
        member["seq"] = 100 + i;
        member.erase("picture");
        seed["members"].push_back(member);
        // Every tenth sender opens a new room that holds the reading member only: senders 0 to 9
        // go to LOAD0, and sender 23 goes to LOAD2 (23 / 10).
        if (i % 10 == 0)
            seed["chatRooms"].push_back(Json{{"roomId", "LOAD" + std::to_string(i / 10)},
                                             {"name", "load"},
                                             {"created", "2026-01-01 09:00:00"},
                                             {"members", Json::array({Json{{"userId", "jiwoo.han"}}})},
                                             {"messages", Json::array()}});
        // back() is the room opened at the latest multiple of ten, so sender i joins LOAD(i / 10),
        // the same room its thread sends to.
        seed["chatRooms"].back()["members"].push_back(Json{{"userId", member["userId"]}});
    }
    return seed;
}

// Every chat id of the room's messages (not of its date lines), in the order of the room's sequence.
std::vector<std::string> chatIdsOf(TestClient& reader, const std::string& roomId) {
    std::vector<std::string> ids;
    // Pages forward from sequence 1, up to 200 messages at a time; each page starts right after
    // the last sequence seen, and an empty page ends the walk.
    int next = 1;
    for (;;) {
        const Json page = TestClient::json(reader.call(
            kChatPageCode,
            Json{{"roomId", roomId}, {"direction", 1}, {"chatSequence", next}, {"chatCount", 200}}));
        if (page["chatList"].empty())
            return ids;
        for (const auto& message : page["chatList"]) {
            // Sequences must run from 1 with no gap or repeat. A mismatch fails the test, but the
            // walk goes on from what the server sent.
            EXPECT_EQ(message["chatSequence"], next) << roomId;
            next = message["chatSequence"].get<int>() + 1;
            // Entries of type 4 are the room's date lines, which carry no sender's chat id.
            if (message["chatType"] != 4)
                ids.push_back(message["chatId"]);
        }
    }
}

TEST_F(ServerProcessTest, KilledUnderLoadItKeepsEveryAnsweredSendOnceAndOnlyOnce) {
    constexpr int kSenders = 60;
    const fs::path seedFile = root_ / "seed.json";
    std::ofstream(seedFile) << seedWithSenders(kSenders).dump();
    // The restart below uses this same seed file and state folder, so the second server loads what
    // the first one stored.
    ServerProcess server({root_ / "state", seedFile, {}});
    server.start();

    struct Sender {
        std::vector<std::string> answered;  // chat ids the server answered "svok"
        std::string unanswered;             // the one under way when the server went
    };
    // One slot per thread, and each thread touches only its own slot; the main thread reads the
    // slots only after join.
    std::vector<Sender> senders(kSenders);
    std::mutex lock;
    std::condition_variable progress;
    // The total of answered sends over all threads, guarded by lock; progress wakes the main
    // thread each time it grows.
    int answered = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kSenders; ++i)
        threads.emplace_back([&, i] {
            Sender& me = senders[static_cast<std::size_t>(i)];
            try {
                TestClient client(server.port(), server.trustAnchor());
                // A sender that cannot sign in just stops, leaving nothing answered and nothing
                // unanswered.
                if (client.login("sender." + std::to_string(i), kSeedPassword).resultCode != "svok")
                    return;
                for (int k = 0;; ++k) {
                    // The id is recorded before the call and cleared only after svok, so a
                    // connection lost mid-call leaves it as the one unanswered send. The second
                    // send of sender 3 is S3-1.
                    me.unanswered = "S" + std::to_string(i) + "-" + std::to_string(k);
                    const WireFrame sent =
                        client.call(kChatCode, Json{{"roomId", "LOAD" + std::to_string(i / 10)},
                                                    {"chatId", me.unanswered},
                                                    {"chatType", 1},
                                                    {"chatContent", me.unanswered}});
                    // A refused send also ends the thread with its id still unanswered; it is then
                    // resent after the restart.
                    if (sent.resultCode != "svok")
                        return;
                    me.answered.push_back(me.unanswered);
                    me.unanswered.clear();
                    std::lock_guard guard(lock);
                    ++answered;
                    progress.notify_all();
                }
            } catch (const std::exception&) {
                // The server went: what was under way stays unanswered.
            }
        });
    {
        std::unique_lock guard(lock);
        // The kill waits until 600 sends (10 × 60) are answered, so it lands while the threads are
        // still sending; five minutes bound the wait.
        ASSERT_TRUE(
            progress.wait_for(guard, std::chrono::minutes(5), [&] { return answered >= 10 * kSenders; }));
    }
    // Every thread then ends, through an exception or a failed reply; join comes before the slots
    // are read.
    server.kill();
    for (auto& thread : threads)
        thread.join();

    // The clients below ask server.port() again, after this second start.
    server.start();
    // A send the client never heard back about is sent again with its chat id: kept once.
    for (int i = 0; i < kSenders; ++i) {
        Sender& sender = senders[static_cast<std::size_t>(i)];
        // Senders whose last send was answered, or that never signed in, have nothing to resend.
        if (sender.unanswered.empty())
            continue;
        auto client = signedIn(server, "sender." + std::to_string(i));
        const WireFrame again = client->call(kChatCode, Json{{"roomId", "LOAD" + std::to_string(i / 10)},
                                                             {"chatId", sender.unanswered},
                                                             {"chatType", 1},
                                                             {"chatContent", sender.unanswered}});
        // The first server may or may not have stored this send before the kill. Either way,
        // resending it with the same chat id must succeed and must not store a second copy.
        ASSERT_EQ(again.resultCode, "svok");
        sender.answered.push_back(sender.unanswered);
    }
    auto reader = signedIn(server, "jiwoo.han");
    std::map<std::string, int> kept;
    // kSenders / 10 gives six rooms, LOAD0 to LOAD5.
    for (int room = 0; room < kSenders / 10; ++room)
        for (const auto& id : chatIdsOf(*reader, "LOAD" + std::to_string(room)))
            ++kept[id];
    std::size_t expected = 0;
    for (const auto& sender : senders)
        for (const auto& id : sender.answered) {
            ++expected;
            // kept[id] inserts a zero for a lost id, which this check reports.
            EXPECT_EQ(kept[id], 1) << id;
        }
    // Chat ids are unique per sender and send, so kept.size() exceeds expected only when the
    // server stored an id that no sender counts as answered.
    EXPECT_EQ(kept.size(), expected);
}

// Seoul's "yyyy-MM-dd HH:mm:ss" of every second from `from` to `to`: Korea keeps +09:00 all year.
std::set<std::string> seoulTexts(std::time_t from, std::time_t to) {
    std::set<std::string> texts;
    // Every second from from to to is included, since the server stamps its time somewhere between
    // the test's two readings of time().
    for (std::time_t t = from; t <= to; ++t) {
        // Seoul's text is the UTC text of t plus nine hours; 18:59 UTC becomes 03:59 of the next
        // day.
        const std::time_t shifted = t + 9 * 3600;
        std::tm utc{};
        gmtime_r(&shifted, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        texts.insert(text);
    }
    return texts;
}

class ServerTimeZoneTest : public ServerProcessTest, public testing::WithParamInterface<const char*> {};

TEST_P(ServerTimeZoneTest, TimesAreSeoulTimeWhateverTheMachinesZone) {
    // No seed file means the shared seed. TZ is set for the server process only; the test's own
    // arithmetic uses time() and gmtime_r, which do not depend on the zone.
    ServerProcess server({root_ / "state", {}, {{"TZ", GetParam()}}});
    server.start();
    auto client = signedIn(server, "jiwoo.han");

    // before and after bracket both sends, so any second between them is an acceptable stamp for
    // either one.
    const std::time_t before = std::time(nullptr);
    const WireFrame chat =
        client->call(kChatCode, Json{{"roomId", "R000004"}, {"chatType", 1}, {"chatContent", "지금"}});
    const Json note = TestClient::json(client->call(
        kNoteSendCode, Json{{"rcvID", "soyeon.kwon"}, {"msgText", "지금"}, {"msgContent", "지금"}}));
    const std::time_t after = std::time(nullptr);
    const auto expected = seoulTexts(before, after);

    EXPECT_TRUE(expected.count(TestClient::json(chat)["chatTime"].get<std::string>())) << chat.body;
    // Asks for one message of the sent-notes list: the newest, which must be the note just sent.
    const Json sent = TestClient::json(
        client->call(kNotePageCode, Json{{"messageClass", 100}, {"messageType", 1}, {"requestCount", 1}}));
    // ASSERT, so that the date of some other note is never checked.
    ASSERT_EQ(sent["messages"][0]["messageId"], note["msgID"]);
    EXPECT_TRUE(expected.count(sent["messages"][0]["date"].get<std::string>())) << sent.dump();
}

INSTANTIATE_TEST_SUITE_P(Zones, ServerTimeZoneTest,
                         testing::Values("UTC", "Asia/Seoul", "America/Los_Angeles"));

struct InstantCase {
    std::int64_t epochSeconds;
    const char* dashed;
    const char* compact;
};

TEST(ServerTimeTest, BothFormsAreSeoulsClockIncludingItsSummerTimeOf1988) {
    const InstantCase cases[] = {
        {1797274740, "2026-12-15 03:59:00", "20261215035900"},  // 18:59 UTC the day before
        {946652400, "2000-01-01 00:00:00", "20000101000000"},
        {581126400, "1988-06-01 10:00:00", "19880601100000"},  // +10:00 that summer
    };
    for (const auto& c : cases) {
        // epochSeconds counts UTC seconds; dashed and compact are the same Seoul wall clock in two
        // forms.
        const devserver::ServerTime::Clock::time_point when{std::chrono::seconds(c.epochSeconds)};
        EXPECT_EQ(devserver::ServerTime::text(when), c.dashed);
        EXPECT_EQ(devserver::ServerTime::text(when, devserver::ServerTime::Form::compact), c.compact);
    }
}

}  // namespace
