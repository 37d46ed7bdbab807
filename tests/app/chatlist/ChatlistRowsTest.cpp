/*
 * Checks what each chat-tab row shows for the rooms the fixture answers: the unread badge, the
 * member pictures, the star and its round trip to the server, and the last message with its date.
 * Each test opens the tab, feeds room lists or answers through the fixture, then finds rows by
 * room id in the order the tab sorted them.
 */
#include <gtest/gtest.h>

#include "chatlist/ChatlistItemCell.h"
#include "chatroom/ImotiLabel.h"
#include "platform/render/Image.h"
#include "tests/app/chatlist/ChatlistFixture.h"
#include "ui/views/ProfileImageView.h"

namespace {

using namespace chatlisttest;

// True only when both images exist and their PNG encodings match byte for byte, so a missing
// bundle image fails instead of matching an empty view.
bool showsImage(const ProfileImageView& view, const char* name) {
    auto shown = view.image();
    auto expected = ui::Image::named(name);
    return shown && expected && shown->pngData() == expected->pngData();
}

class ChatlistRowsTest : public ChatlistTest {
  protected:
    // Section 0, row index; this does not scroll first, and a cell of another class comes back as
    // null.
    std::shared_ptr<ChatlistItemCell> row(long index) {
        return std::dynamic_pointer_cast<ChatlistItemCell>(tab->tableView->cellForRowAtIndexPath({0, index}));
    }
    // The row index is the room's position in tab->roomList, so it follows the tab's sorting
    // (favourites first, then newest), not the order the rooms were loaded in; null when the tab
    // does not hold the room.
    std::shared_ptr<ChatlistItemCell> rowOf(const std::string& roomId) {
        for (long i = 0; i < static_cast<long>(tab->roomList.size()); ++i)
            if (tab->roomList[static_cast<std::size_t>(i)]->roomId() == roomId)
                return row(i);
        return nullptr;
    }
};

TEST_F(ChatlistRowsTest, BadgeShowsTheFullCountOrHides) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    // Fields are id, name, time, favourite flag and unread count; a count of 0 must hide the
    // badge, and a five-digit count must show in full, not cut short.
    loadRooms({{"R1", "열두", "2024-03-01 10:00:00", 0, 12},
               {"R2", "없음", "2024-03-01 09:00:00", 0, 0},
               {"R3", "많음", "2024-03-01 08:00:00", 0, 12345}});
    for (const auto& [id, hidden, text] : std::vector<std::tuple<std::string, bool, std::string>>{
             {"R1", false, "12"}, {"R2", true, "0"}, {"R3", false, "12345"}}) {
        auto cell = rowOf(id);
        ASSERT_NE(cell, nullptr) << id;
        EXPECT_EQ(cell->newBadge->isHidden(), hidden) << id;
        // The count label of a hidden badge is not checked.
        if (!hidden) {
            EXPECT_EQ(cell->count->text(), text) << id;
        }
    }
}

TEST_F(ChatlistRowsTest, PicturesFollowTheMembers) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    // Three members give the group picture; a room of two, and one holding only the own id, both
    // start on the empty picture.
    answer("chatRoomList",
           roomList({{"R1", "셋", "2024-03-01 10:00:00", 0, 0, {"jiwoo.han", "minsu.kim", "yuna.jung"}},
                     {"R2", "둘", "2024-03-01 09:00:00", 0, 0, {"jiwoo.han", "minsu.kim"}},
                     {"R3", "나만", "2024-03-01 08:00:00", 0, 0, {"jiwoo.han"}}}));
    EXPECT_TRUE(showsImage(*rowOf("R1")->profile, "profile_multi"));
    EXPECT_TRUE(showsImage(*rowOf("R2")->profile, "profile_empty"));
    EXPECT_TRUE(showsImage(*rowOf("R3")->profile, "profile_empty"));
    // The member's photo once the member-info answer has filled the cache and the list redrew.
    answerMembers(
        {{{"userId", "minsu.kim"}, {"userName", "김민수"}, {"picture", "minsu.kim.jpg,2048,20240101"}}});
    EXPECT_EQ(rowOf("R2")->profile->sPic, "minsu.kim.jpg,2048,20240101");
    EXPECT_TRUE(showsImage(*rowOf("R3")->profile, "profile_empty"));
}

TEST_F(ChatlistRowsTest, StarRoundTripMovesTheRoomIntoTheFavourites) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    // R2 is newer but not a favourite, so it starts second; once starred it is the newer of two
    // favourites and moves to the top.
    loadRooms({{"R1", "첫째", "2024-03-01 10:00:00", 1}, {"R2", "둘째", "2024-03-01 11:00:00", 0}});
    auto cell = rowOf("R2");
    EXPECT_EQ(cell->starImage, "star_white");
    ASSERT_TRUE(harness->tap(cell->star));
    EXPECT_EQ(last("setFavorite")->body()["isAdd"], 1);
    answer("setFavorite", {{"roomId", "R2"}, {"isAdd", 1}});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"둘째", "첫째"}));
    EXPECT_EQ(row(0)->starImage, "star_yellow");

    ASSERT_TRUE(harness->tap(row(0)->star));
    EXPECT_EQ(last("setFavorite")->body()["isAdd"], 0);
    answer("setFavorite", {{"roomId", "R2"}, {"isAdd", 0}});
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"첫째", "둘째"}));
}

// The answer must update the room whose star was tapped, not the room the reused cell shows when
// the answer comes.
TEST_F(ChatlistRowsTest, AStarAnswerConcernsTheRoomItWasSentFor) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms({{"R1", "첫째", "2024-03-01 10:00:00"}, {"R2", "둘째", "2024-03-01 09:00:00"}});
    auto cell = row(0);
    ASSERT_TRUE(harness->tap(cell->star));
    // Meanwhile the row is given the other room.
    cell->data = tab->roomList[1];
    cell->configureCell();
    answer("setFavorite", {{"roomId", "R1"}, {"isAdd", 1}});
    EXPECT_EQ(tab->roomDict.at("R1")->favorite(), 1);
    EXPECT_EQ(tab->roomDict.at("R2")->favorite(), 0);
}

TEST_F(ChatlistRowsTest, AFailedStarChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    loadRooms({{"R1", "첫째", "2024-03-01 10:00:00"}});
    ASSERT_TRUE(harness->tap(row(0)->star));
    // A failed answer must leave both the model and the star image as they were.
    answer("setFavorite", Json::object(), "svok", 995);
    EXPECT_EQ(tab->roomDict.at("R1")->favorite(), 0);
    EXPECT_EQ(row(0)->starImage, "star_white");
}

TEST_F(ChatlistRowsTest, LastMessageAndTime) {
    ASSERT_NO_FATAL_FAILURE(openTab());
    // Rooms of a file and of an image: the row shows the last text as it is, and an empty last
    // text leaves the line empty while the date still shows the day part of the room's time.
    Room file{"R1", "파일", "2024-03-01 10:00:00"};
    file.last = "report.pdf";
    Room image{"R2", "사진", "2024-02-01 10:00:00"};
    image.last = "";
    loadRooms({file, image});
    EXPECT_EQ(rowOf("R1")->desc->text(), "report.pdf");
    EXPECT_EQ(rowOf("R2")->desc->text(), "");
    EXPECT_EQ(rowOf("R2")->date->text(), "2024-02-01");
}

}  // namespace
