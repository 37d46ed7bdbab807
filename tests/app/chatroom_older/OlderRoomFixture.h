/*
 * Provides the shared fixture for the older room tests. A KeyedChannel is installed as the current
 * TCP channel and records each request with its receiver and key. Helpers answer those requests or
 * deliver pushes straight to the room. SetUp puts the main run loop on a virtual clock at a fixed
 * time and shows a root controller. open presents the room over root, and openLoaded then answers
 * roomInfo, tinyUserInfoList and chatList in that order. Lookups scan the recorded requests, so
 * answer needs an earlier request with the same key.
 */
#pragma once

// The older room over a recording channel: the test answers every request and delivers every push
// as the framework would, own messages by their pending entry as request key.

#include <gtest/gtest.h>

#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "chatroom/older/ChatView.h"
#include "chatroom/older/ImotiKeyPad.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/core/RecordingChannel.h"

namespace olderroomtest {

using entity::Json;

// chatType 3 gets a file record, with report.pdf as the default name. Type 7 gets a user emoticon
// record, and any other type gets text, defaulting to "message N". Every result carries chatId "c"
// plus the sequence.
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
                {"chatContent",
                 {{"fileName", content.empty() ? "report.pdf" : content}, {"uniqueFileName", "u"}}}};
    if (type == 7)  // a user emoticon too
        return {{"roomId", room},          {"chatId", "c" + std::to_string(seq)},
                {"chatSequence", seq},     {"chatterId", sender},
                {"chatterInfo", "김민수"}, {"chatTime", "2024-03-05 10:20:30"},
                {"chatType", type},        {"chatContent", {{"name", "smile"}, {"imageType", "png"}}}};
    return {{"roomId", room},
            {"chatId", "c" + std::to_string(seq)},
            {"chatSequence", seq},
            {"chatterId", sender},
            {"chatterInfo", sender == "jiwoo.han" ? "한지우" : "김민수"},
            {"chatTime", "2024-03-05 10:20:30"},
            {"chatType", type},
            {"chatContent", content.empty() ? "message " + std::to_string(seq) : content}};
}

// Builds a chatList answer for from to to inclusive. page(11, 60) holds 50 messages, and from > to
// gives an empty list.
inline Json page(int from, int to) {
    Json list = Json::array();
    for (int s = from; s <= to; ++s)
        list.push_back(message(s));
    return {{"chatList", list}};
}

// Keeps every request with its key as given (a text or the pending entry itself).
class KeyedChannel : public coretest::RecordingChannel {
  public:
    struct Request {
        std::shared_ptr<TcpReceiverDelegate> receiver;
        std::uint32_t code = 0;
        std::optional<std::string> data;
        RequestKey key;
        // Parses the recorded text. With no data it returns a null Json, so lookups on it find
        // nothing.
        Json body() const { return data ? Json::parse(*data) : Json(); }
    };
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        // Records the request first, then forwards it so RecordingChannel still sees every
        // request.
        requests.push_back({receiver, code, data, key});
        return RecordingChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    // Only counts resets; the recorded requests are kept.
    void resetTcpRequestWithReceiver(const TcpReceiverDelegate*) override { ++resets; }

    std::vector<Request> requests;
    int resets = 0;
};

class OlderRoomTest : public coretest::ChannelTest {
  protected:
    using Room = ChatRoomViewController;

    void SetUp() override {
        ChannelTest::SetUp();
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'709'600'000.0));
        // The channel must be current before any room is presented, because presenting sends the
        // first requests.
        keyed = std::make_shared<KeyedChannel>();
        channel = keyed;
        TcpChannel::setCurrent(keyed);
        root = std::make_shared<ui::ViewController>();
        harness->show(root);
    }
    void TearDown() override {
        // The room is dismissed and the run loop settled before the pointers are dropped. The real
        // clock is back before the base teardown runs.
        if (vc)
            vc->dismiss(false);
        harness->settle();
        vc.reset();
        root.reset();
        ui::RunLoop::main().useRealClock();
        ChannelTest::TearDown();
    }

