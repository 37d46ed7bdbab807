/*
 * Drives DataManager's chat room list and user cache through the recording channel. Each test
 * calls a request method, reads what was sent from channel->sent and feeds an answer back through
 * coretest::deliver. It then checks the list order and the callbacks the recorder screen saw. The
 * fixture's load stands in for a first page, then clears the recorded calls and sent requests, so
 * expectations start from a known list. room() builds one room as JSON, and page() wraps rooms
 * under roomList, the shape every list answer here takes.
 */
#include "core/DataManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ChatRoomListResponseDelegate.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/app/core/ChatRoomListRecorder.h"
#include "tests/app/core/RecordingChannel.h"

namespace {

using coretest::ChannelTest;
using coretest::ChatRoomListRecorder;
using entity::Json;
using testing::ElementsAre;

// favorite is always written, but lastChatTime only when given, so a room without a time really
// lacks the field. Extra fields are merged last and can override either.
Json room(const std::string& id, int favorite, std::optional<std::string> time, Json extra = Json::object()) {
    Json r = {{"roomId", id}, {"favorite", favorite}};
    if (time)
        r["lastChatTime"] = *time;
    r.update(extra);
    return r;
}

Json page(std::vector<Json> rooms) {
    return {{"roomList", rooms}};
}

class DataManagerTest : public ChannelTest {
  protected:
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        // A room with no id shows as "?", so a missing id still leaves a visible entry in the
        // comparison.
        for (const auto& r : *delegate->dataManager->chatRoomList)
            out.push_back(r->roomId().value_or("?"));
        return out;
    }
    // Fills the list as a first-page answer would.
    void load(std::vector<Json> rooms) {
        // Asking first registers the screen that the answer is reported to.
        manager().requestChatRoomList(screen, 20);
        coretest::deliver(manager(), "chatRoomList", page(std::move(rooms)));
        // Clearing after delivery drops the load's own "loaded" callback and request, so each test
        // counts only what it causes.
        screen->calls.clear();
        channel->sent.clear();
    }

    std::shared_ptr<ChatRoomListRecorder> screen = std::make_shared<ChatRoomListRecorder>();
};

TEST_F(DataManagerTest, FavouritesFirstThenNewestWhateverTheTimeFormAndTiesKeepTheirOrder) {
    // Two time forms appear, "2024-03-01 09:00:00" and "20240301080000", and the expected order
    // reads both as moments. fav-new (03-05) comes before fav-old (03-01 08:00), and plain-new
    // (03-02) before plain-old (03-01). tie-a and tie-b are the same instant written differently
    // and keep their input order. no-time sorts last.
    load({room("plain-old", 0, "2024-03-01 09:00:00"), room("no-time", 0, std::nullopt),
          room("fav-old", 1, "20240301080000"), room("tie-a", 0, "2024-02-01 10:00:00"),
          room("plain-new", 0, "20240302090000"), room("fav-new", 1, "2024-03-05 07:30:00"),
          room("tie-b", 0, "20240201100000")});
    EXPECT_THAT(ids(),
                ElementsAre("fav-new", "fav-old", "plain-new", "plain-old", "tie-a", "tie-b", "no-time"));

    // The order of equal rooms is the order they had.
    std::swap((*manager().chatRoomList)[4], (*manager().chatRoomList)[5]);
    manager().sortRoomList();
    EXPECT_THAT(ids(),
                ElementsAre("fav-new", "fav-old", "plain-new", "plain-old", "tie-b", "tie-a", "no-time"));
}

