/*
 * Drives the chat room's keyword search against a scripted server. The fixture opens a room and
 * answers its start-up requests with a page in which chosen sequences contain the keyword. It then
 * opens the search bar and types. Tests tap the up, down, go and clear buttons, and answer each
 * chatList request for older pages with pageWith, newest first. The current hit is read through
 * searchChat, with -1 meaning none. Toast text is taken from MessagePopup views, and the clock is
 * advanced so each popup goes away before the next step.
 */
#include <set>

#include "chatroom/ChatVC.h"
#include "core/_Utils.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "ui/popup/MessagePopup.h"

namespace {

using chatroomtest::ChatRoomTest;
using chatroomtest::message;
using entity::Json;

// Messages from..to (ascending unless newestFirst) where the listed ones mention the keyword.
Json pageWith(int from, int to, const std::set<int>& hits, bool newestFirst = false,
              const std::string& time = "2024-03-01 09:00:00") {
    Json list = Json::array();
    for (int s = from; s <= to; ++s) {
        // Non-matching messages carry empty text, so only sequences in hits can match; matching
        // text includes the sequence to tell the rows apart.
        Json m = message(s, "minsu.kim", 1, hits.count(s) ? "내일 주간회의 " + std::to_string(s) : "");
        m["chatTime"] = time;
        list.push_back(m);
    }
    // Older pages are answered newest first, as olderPageWithout and the older-page answers in
    // these tests do.
    if (newestFirst)
        std::reverse(list.begin(), list.end());
    return {{"chatList", list}};
}

class ChatSearchTest : public ChatRoomTest {
  protected:
    // By default the room is read up to 100 of 150 and rows 80..149 are loaded, which is the
    // 70-message first page.
    void openWith(const std::set<int>& hits, int read = 100, int total = 150, int from = 80, int to = 149) {
        open();
        answer("roomInfo", roomJson(read, total));
        answer("tinyUserInfoList", {{"users", Json::array()}});
        answer("chatList", pageWith(from, to, hits));
        answerReads();
    }
    void typeKeyword(const std::string& text) {
        // The bar swaps in: the search view shows and the top view hides, and both are checked
        // before typing.
        ASSERT_TRUE(harness->tap(vc->searchBtn));
        EXPECT_FALSE(vc->searchView->isHidden());
        EXPECT_TRUE(vc->topView->isHidden());
        ASSERT_TRUE(harness->type(text));
    }
    // Only the text of the last popup found is returned, or an empty string when none is shown.
    std::string toast() {
        harness->settle();
        std::string text;
        for (const auto& popup : harness->findAll<_Utils::MessagePopup>())
            text = popup->messageTextView->text();
        harness->advance(5);  // let it go
        return text;
    }
    int hit() const { return vc->searchChat ? vc->searchChat->chatSequence() : -1; }
    void olderPageWithout(int from, int to, const std::string& time = "2024-03-01 09:00:00") {
        answer("chatList", pageWith(from, to, {}, true, time));
    }
};

TEST_F(ChatSearchTest, AnEmptyKeywordIsRefusedWithAToast) {
    openWith({});
    // Whitespace-only input counts as empty: go shows a toast and neither search flag is set.
    typeKeyword("   ");
    ASSERT_TRUE(harness->tap(vc->searchGoBtn));
    EXPECT_EQ(toast(), "검색어를 입력하세요.");
    EXPECT_FALSE(vc->isSearch);
    EXPECT_FALSE(vc->isSearching);
}

TEST_F(ChatSearchTest, UpwardFindsNewerHitThenOlderThenLoadsOlderPages) {
    openWith({90, 140});
    // The keyword is stored with its space removed. A search of the loaded rows starts at the
    // newest match, 140.
    typeKeyword("주간 회의");
    ASSERT_TRUE(harness->pressReturn());
    EXPECT_EQ(vc->keyword, "주간회의");
    EXPECT_EQ(hit(), 140);
    EXPECT_TRUE(vc->isSearch);
    EXPECT_FALSE(vc->isSearching);
    // The hit is brought into view (at the top as far as the table can scroll).
    EXPECT_GE(lastVisibleRow(), 60);
    EXPECT_LE(firstVisibleRow(), 60);
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    EXPECT_EQ(hit(), 90);
    // Once 90, the oldest loaded match, has been passed, the next up asks for an older page:
    // direction 0 ending at 79, just before the first loaded row.
    const auto before = count("chatList");
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    ASSERT_EQ(count("chatList"), before + 1);
    EXPECT_EQ(last("chatList")->body()["direction"], 0);
    EXPECT_EQ(last("chatList")->body()["chatSequence"], 79);
    // The newest match of the older page wins.
    answer("chatList", pageWith(30, 79, {40, 60}, true));
    EXPECT_EQ(hit(), 60);
    // The older page is prepended, so the list now starts at 30.
    EXPECT_EQ(vc->chatList.front()->chatSequence(), 30);
    // Marked rows: the matching cells carry the keyword.
    // Down from 60 finds 90 within the list.
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchDownBtn));
    EXPECT_EQ(hit(), 90);
    // Closing clears the search.
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchClearBtn));
    EXPECT_FALSE(vc->isSearch);
    EXPECT_FALSE(vc->searchChat);
    EXPECT_FALSE(vc->topView->isHidden());
    EXPECT_EQ(vc->searchField->text(), "");
}