    // Members: the user, minsu.kim (read up to `otherRead`) and soyeon.lee (read 3).
    static Json roomJson(int otherRead = 100, Json extra = Json::array()) {
        // roomJson lists the user first, then minsu.kim, then soyeon.lee. Tests index members by
        // this order, and extra members follow them.
        Json members = {{{"chatterId", "jiwoo.han"}, {"readSequence", 0}, {"isExited", 0}},
                        {{"chatterId", "minsu.kim"}, {"readSequence", otherRead}, {"isExited", 0}},
                        {{"chatterId", "soyeon.lee"}, {"readSequence", 3}, {"isExited", 0}}};
        for (const auto& m : extra)
            members.push_back(m);
        return {{"roomId", "R1"},          {"roomName", "개발팀"}, {"favorite", 0},
                {"readSequence", 0},       {"enteredSquence", 1},  {"totalChatCount", 100},
                {"chatterIdList", members}};
    }

    // Presents the room as the chat-list page does.
    void open(int last, int read) {
        // The sequences are set before presenting, since the room's first requests are sent as it
        // appears.
        vc = std::make_shared<Room>();
        vc->roomId = "R1";
        vc->roomName = "개발팀";
        vc->lastChatSequence = last;
        vc->readSequence = read;
        root->present(vc, false);
        harness->finishTransitions();
        harness->settle();
    }
    // Opens and answers the room, its members and the first page.
    void openLoaded(int last, int read, int from, int to, Json room = roomJson()) {
        // The three answers go in this order: room, members, then the first page.
        open(last, read);
        answer("roomInfo", room);
        answer("tinyUserInfoList", {{"users", Json::array()}});
        answer("chatList", page(from, to));
    }

    // Scans from newest to oldest and returns null when no request has the key.
    const KeyedChannel::Request* last(const std::string& key) const {
        for (auto it = keyed->requests.rbegin(); it != keyed->requests.rend(); ++it)
            if (it->key.asString() == key)
                return &*it;
        return nullptr;
    }
    std::size_t count(const std::string& key) const {
        std::size_t n = 0;
        for (const auto& r : keyed->requests)
            n += r.key.asString() == key;
        return n;
    }
    // The sends of own messages, oldest first.
    std::vector<const KeyedChannel::Request*> sends() const {
        std::vector<const KeyedChannel::Request*> out;
        for (const auto& r : keyed->requests)
            if (r.key.asObject<RP_ChatMessageItem_R>())
                out.push_back(&r);
        return out;
    }
    void answer(const std::string& key, const Json& body, const std::string& code = "svok", int status = 0) {
        const auto* request = last(key);
        // This ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(request, nullptr) << key;
        request->receiver->responseTcpData(status, 0, code, body.dump(), false, std::nullopt, request->key);
        harness->settle();
    }
    void answerSend(const KeyedChannel::Request& request, const Json& body, const std::string& code = "svok",
                    int status = 0, int type = 0) {
        // Answers a given request directly, which is needed when several sends share a kind of
        // key. type carries the answer's type, as the upload answer uses.
        request.receiver->responseTcpData(status, type, code, body.dump(), false, std::nullopt, request.key);
        harness->settle();
    }
    void push(const std::string& key, const Json& body) {
        // Pushes go straight to the room with a text key; they match no recorded request.
        vc->responseTcpData(0, 0, std::string("svok"), body.dump(), false, std::nullopt, RequestKey(key));
        harness->settle();
    }

    // Lists every row in display order, including rows that are not messages.
    std::vector<int> sequences() const {
        std::vector<int> out;
        for (long i = 0; i < vc->messageCount(); ++i)
            out.push_back(vc->messageAt(static_cast<std::size_t>(i))->chatSequence());
        return out;
    }
    std::vector<int> types() const {
        std::vector<int> out;
        for (long i = 0; i < vc->messageCount(); ++i)
            out.push_back(vc->messageAt(static_cast<std::size_t>(i))->chatType());
        return out;
    }
    std::shared_ptr<RP_ChatMessageItem_R> lastMessage() const {
        // Returns null when the room has no rows.
        return vc->messageCount() ? vc->messageAt(static_cast<std::size_t>(vc->messageCount() - 1)) : nullptr;
    }
    // Types into the input bar as a person would.
    void typeText(const std::string& text) {
        // Taps the field first so it holds the keys before the harness types.
        harness->tap(vc->inputBar->inputEditText);
        harness->type(text);
    }

    std::shared_ptr<KeyedChannel> keyed;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<Room> vc;
};

}  // namespace olderroomtest