TEST_F(DataManagerTest, RequestsCarryTheirKeysCountsAndFilter) {
    struct Case {
        const char* name;
        int roomsHeld;
        std::function<void(DataManager&, const std::shared_ptr<ChatRoomListRecorder>&)> call;
        const char* key;
        std::uint32_t code;
        Json body;
    };
    // Each case starts from roomsHeld rooms. With none held, refresh and history fall back to a
    // plain first page of 20. With rooms held, they ask again from 0 for as many rooms as are
    // held, e.g. 3 for refresh and 35 for history.
    const std::vector<Case> cases{
        {"first page",
         0,
         [](auto& m, auto& s) { m.requestChatRoomList(s, 20); },
         "chatRoomList",
         0x09000001,
         {{"currentCount", 0}, {"requestCount", 20}}},
        {"refresh of nothing",
         0,
         [](auto& m, auto& s) { m.refreshChatRoomList(s); },
         "chatRoomList",
         0x09000001,
         {{"currentCount", 0}, {"requestCount", 20}}},
        {"refresh",
         3,
         [](auto& m, auto& s) { m.refreshChatRoomList(s); },
         "refreshRoomList",
         0x09000001,
         {{"currentCount", 0}, {"requestCount", 3}}},
        {"history of nothing",
         0,
         [](auto& m, auto& s) { m.requestChatRoomHistory(s, "dev"); },
         "chatRoomList",
         0x09000001,
         {{"currentCount", 0}, {"requestCount", 20}}},
        {"history",
         35,
         [](auto& m, auto& s) { m.requestChatRoomHistory(s, "dev"); },
         "chatRoomHistory",
         0x0900000B,
         {{"currentCount", 0}, {"requestCount", 35}, {"orderBy", 0}, {"searchType", 0}, {"filter", "dev"}}},
        {"next page",
         3,
         [](auto& m, auto&) { m.requestChatRoomListMore(4, 20); },
         "chatRoomListMore",
         0x09000001,
         {{"currentCount", 4}, {"requestCount", 20}}},
    };
    for (const auto& c : cases) {
        manager().chatRoomList->clear();
        std::vector<Json> rooms;
        for (int i = 0; i < c.roomsHeld; ++i)
            rooms.push_back(room("R" + std::to_string(i), 0, std::nullopt));
        // load is skipped for zero rooms, so those cases start from an empty list with no prior
        // request.
        if (!rooms.empty())
            load(rooms);
        channel->sent.clear();
        c.call(manager(), screen);
        ASSERT_EQ(channel->sent.size(), 1u) << c.name;
        EXPECT_EQ(channel->sent[0].key, c.key) << c.name;
        EXPECT_EQ(channel->sent[0].code, c.code) << c.name;
        // Only the fields listed in the case are compared; any other field in the sent body goes
        // unchecked.
        for (const auto& [k, v] : c.body.items())
            EXPECT_EQ(channel->sent[0].body()[k], v) << c.name << " " << k;
    }
}

TEST_F(DataManagerTest, PagesMergeAndEachAnswerChoosesItsCallback) {
    manager().requestChatRoomList(screen, 20);
    // dispUserIds arrives as an array and is stored as a comma-joined string. lastChatType 5 with
    // no content is expected to read as "Photo".
    coretest::deliver(manager(), "chatRoomList",
                      page({room("R1", 0, "2024-03-01 09:00:00",
                                 {{"dispUserIds", {"jiwoo.han", "soyeon.kwon"}}, {"lastChatType", 5}}),
                            room("R2", 0, "2024-03-02 09:00:00")}));
    ASSERT_THAT(screen->calls, ElementsAre("loaded"));
    // The very array the screens read.
    EXPECT_EQ(std::get<0>(screen->loaded), manager().chatRoomList);
    // R2's later time puts it first, even though the answer listed R1 first.
    EXPECT_THAT(ids(), ElementsAre("R2", "R1"));
    auto r1 = manager().chatRoomList->at(1);
    EXPECT_EQ(r1->userIds(), "jiwoo.han,soyeon.kwon");
    EXPECT_EQ(r1->lastChatContent(), "Photo");

    // The same rooms again: replaced, not added; a replacing room brings no userIds of its own.
    coretest::deliver(
        manager(), "chatRoomList",
        page({room("R1", 0, "2024-03-03 09:00:00", {{"dispUserIds", {"a"}}, {"lastChatType", 5}})}));
    // This answer holds only a room already in the list, and the screen is told "ended", not
    // "loaded" again.
    EXPECT_THAT(screen->calls, ElementsAre("loaded", "ended"));
    // R1's newer time now puts it ahead of R2.
    EXPECT_THAT(ids(), ElementsAre("R1", "R2"));
    EXPECT_EQ(manager().chatRoomList->at(0)->userIds(), std::nullopt);
    // The replacing room carries lastChatType 5 as well, so it again reads as "Photo".
    EXPECT_EQ(manager().chatRoomList->at(0)->lastChatContent(), "Photo");

    manager().requestChatRoomListMore(3, 20);
    // Expected from here: the empty next page gives "ended", and the refresh that only changes R2
    // gives "changed". The one that adds R3 lengthens the list and gives "loaded". The "sve0"
    // result and the "svok" answer with 995 both give "failed".
    coretest::deliver(manager(), "chatRoomListMore", page({}));
    manager().refreshChatRoomList(screen);
    coretest::deliver(manager(), "refreshRoomList", page({room("R2", 1, std::nullopt)}));
    coretest::deliver(manager(), "refreshRoomList", page({room("R3", 0, std::nullopt)}));
    coretest::deliver(manager(), "refreshRoomList", page({}), "sve0");
    coretest::deliver(manager(), "chatRoomListMore", page({}), "svok", 995);
    EXPECT_THAT(screen->calls,
                ElementsAre("loaded", "ended", "ended", "changed", "loaded", "failed", "failed"));
    // R2 is now a favourite and leads, while R3 has no time and goes last.
    EXPECT_THAT(ids(), ElementsAre("R2", "R1", "R3"));
}

