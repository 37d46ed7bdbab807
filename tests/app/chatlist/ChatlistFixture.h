#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chatlist/ChatlistVC.h"
#include "core/LocalizedMessage.h"
#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/SessionModels.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/core/RecordingChannel.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/SelectPopup.h"

namespace chatlisttest {

using entity::Json;

// One room as the server lists it.
struct Room {
    std::string id;
    std::string name;
    std::string time = "2024-03-01 09:00:00";
    int favorite = 0;
    int unread = 0;
    std::vector<std::string> members = {"jiwoo.han", "minsu.kim"};
    std::string last = "안녕하세요";

    Json json() const {
        Json room = {{"roomId", id},
                     {"lastChatTime", time},
                     {"favorite", favorite},
                     {"newChatCount", unread},
                     {"chatterCount", members.size()},
                     {"dispUserIds", members},
                     {"lastChatType", 1},
                     {"lastChatContent", last},
                     {"lastChatSequence", 10},
                     {"readSequence", 10 - unread}};
        if (!name.empty())
            room["roomName"] = name;
        return room;
    }
};

inline Json roomList(const std::vector<Room>& rooms) {
    Json list = Json::array();
    for (const auto& r : rooms)
        list.push_back(r.json());
    return {{"roomList", list}};
}

// `count` rooms R01.. with times falling by the minute, none a favourite.
inline std::vector<Room> manyRooms(int count, int from = 1) {
    std::vector<Room> rooms;
    for (int i = from; i < from + count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "R%02d", i);
        char time[32];
        std::snprintf(time, sizeof time, "2024-03-01 %02d:%02d:00", 23 - i / 60, 59 - i % 60);
        rooms.push_back({id, std::string("방 ") + id, time});
    }
    return rooms;
}

inline std::shared_ptr<RP_DptUser_R> user(const std::string& id, const std::string& name, int yNo = 0,
                                          const std::string& position = "") {
    auto u = std::make_shared<RP_DptUser_R>();
    u->setUID(id);
    u->setUNM(name);
    u->setYNo(yNo);
    if (!position.empty())
        u->setPoz(position);
    u->setDept(std::string("모바일팀"));
    return u;
}

// The chat screens on the virtual clock with the signed-in user jiwoo.han and core's requests
// recorded; the test answers them as the server would.
class ChatlistTest : public coretest::ChannelTest {
  protected:
    void SetUp() override {
        ChannelTest::SetUp();
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'709'600'000.0));
        auto login = std::make_shared<RP_Login_R>();
        login->setUserId(std::string(me));
        login->setUserName(std::string("한지우"));
        delegate->loginManager->beginSession(login, std::string("session"), std::string(me));
        ChatlistVC::registerFactory();
    }
    void TearDown() override {
        tab.reset();
        nav.reset();
        pad.reset();
        ScreenFactory::shared() = ScreenFactory();
        ui::RunLoop::main().useRealClock();
        ChannelTest::TearDown();
    }

    // The harness of a tablet, before anything is shown.
    void useTablet() {
        // The old harness lets go of the application object when it goes.
        harness.reset();
        harness = std::make_unique<ui::test::ControllerHarness>(ui::UserInterfaceIdiom::pad);
        delegate->window = harness->appWindow();
        harness->application()->setDelegate(delegate);
    }

    // The chat tab as the root of its navigation controller (phone), or inside the tablet's split
    // main screen when the harness is a tablet's.
    void openTab() {
        if (harness->application()->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad) {
            pad = std::make_shared<PadMainVC>();
            harness->show(pad);
            harness->settle();
            ASSERT_TRUE(harness->tapTab(1));
            harness->finishTransitions();
            tab = ChatlistVC::current();
            ASSERT_NE(tab, nullptr);
            ASSERT_NE(tab->view()->window(), nullptr);
        } else {
            tab = std::make_shared<ChatlistVC>();
            nav = std::make_shared<ui::NavigationController>(tab);
            nav->setNavigationBarHidden(true);
            harness->show(nav);
        }
        harness->settle();
    }

    const coretest::RecordingChannel::Sent* last(const std::string& key) const {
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
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& s : channel->sent)
            out.push_back(s.key);
        return out;
    }
    // Answers the last request under the key; the loading view's removal passes.
    void answer(const std::string& key, const Json& body, const std::string& code = "svok", int status = 0) {
        const auto* request = last(key);
        ASSERT_NE(request, nullptr) << key;
        auto receiver = request->receiver;
        coretest::deliver(*receiver, key, body, code, status);
        harness->advance(1);
        // A failure is reported with an alert, which the person closes.
        if (closesAlert && (status != 0 || code != "svok") && harness->topAlert()) {
            harness->tapAlertAction(localizedMessage("COMMON_OK"));
            harness->advance(1);
        }
    }
    // Answers every member-info request not answered yet with the given users, then lets `seconds`
    // pass.
    void answerMembers(const Json& users = Json::array(), double seconds = 1) {
        for (; membersAnswered < channel->sent.size(); ++membersAnswered) {
            const auto sent = channel->sent[membersAnswered];
            if (sent.key == "tinyUserInfoList")
                coretest::deliver(*sent.receiver, sent.key, {{"users", users}});
        }
        harness->advance(seconds);
    }
    void push(const std::string& key, const Json& body) {
        coretest::deliver(manager(), key, body);
        harness->settle();
    }
    // Answers what an opened chat room asks first, so its loading view goes.
    void answerRoom(const std::string& roomId) {
        answer("roomInfo", {{"roomId", roomId},
                            {"roomName", "방"},
                            {"readSequence", 1},
                            {"totalChatCount", 1},
                            {"enteredSquence", 1},
                            {"chatterIdList", {{{"chatterId", me}}, {{"chatterId", "minsu.kim"}}}}});
        answerMembers();
        if (last("chatList"))
            answer("chatList", {{"chatList", Json::array()}});
        if (const auto* read = last("readChat"))
            answer("readChat", read->body());
    }
    // Taps the row of the open bottom menu that shows the text.
    bool tapMenuRow(const std::string& text) {
        for (const auto& item : harness->findAll<SelectItem>())
            if (item->text->text() == text)
                return harness->tap(item);
        return false;
    }
    bool shows(const std::string& text) const { return harness->findByText(text) != nullptr; }
    // Scrolls the tab's table to its end.
    void scrollToEnd(ui::TableView& table) {
        const double end = std::max(0.0, table.contentSize().height - table.frame().height());
        table.setContentOffset({0, end + 40});
        harness->settle();
    }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& room : tab->roomList)
            names.push_back(room->roomName().value_or(""));
        return names;
    }
    // The first room list as loaded: request "chatRoomList" answered with these rooms.
    void loadRooms(const std::vector<Room>& rooms) {
        answer("chatRoomList", roomList(rooms));
        answerMembers();
    }

    std::shared_ptr<ChatlistVC> tab;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<PadMainVC> pad;
    std::size_t membersAnswered = 0;
    bool closesAlert = true;
};

}  // namespace chatlisttest