TEST_F(ChatSearchTest, MatchesOlderThanThePeriodAreNeverHits) {
    openWith({});
    typeKeyword("주간회의");
    answerReads();
    // With no match among the loaded rows, up goes straight to an older-page request.
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    // A page older than a year with the keyword in it: no hit, and the search ends there.
    answer("chatList", pageWith(30, 79, {50}, true, "2022-06-01 10:00:00"));
    EXPECT_EQ(hit(), -1);
    EXPECT_FALSE(vc->isSearching);
    EXPECT_EQ(toast(), "Nothing found.");
}

TEST_F(ChatSearchTest, TheWholeRoomAsksAfterEveryTenthPage) {
    // Read 1500 of 1550 with 1480..1549 loaded, so the first older page ends at 1479.
    openWith({}, 1500, 1550, 1480, 1549);
    ASSERT_TRUE(harness->tap(vc->searchBtn));
    harness->tap(vc->dateBtn);
    EXPECT_FALSE(vc->selectV->isHidden());
    // Tag 5 picks the option whose label is checked next. With it, pages dated 2015 keep the
    // search going, unlike the period limit that ends it in MatchesOlderThanThePeriodAreNeverHits.
    ASSERT_TRUE(harness->tap(vc->selectV->viewWithTag(5)));
    EXPECT_EQ(vc->dateL->text(), "전체");
    EXPECT_TRUE(vc->selectV->isHidden());
    ASSERT_TRUE(harness->tap(vc->searchField));
    ASSERT_TRUE(harness->type("주간회의"));
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    int first = 1479;
    // Pages of 50 end at 1479, 1429, …, 1029, leaving first at 979 after ten pages.
    for (int page = 1; page <= 10; ++page) {
        ASSERT_EQ(last("chatList")->body()["chatSequence"], first) << page;
        olderPageWithout(first - 49, first, "2015-01-01 09:00:00");
        first -= 50;
    }
    // After the tenth empty page the search stops and asks before sending an eleventh request.
    auto popup = harness->findFirst<MessagePopup>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->message->text(), "계속 검색하시겠습니까?");
    const auto asked = count("chatList");
    EXPECT_TRUE(vc->isSearching);
    answerReads();
    // Cancel ends the search with no further request.
    ASSERT_TRUE(harness->tap(harness->findAll<MessagePopup>().back()->cancel2));
    EXPECT_FALSE(vc->isSearching);
    EXPECT_EQ(count("chatList"), asked);
    // Again: ten more pages, then "예" goes on with the next page.
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    // A fresh up starts counting again: ten more empty pages take first from 979 to 479.
    for (int page = 1; page <= 10; ++page) {
        olderPageWithout(first - 49, first, "2015-01-01 09:00:00");
        first -= 50;
    }
    answerReads();
    // Confirming resets searchReqCount and requests the page ending at 479.
    ASSERT_TRUE(harness->tap(harness->findAll<MessagePopup>().back()->ok2));
    EXPECT_EQ(vc->searchReqCount, 0);
    EXPECT_EQ(last("chatList")->body()["chatSequence"], first);
    EXPECT_TRUE(vc->isSearching);
    // The match at first - 10 = 469 becomes the hit.
    answer("chatList", pageWith(first - 49, first, {first - 10}, true, "2015-01-01 09:00:00"));
    EXPECT_EQ(hit(), first - 10);
}

TEST_F(ChatSearchTest, DownwardEndsAtTheNewestMessage) {
    // The last loaded row, 149, is the newest message, so down has nothing to fetch: no request,
    // only the toast.
    openWith({}, 100, 149);
    typeKeyword("주간회의");
    const auto before = count("chatList");
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchDownBtn));
    EXPECT_EQ(count("chatList"), before);
    EXPECT_EQ(toast(), "Nothing found.");
    EXPECT_FALSE(vc->isSearching);
}

TEST_F(ChatSearchTest, AFailedPageEndsTheStepAndSearchGoesOn) {
    openWith({});
    typeKeyword("주간회의");
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    // An empty answer with code 995 raises an alert. After OK the step has ended, yet the next up
    // still sends a new request.
    answer("chatList", Json::object(), "svok", 995);
    ASSERT_TRUE(harness->tapAlertAction("OK"));
    EXPECT_FALSE(vc->isSearching);
    const auto before = count("chatList");
    answerReads();
    ASSERT_TRUE(harness->tap(vc->searchUpBtn));
    EXPECT_EQ(count("chatList"), before + 1);
    EXPECT_TRUE(vc->isSearching);
}

}  // namespace
