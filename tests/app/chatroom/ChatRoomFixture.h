/*
 * Builds the shared fixture for chat room tests. message() and page() make server-shaped message
 * JSON, and ChatRoomTest opens a ChatVC inside a navigation controller on a virtual clock, then
 * plays the server by delivering answers to whichever receiver sent each recorded request. A test
 * calls open or openLoaded first, then answer for each request key once that request has been
 * recorded. answerReads settles read marks; its readsAnswered counter carries across calls, so
 * each readChat request is answered once. TearDown drops the controller, clears ChatData and
 * restores the real clock so no room state reaches the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include "chatroom/ChatVC.h"
#include "core/ChatData.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/core/RecordingChannel.h"

namespace chatroomtest {

using entity::Json;

// Builds one message record whose chatId is "c" plus the sequence, so seq 7 gives "c7". Type 3
// puts a file object in chatContent, with content as its file name and "u" plus the sequence as
// its unique name. Every other type puts text there, defaulting to "message <seq>" when content is
// empty.
inline Json message(int seq, const std::string& sender = "minsu.kim", int type = 1,
                    const std::string& content = "", const std::string& room = "R1") {
    if (type == 3)  // a file travels as its record
        return {{"roomId", room},
                {"chatId", "c" + std::to_string(seq)},
                {"chatSequence", seq},
                {"chatterId", sender},
                {"chatterInfo", "김민수"},
                {"chatTime", "2024-03-05 10:20:30"},
                {"chatType", type},
                {"chatContent", {{"fileName", content}, {"uniqueFileName", "u" + std::to_string(seq)}}}};
    // The display name is one of two fixed values chosen by sender id, and the time is the same
    // for every message.
    return {{"roomId", room},
            {"chatId", "c" + std::to_string(seq)},
            {"chatSequence", seq},
            {"chatterId", sender},
            {"chatterInfo", sender == "jiwoo.han" ? "한지우" : "김민수"},
            {"chatTime", "2024-03-05 10:20:30"},
            {"chatType", type},
            {"chatContent", content.empty() ? "message " + std::to_string(seq) : content}};
}

// A room with the signed-in user (jiwoo.han) and two others; the server's answers are delivered by
// the test as the framework would.
class ChatRoomTest : public coretest::ChannelTest {
  protected:
    // Base setup runs first because the channel and harness come from it. The main run loop is
    // then pinned to a virtual clock starting at a fixed instant, and the second member is added
    // to the manager's user list so lookups by that id find a record.
    void SetUp() override {
        ChannelTest::SetUp();
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'709'600'000.0));
        auto kim = std::make_shared<RP_DptUser_R>();
        kim->setUID(std::string("minsu.kim"));
        kim->setUNM(std::string("김민수"));
        manager().userDataList->push_back(kim);
    }
    // Reverses SetUp: the controller and navigation stack go before ChatData is cleared and the
    // real clock is restored, and the base teardown runs last.
    void TearDown() override {
        vc.reset();
        nav.reset();
        ChatData::shared().clear();
        ui::RunLoop::main().useRealClock();
        ChannelTest::TearDown();
    }

    // Room R1 with three members: the user's read sequence is read, the second member's equals
    // total, and the third member's is fixed at 3. For example, roomJson(100, 149) leaves 49
    // messages past the user's mark.
    Json roomJson(int read, int total, int entered = 1) {
        return {{"roomId", "R1"},
                {"roomName", "개발팀"},
                {"favorite", 0},
                {"readSequence", read},
                {"enteredSquence", entered},
                {"totalChatCount", total},
                {"chatterIdList",
                 {{{"chatterId", "jiwoo.han"}, {"readSequence", read}, {"isExited", 0}},
                  {{"chatterId", "minsu.kim"}, {"readSequence", total}, {"isExited", 0}},
                  {{"chatterId", "soyeon.lee"}, {"readSequence", 3}, {"isExited", 0}}}}};
    }
    // A chatList page of the messages from..to inclusive, ascending unless newestFirst is set;
    // page(30, 79, true) gives 50 messages starting with 79.
    static Json page(int from, int to, bool newestFirst = false) {
        Json list = Json::array();
        for (int s = from; s <= to; ++s)
            list.push_back(message(s));
        if (newestFirst)
            std::reverse(list.begin(), list.end());
        return {{"chatList", list}};
    }

    // Opens the room inside a navigation controller.
    void open(bool exited = false, int history = 0) {
        // A new controller is made on every call, and roomId, isExited and historyId are set
        // before it is pushed.
        vc = std::make_shared<ChatVC>();
        vc->roomId = "R1";
        vc->isExited = exited;
        vc->historyId = history;
        // The room is pushed over a plain root controller, so it sits second on the stack and can
        // be popped.
        auto root = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        harness->show(nav);
        harness->push(*nav, vc, false);
        harness->settle();
    }
    // The last request under a key, or none.
    const coretest::RecordingChannel::Sent* last(const std::string& key) const {
        // Scans newest first, so when several requests share a key the most recent one wins.
        for (auto it = channel->sent.rbegin(); it != channel->sent.rend(); ++it)
            if (it->key == key)
                return &*it;
        return nullptr;
    }
    std::size_t count(const std::string& key) const {
        std::size_t n = 0;
        for (const auto& s : channel->sent)
            n += s.key == key;
        return n;
    }
    // Answers the latest request under key with the given code and status, sending the body to
    // that request's own receiver. ASSERT_NE returns only from this helper when no such request
    // exists, so callers keep running unless they wrap the call in ASSERT_NO_FATAL_FAILURE.
    void answer(const std::string& key, const Json& body, const std::string& code = "svok", int status = 0) {
        const auto* request = last(key);
        ASSERT_NE(request, nullptr) << key;
        coretest::deliver(*request->receiver, key, body, code, status);
        harness->advance(1);  // past the loading view's removal
    }
    // Delivers an unsolicited server push straight to the room, tied to no recorded request, then
    // answers any read marks the push caused.
    void push(const std::string& key, const Json& body) {
        coretest::deliver(*vc, key, body);
        harness->settle();
        answerReads();
    }
    // The server takes every read mark sent so far (so no request keeps the loading view up).
    void answerReads() {
        // Starts at readsAnswered, so entries already scanned are skipped and each readChat
        // request is answered once even across calls. Other requests are passed over and stay
        // unanswered. Each readChat gets its own request body back as the answer.
        for (; readsAnswered < channel->sent.size(); ++readsAnswered) {
            const auto& sent = channel->sent[readsAnswered];
            if (sent.key == "readChat")
                coretest::deliver(*sent.receiver, "readChat", sent.body());
        }
        harness->advance(1);
    }
    // Opens the room and answers room information, members and the first page.
    void openLoaded(int read, int total, int from, int to) {
        // Each answer needs its request already recorded, so room info, member list and first page
        // are answered one after another as the room asks.
        open();
        answer("roomInfo", roomJson(read, total));
        answer("tinyUserInfoList", {{"users", Json::array()}});
        answer("chatList", page(from, to));
        answerReads();
    }
    std::vector<int> sequences() const {
        std::vector<int> out;
        for (const auto& c : vc->chatList)
            out.push_back(c->chatSequence());
        return out;
    }
    // Returns -1 when no row is visible.
    long lastVisibleRow() const {
        long highest = -1;
        for (const auto& p : vc->tableView->indexPathsForVisibleRows())
            highest = std::max(highest, p.row);
        return highest;
    }
    // With no visible rows the result stays at 1 << 30, far above any real row.
    long firstVisibleRow() const {
        long lowest = 1 << 30;
        for (const auto& p : vc->tableView->indexPathsForVisibleRows())
            lowest = std::min(lowest, p.row);
        return lowest;
    }

    std::shared_ptr<ChatVC> vc;
    std::shared_ptr<ui::NavigationController> nav;
    // How many entries of channel->sent answerReads has already scanned.
    std::size_t readsAnswered = 0;
};

}  // namespace chatroomtest
