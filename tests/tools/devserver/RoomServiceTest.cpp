// The room family beyond the list, memos and notification settings, with the pushes they cause.

#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "tools/devserver/WireBody.h"

namespace {

using entity::Json;

class RoomServiceTest : public ServerFixture {};

// The server starts from a fresh state folder for each test, so the changes made here do not carry
// into other tests.
TEST_F(RoomServiceTest, FavouriteSwitchAndRenameAreKeptAndShownInTheList) {
    auto jiwoo = signedIn("jiwoo.han");
    // The answer only echoes the isAdd sent; the list read below shows favorite 1 for the same
    // room, which shows the setting is stored.
    EXPECT_EQ(TestClient::json(jiwoo->call(0x0900000A, Json{{"roomId", "R000004"}, {"isAdd", 1}}))["isAdd"],
              1);
    // The noti switch is turned off for the same room, and the list below must report noti 0 for
    // it.
    EXPECT_EQ(TestClient::json(jiwoo->call(0x09000010, Json{{"roomId", "R000004"}, {"noti", 0}}))["noti"], 0);
    // The list returns the name form-encoded, so the check below compares against formEncode of
    // the same text.
    EXPECT_EQ(jiwoo->call(0x09000005, Json{{"roomId", "R000004"}, {"roomName", "둘이서"}}).resultCode,
              "svok");
    // An empty name is refused, and since the list still shows the earlier name, the refusal
    // leaves the stored name as it was.
    EXPECT_EQ(jiwoo->call(0x09000005, Json{{"roomId", "R000004"}, {"roomName", ""}}).resultCode, "sve1");
    // An unknown room id is refused rather than created.
    EXPECT_EQ(jiwoo->call(0x0900000A, Json{{"roomId", "R999999"}, {"isAdd", 1}}).resultCode, "sve1");

    // currentCount 0 reads the list from its start.
    const Json list =
        TestClient::json(jiwoo->call(0x09000001, Json{{"currentCount", 0}, {"requestCount", 50}}));
    const Json& first = list["roomList"][0];
    EXPECT_EQ(first["roomId"], "R000004");  // the favourite leads
    EXPECT_EQ(first["favorite"], 1);
    EXPECT_EQ(first["noti"], 0);
    EXPECT_EQ(first["roomName"], devserver::formEncode("둘이서"));
}

TEST_F(RoomServiceTest, ALeftRoomIsListedAndReadAsItStoodWhenTheMemberLeft) {
    auto jiwoo = signedIn("jiwoo.han");
    auto soyeon = signedIn("soyeon.kwon");
    // The member leaves with isSave 1, which is what makes the room appear in the listing of left
    // rooms below.
    ASSERT_EQ(jiwoo->call(0x09000008, Json{{"roomId", "R000004"}, {"isSave", 1}}).resultCode, "svok");
    // Another member posts after the leave, so nothing read through the saved copy may contain
    // this "after" message.
    ASSERT_EQ(soyeon->call(0x09000006, Json{{"roomId", "R000004"}, {"chatType", 1}, {"chatContent", "after"}})
                  .resultCode,
              "svok");

    // Exactly one row is expected because this member has left no other room in the fresh state.
    const Json history =
        TestClient::json(jiwoo->call(0x0900000B, Json{{"requestCount", 20}, {"filter", ""}}));
    ASSERT_EQ(history["roomList"].size(), 1u);
    const Json& row = history["roomList"][0];
    EXPECT_EQ(row["roomId"], "R000004");
    // historyId names the saved copy and is at least 1, so any positive id passes.
    const int historyId = row["historyId"].get<int>();
    EXPECT_GE(historyId, 1);

    // Room info for the left room reflects the room as it was at the leave, not the later post.
    const Json info = TestClient::json(jiwoo->call(0x09000004, Json{{"roomId", "R000004"}}));
    EXPECT_NE(info["lastChatContent"], "after");
    const Json page = TestClient::json(jiwoo->call(
        0x09000002,
        Json{{"roomId", "R000004"}, {"historyId", historyId}, {"direction", 0}, {"chatCount", 50}}));
    // The page must be non-empty, or the loop below would pass without checking anything.
    ASSERT_FALSE(page["chatList"].empty());
    for (const auto& m : page["chatList"])
        EXPECT_NE(m["chatContent"], "after");
    // Without a historyId, paging a room the member has left is refused, so the saved copy is the
    // only way to read it.
    EXPECT_EQ(
        jiwoo->call(0x09000002, Json{{"roomId", "R000004"}, {"direction", 0}, {"chatCount", 50}}).resultCode,
        "sve1");
}

TEST_F(RoomServiceTest, TheConfirmingFormJoinsItsChattersAtOnce) {
    auto jiwoo = signedIn("jiwoo.han");
    auto soyeon = signedIn("soyeon.kwon");
    // Empty group and auto-invite lists mean every named chatter is joined directly rather than
    // invited.
    const Json created =
        TestClient::json(jiwoo->call(0x09000003, Json{{"chatterList", {"soyeon.kwon", "haeun.seo"}},
                                                      {"groupIdList", Json::array()},
                                                      {"autoInviteChatterList", Json::array()}}));
    std::vector<std::string> members;
    for (const auto& chatter : created["chatterIdList"])
        members.push_back(chatter["chatterId"]);
    // The creator comes first, then the chatters in the order given; the comparison is
    // order-sensitive.
    EXPECT_EQ(members, (std::vector<std::string>{"jiwoo.han", "soyeon.kwon", "haeun.seo"}));
    // The default name joins the other two members' names with ", " and comes back form-encoded.
    EXPECT_EQ(created["roomName"], devserver::formEncode("권소연, 서하은"));

    // The colleague signed in hears of it at once and finds it first in the list.
    const auto pushed = soyeon->push(0x09000021);
    // push returns an empty optional when no frame with that command arrives; the ASSERT stops the
    // test before it is dereferenced.
    ASSERT_TRUE(pushed);
    EXPECT_EQ(TestClient::json(*pushed)["roomId"], created["roomId"]);
    // requestCount 1 asks for the top row only, so the new room must lead the colleague's list.
    const Json list =
        TestClient::json(soyeon->call(0x09000001, Json{{"currentCount", 0}, {"requestCount", 1}}));
    EXPECT_EQ(list["roomList"][0]["roomId"], created["roomId"]);
}

// The older room tells a one-to-one room by the "-002" in its id: inviting there makes a new room.
TEST_F(RoomServiceTest, OnlyARoomOfTwoCarriesTheOneToOneMark) {
    auto jiwoo = signedIn("jiwoo.han");
    // Each case gives the directly joined chatters, the ones only invited, and whether the id
    // should carry the mark.
    struct Case {
        std::vector<std::string> chatters, invited;
        bool oneToOne;
    };
    // Only the first case has a single direct chatter and no invitee; two chatters, an invitee
    // alone, or one of each all give a room without the mark.
    for (const auto& [chatters, invited, oneToOne] :
         {Case{{"seojun.oh"}, {}, true}, Case{{"seojun.oh", "haeun.seo"}, {}, false},
          Case{{}, {"seojun.oh"}, false}, Case{{"haeun.seo"}, {"seojun.oh"}, false}}) {
        const Json created =
            TestClient::json(jiwoo->call(0x09000003, Json{{"chatterList", chatters},
                                                          {"groupIdList", Json::array()},
                                                          {"autoInviteChatterList", invited}}));
        const std::string roomId = created["roomId"];
        const auto mark = roomId.find("-002");
        // The mark must sit past the first character, and the id is printed on failure to show
        // which case went wrong.
        EXPECT_EQ(mark != std::string::npos && mark >= 1, oneToOne) << roomId;
    }
    // Asking again for the pair opens the room they have, mark and all.
    const Json again = TestClient::json(jiwoo->call(0x09000003, Json{{"chatterList", {"seojun.oh"}}}));
    EXPECT_NE(again["roomId"].get<std::string>().find("-002"), std::string::npos);
}

TEST_F(RoomServiceTest, AnInvitationThatAsksFirstIsPushedAndItsRefusalReachesTheInviter) {
    auto jiwoo = signedIn("jiwoo.han");
    auto soyeon = signedIn("soyeon.kwon");
    // With no direct chatters and one invitee, the room starts with the creator alone and the
    // invitee waits.
    const Json created =
        TestClient::json(jiwoo->call(0x09000003, Json{{"chatterList", Json::array()},
                                                      {"groupIdList", Json::array()},
                                                      {"autoInviteChatterList", {"soyeon.kwon"}}}));
    const std::string roomId = created["roomId"];
    EXPECT_EQ(created["chatterIdList"].size(), 1u);  // the invited member has not joined yet

    auto invitation = soyeon->push(0x09000032);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(TestClient::json(*invitation)["roomId"], roomId);
    EXPECT_EQ(TestClient::json(*invitation)["inviteChatterId"], "jiwoo.han");

    // The refusal names the room, the refusing member and the inviter; the inviter then gets a
    // push with the same command code naming the refuser.
    ASSERT_EQ(
        soyeon
            ->call(0x09000034,
                   Json{{"roomId", roomId}, {"chatterId", "soyeon.kwon"}, {"inviteChatterId", "jiwoo.han"}})
            .resultCode,
        "svok");
    auto refusal = jiwoo->push(0x09000034);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(TestClient::json(*refusal)["chatterId"], "soyeon.kwon");
    // Answered once only.
    EXPECT_EQ(soyeon->call(0x09000033, Json{{"roomId", roomId}}).resultCode, "sve1");
    EXPECT_EQ(soyeon->call(0x09000002, Json{{"roomId", roomId}, {"direction", 0}}).resultCode, "sve1");

    // Inviting into a room joins at once.
    ASSERT_EQ(jiwoo->call(0x09000009, Json{{"roomId", roomId}, {"chatterList", {"soyeon.kwon"}}}).resultCode,
              "svok");
    // The member joined directly gets the same push a new room sends, and can read the room's
    // info.
    EXPECT_TRUE(soyeon->push(0x09000021));
    EXPECT_EQ(TestClient::json(soyeon->call(0x09000004, Json{{"roomId", roomId}}))["roomId"], roomId);
}

TEST_F(RoomServiceTest, MembersAlreadyInTheRoomHearWhoJoined) {
    auto jiwoo = signedIn("jiwoo.han");
    auto seojun = signedIn("seojun.oh");
    auto soyeon = signedIn("soyeon.kwon");
    // Takes the first chatterId of a push, or an empty string when none came, so a missing push
    // fails the comparison instead of crashing.
    auto named = [](const std::optional<WireFrame>& push) {
        return push ? TestClient::json(*push)["chatterList"].at(0).value("chatterId", "") : "";
    };
    const std::string roomId =
        TestClient::json(jiwoo->call(0x09000003, Json{{"chatterList", {"seojun.oh"}},
                                                      {"groupIdList", Json::array()},
                                                      {"autoInviteChatterList", {"soyeon.kwon"}}}))["roomId"];
    // The invitation has to arrive before it can be accepted.
    ASSERT_TRUE(soyeon->push(0x09000032));
    // By accepting an invitation.
    ASSERT_EQ(soyeon->call(0x09000033, Json{{"roomId", roomId}}).resultCode, "svok");
    // Both existing members must hear of the join; the loop goes through pointers to the clients,
    // not copies of them.
    for (auto* member : {&jiwoo, &seojun}) {
        auto told = (*member)->push(0x09000020);
        ASSERT_TRUE(told);
        EXPECT_EQ(TestClient::json(*told)["roomId"], roomId);
        EXPECT_EQ(named(told), "soyeon.kwon");
    }
    // By being invited; the one who joined hears of the next member, not of themselves.
    ASSERT_EQ(jiwoo->call(0x09000009, Json{{"roomId", roomId}, {"chatterList", {"dayeon.ahn"}}}).resultCode,
              "svok");
    // The member who just joined now hears of the next joiner.
    EXPECT_EQ(named(soyeon->push(0x09000020)), "dayeon.ahn");
    EXPECT_EQ(named(seojun->push(0x09000020)), "dayeon.ahn");
}

TEST_F(RoomServiceTest, MemosAndNotificationSwitches) {
    auto jiwoo = signedIn("jiwoo.han");
    // This request sends its counts as strings, unlike the room requests.
    const Json list =
        TestClient::json(jiwoo->call(0x0D000015, Json{{"currentCount", "0"}, {"shownCount", "10"}}));
    ASSERT_FALSE(list["postIts"].empty());
    const std::string id = list["postIts"][0]["itemID"];
    // Memo rows carry no owner field.
    EXPECT_FALSE(list["postIts"][0].contains("owner"));
    // Reading a memo by its id echoes the id; an unknown id gives "svnf", not "sve1".
    EXPECT_EQ(TestClient::json(jiwoo->call(0x0D000016, Json{{"itemID", id}}))["itemID"], id);
    EXPECT_EQ(jiwoo->call(0x0D000016, Json{{"itemID", "none"}}).resultCode, "svnf");

    // Setting type "4" off is followed by a push of the stored settings to the same client.
    ASSERT_EQ(
        jiwoo->call(0x08000020, Json{{"pushNotiConfigs", {{{"type", "4"}, {"pushOff", 1}}}}}).resultCode,
        "svok");
    auto pushed = jiwoo->push(0x08000022);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(TestClient::json(*pushed)["pushNotiConfigs"][0]["type"], "4");
    EXPECT_EQ(TestClient::json(*pushed)["pushNotiConfigs"][0]["pushOff"], 1);

    // A request with one bad item is refused whole: the good item before it is not stored.
    EXPECT_EQ(
        jiwoo
            ->call(0x08000020, Json{{"pushNotiConfigs",
                                     {{{"type", "4"}, {"pushOff", 0}}, {{"type", "9"}, {"pushOff", 1}}}}})
            .resultCode,
        "sve1");
    // The push after saving only type "1" still lists type "4" as off, so the refused request
    // changed nothing and a save adds to what is stored.
    ASSERT_EQ(
        jiwoo->call(0x08000020, Json{{"pushNotiConfigs", {{{"type", "1"}, {"pushOff", 0}}}}}).resultCode,
        "svok");
    pushed = jiwoo->push(0x08000022);
    ASSERT_TRUE(pushed);
    const auto configs = TestClient::json(*pushed)["pushNotiConfigs"];
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[1]["type"], "4");
    EXPECT_EQ(configs[1]["pushOff"], 1);
}

}  // namespace