TEST_F(DataManagerTest, HistoryRowsGoToTheScreenAndAnEmptyHistoryIsAnnouncedOnce) {
    load({room("R1", 0, std::nullopt)});
    int announced = 0;
    // The observer captures locals and this by reference, so it must be removed before the test
    // returns, as done at the end.
    ui::NotificationCenter::defaultCenter().addObserver(
        this, "CHATHISTORY_NONE", [&](const ui::Notification& n) {
            ++announced;
            EXPECT_TRUE(n.value("result") && n.value("result")->asObject<RP_ChatLogList_R>());
        });
    manager().requestChatRoomHistory(screen, "");
    // A row whose room is not in the list goes to the screen as history and leaves the list alone.
    coretest::deliver(manager(), "chatRoomHistory", {{"roomList", {{{"roomId", "R9"}, {"historyId", 3}}}}});
    coretest::deliver(manager(), "chatRoomHistory", {{"roomList", Json::array()}});
    // An error result reports "failed" and does not count as an empty history.
    coretest::deliver(manager(), "chatRoomHistory", Json::object(), "sve1");
    EXPECT_THAT(screen->calls, ElementsAre("loaded history", "ended", "failed"));
    EXPECT_EQ(announced, 1);
    EXPECT_THAT(ids(), ElementsAre("R1"));  // history rows never join the list

    // Without a screen nothing is announced.
    screen.reset();
    coretest::deliver(manager(), "chatRoomHistory", {{"roomList", Json::array()}});
    EXPECT_EQ(announced, 1);
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(DataManagerTest, FavouriteReadPositionAndRemoval) {
    // Loaded order is R2 then R1, by time; R1 starts with read sequence 3.
    load({room("R1", 0, "2024-03-01 09:00:00", {{"readSequence", 3}}), room("R2", 0, "2024-03-02 09:00:00")});
    auto favourite = std::make_shared<RP_SetFavorite_S>();
    favourite->setRoomId(std::string("R1"));
    favourite->setIsAdd(1);
    // The notification makes R1 a favourite, which moves it ahead of the newer R2.
    ui::NotificationCenter::defaultCenter().post("ChangedRoomFavorite", favourite);
    EXPECT_THAT(ids(), ElementsAre("R1", "R2"));
    favourite->setRoomId(std::string("unknown"));
    // The change is then applied directly for an unknown room; R2 is still found at index 1 below.
    manager().applyFavorite(favourite);

    // Both readSequence and lastChatSequence move to 41.
    manager().updateReadSequence("R2", 41);
    EXPECT_EQ(manager().chatRoomList->at(1)->readSequence(), 41);
    EXPECT_EQ(manager().chatRoomList->at(1)->lastChatSequence(), 41);

    manager().removeRoom("unknown");
    // The unknown id reports no removal. R2's removal reports index 1, its place after R1 became a
    // favourite.
    manager().removeRoom("R2");
    EXPECT_THAT(screen->calls, ElementsAre("changed", "changed", "changed", "removed 1 R2"));
    EXPECT_THAT(ids(), ElementsAre("R1"));
}

TEST_F(DataManagerTest, TheScreenIsHeldWeakly) {
    manager().requestChatRoomList(screen, 20);
    std::weak_ptr<ChatRoomListRecorder> gone = screen;
    // Dropping the test's only reference expires the weak pointer, so the manager keeps no strong
    // hold on the screen.
    screen.reset();
    EXPECT_TRUE(gone.expired());
    // The answer still fills the list even though no screen is left to tell.
    coretest::deliver(manager(), "chatRoomList", page({room("R1", 0, std::nullopt)}));
    EXPECT_THAT(ids(), ElementsAre("R1"));
}

TEST_F(DataManagerTest, UserCacheReplacesUpdatesAndIsEmptiedOnSignOut) {
    // Every built user is marked isSaved true.
    auto user = [](const std::string& id, const std::string& pic, const std::string& memo) {
        auto u = std::make_shared<RP_DptUser_R>();
        u->setUID(id);
        u->setPic(pic);
        u->setMemo(memo);
        u->setIsSaved(true);
        return u;
    };
    manager().addUserData(
        entity::ModelList<RP_DptUser_R>{user("a", "a.jpg", "first"), user("b", "b.jpg", "")});
    // Adding "a" again replaces the whole entry, and the list stays at two. The memo is empty and
    // isSaved reads false, so nothing of the old entry is merged in.
    manager().addUserData(entity::ModelList<RP_DptUser_R>{user("a", "a2.jpg", "")});
    ASSERT_EQ(manager().userDataList->size(), 2u);
    EXPECT_EQ(manager().userDataList->at(0)->memo(), "");  // the old entry is gone
    EXPECT_FALSE(manager().userDataList->at(0)->isSaved());
    EXPECT_EQ(manager().userPicture("a"), "a2.jpg");

    auto tiny = std::make_shared<RP_TinyUserInfoItem_R>();
    tiny->setUserId(std::string("b"));
    tiny->setUserName(std::string("Bee"));
    tiny->setPicture(std::string("bee.jpg"));
    tiny->setPosition(std::string("팀장"));
    tiny->setYNo(4);
    auto cached = manager().userDataList->at(1);
    cached->setMemo(std::string("kept"));
    auto fresh = std::make_shared<RP_TinyUserInfoItem_R>(*tiny);
    fresh->setUserId(std::string("c"));
    // tiny updates the cached "b" in place, so the same pointer stays at index 1 and its memo
    // survives. fresh, with the unknown id "c", is added as a new entry whose picture is found by
    // id.
    manager().addTinyUserInfo(entity::ModelList<RP_TinyUserInfoItem_R>{tiny, fresh});
    EXPECT_EQ(manager().userDataList->at(1), cached);
    EXPECT_EQ(cached->uNM(), "Bee");
    EXPECT_EQ(cached->poz(), "팀장");
    EXPECT_EQ(cached->yNo(), 4);
    EXPECT_EQ(cached->memo(), "kept");
    EXPECT_EQ(manager().userPicture("c"), "bee.jpg");
    // Unknown ids give nullopt for a picture and nullptr for a user.
    EXPECT_EQ(manager().userPicture("nobody"), std::nullopt);
    EXPECT_EQ(manager().user("b"), cached);
    EXPECT_EQ(manager().user("nobody"), nullptr);

    manager().clearUserData();
    EXPECT_TRUE(manager().userDataList->empty());

    // The list is shared with the screens: what they change themselves is still found by id.
    manager().addUserData(entity::ModelList<RP_DptUser_R>{user("a", "a.jpg", ""), user("b", "b.jpg", "")});
    // Slots are overwritten and appended to directly, as a screen sharing the list could do.
    // Before the next add the list is [z, b, y]. z and y are updated where they stand, at 0 and 2,
    // and a, no longer present, is appended, making four.
    manager().userDataList->at(0) = user("z", "z.jpg", "");
    manager().userDataList->push_back(user("y", "y.jpg", ""));
    manager().addUserData(entity::ModelList<RP_DptUser_R>{user("z", "z2.jpg", ""), user("y", "y2.jpg", ""),
                                                          user("a", "a2.jpg", "")});
    EXPECT_EQ(manager().userDataList->size(), 4u);
    EXPECT_EQ(manager().userDataList->at(0)->pic(), "z2.jpg");
    EXPECT_EQ(manager().userDataList->at(2)->pic(), "y2.jpg");
    EXPECT_EQ(manager().userPicture("a"), "a2.jpg");
    // A member replaced in place is found under the new id only.
    const auto q = user("q", "q.jpg", "");
    // Lookup follows what each slot holds now, so q is found under its own id and b, whose slot it
    // took, is no longer found.
    manager().userDataList->at(1) = q;
    EXPECT_EQ(manager().user("q"), q);
    EXPECT_EQ(manager().user("b"), nullptr);
}

}  // namespace
