/*
 * Checks the memo list and bookmark models through a round-trip table, the key the memo list
 * travels under, and nested bookmark groups up to RP_MyBookMarkItem_R::maxDepth. bookmarkChain
 * builds a tree with one entry per level. depthOf then follows the first child down to count the
 * levels that were read. Nesting past the bound and any non-object entry raise ConversionFailure.
 */
#include <gtest/gtest.h>

#include "entity/models/MemoBookmarkModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// In MemoList_S, openMostLogin "0" is written as 0 while currentCount 20 is written as "20". With
// no input, only openMostLogin and searchType are written, both as 0. Memo list items drop
// contents. A bookmark item that read only "_id" writes id 0, since its id is taken from "id", and
// isUserGroup "Y" becomes true.
const RoundTripCase kMemoBookmarkRoundTrips[] = {
    {"MemoList_S", roundTrip<RP_MemoList_S>,
     R"({"openMostLogin":"0","currentCount":20,"shownCount":"10","searchType":1,"stext":""})",
     R"({"openMostLogin":0,"currentCount":"20","shownCount":"10","searchType":1,"stext":""})"},
    {"MemoList_S from nothing", roundTrip<RP_MemoList_S>, R"({})", R"({"openMostLogin":0,"searchType":0})"},
    // Every memo field is a text: numbers and flags arrive as numbers and read as their decimal text.
    {"MemoList_R", roundTrip<RP_MemoList_R>,
     R"({"msg":"ok","postIts":[{"itemID":17,"subject":"Plan","insDate":"2024-01-02 03:04:05.0",
         "modDate":"2024-01-03 03:04:05.0","region":"1,2,3,4","topmost":true,"color":"#fff","opacity":0.5,
         "isLock":1,"openMostLogin":0,"inDustBox":"N","options":"x","contents":"ignored"}]})",
     R"({"msg":"ok","postIts":[{"itemID":"17","subject":"Plan","insDate":"2024-01-02 03:04:05.0",
         "modDate":"2024-01-03 03:04:05.0","region":"1,2,3,4","topmost":"1","color":"#fff","opacity":"0.5",
         "isLock":"1","openMostLogin":"0","inDustBox":"N","options":"x"}]})"},
    {"MemoDetail_S", roundTrip<RP_MemoDetail_S>, R"({"itemID":"m-1"})", R"({"itemID":"m-1"})"},
    {"MemoDetail_R", roundTrip<RP_MemoDetail_R>,
     R"({"itemID":"9","subject":"S","contents":"<p>c</p>","textContents":"c","insDate":"i","modDate":"m",
         "region":"r","topmost":"t","color":"c","opacity":"o","isLock":"l","openMostLogin":"1",
         "inDustBox":"d","options":"p"})",
     R"({"itemID":"9","subject":"S","contents":"<p>c</p>","textContents":"c","insDate":"i","modDate":"m",
         "region":"r","topmost":"t","color":"c","opacity":"o","isLock":"l","openMostLogin":"1",
         "inDustBox":"d","options":"p"})"},
    // The entry id travels under "id" and keeps all 64 bits.
    {"MyBookMarkList_R", roundTrip<RP_MyBookMarkList_R>,
     R"({"bookmarks":[{"type":1,"id":9007199254740993,"pid":0,"name":"Work","isUserGroup":"Y","order":2,
         "bookmarks":[{"type":2,"id":5,"pid":9007199254740993,"name":"Wiki","url":"https://w/",
         "ogImageURL":"https://w/o.png","order":1}]}]})",
     R"({"bookmarks":[{"type":1,"id":9007199254740993,"pid":0,"name":"Work","isUserGroup":true,"order":2,
         "bookmarks":[{"type":2,"id":5,"pid":9007199254740993,"name":"Wiki","url":"https://w/",
         "ogImageURL":"https://w/o.png","order":1,"isUserGroup":false}]}]})"},
    {"MyBookMarkItem_R from nothing", roundTrip<RP_MyBookMarkItem_R>, R"({"_id":3})",
     R"({"type":0,"id":0,"pid":0,"isUserGroup":false,"order":0})"},
};

// Runs the memo and bookmark table under the shared ModelRoundTrip suite.
INSTANTIATE_TEST_SUITE_P(MemoBookmark, ModelRoundTrip, testing::ValuesIn(kMemoBookmarkRoundTrips),
                         roundTripName);

TEST(MemoListModels, ListTravelsOnlyUnderPostIts) {
    // Only postIts is read, so a list under "list" leaves the memo list none.
    Json underList = Json::parse(R"({"list":[{"itemID":"1"}]})");
    RP_MemoList_R fromList;
    fromList.setDataFromDic(&underList);
    EXPECT_FALSE(fromList.list().has_value());

    RP_MemoList_R two;
    // The second item has no fields set and is written as an empty object.
    two.setList(entity::ModelList<RP_MemoItem_R>{std::make_shared<RP_MemoItem_R>(),
                                                 std::make_shared<RP_MemoItem_R>()});
    (*two.list())[0]->setItemID("a");
    Json out = written(two);
    EXPECT_EQ(out, Json::parse(R"({"postIts":[{"itemID":"a"},{}]})"));

    // An empty postIts array gives a list that is present but empty, unlike an absent key.
    Json empty = Json::parse(R"({"postIts":[]})");
    RP_MemoList_R none;
    none.setDataFromDic(&empty);
    ASSERT_TRUE(none.list().has_value());
    EXPECT_TRUE(none.list()->empty());
}

// A chain of `levels` bookmark entries, each nested in the one before, under a list answer.
Json bookmarkChain(int levels) {
    // The chain is built from the innermost entry outward. bookmarkChain(3) gives group 1 holding
    // group 2, which holds the type 2 entry with id 3. With levels 1 the loop does not run and the
    // list holds only that entry.
    Json node = Json::object({{"type", 2}, {"id", levels}});
    for (int level = levels - 1; level >= 1; --level) {
        Json children = Json::array();
        children.push_back(std::move(node));
        node = Json::object({{"type", 1}, {"id", level}});
        node["bookmarks"] = std::move(children);
    }
    Json top = Json::array();
    top.push_back(std::move(node));
    return Json::object({{"bookmarks", std::move(top)}});
}

// Follows the first entry of each level until a list is missing or empty. For bookmarkChain(3) it
// returns 3.
int depthOf(const RP_MyBookMarkList_R& list) {
    int depth = 0;
    const entity::OptionalModelList<RP_MyBookMarkItem_R>* level = &list.bookmarks();
    while (*level && !(*level)->empty()) {
        ++depth;
        level = &(*level)->front()->bookmarks();
    }
    return depth;
}

TEST(BookmarkModels, GroupsNestToAnyDepthUpToTheBound) {
    Json tree = Json::parse(R"({"bookmarks":[{"type":1,"id":1,"bookmarks":[
        {"type":1,"id":2,"pid":1,"bookmarks":[{"type":2,"id":4,"pid":2,"url":"a"}]},
        {"type":1,"id":3,"pid":1,"bookmarks":[{"type":2,"id":5,"pid":3,"url":"b"}]}]}]})");
    RP_MyBookMarkList_R list;
    list.setDataFromDic(&tree);
    ASSERT_TRUE(list.bookmarks());
    const auto& group = (*list.bookmarks())[0];
    ASSERT_TRUE(group->bookmarks());
    ASSERT_EQ(group->bookmarks()->size(), 2u);
    const auto& second = (*group->bookmarks())[1];
    // The group's second child is read with its id 3 and its own nested list, which shows that
    // siblings at the same depth are all read.
    EXPECT_EQ(second->_id(), 3);
    ASSERT_TRUE(second->bookmarks());
    EXPECT_EQ((*second->bookmarks())[0]->url(), "b");
    EXPECT_FALSE((*second->bookmarks())[0]->bookmarks().has_value());

    // A chain exactly maxDepth levels deep must be read in full. Because depthOf equals the level
    // count, expecting 64 also pins maxDepth at 64.
    Json deepest = bookmarkChain(RP_MyBookMarkItem_R::maxDepth);
    RP_MyBookMarkList_R full;
    full.setDataFromDic(&deepest);
    EXPECT_EQ(depthOf(full), 64);
}

TEST(BookmarkModels, NestingBeyondTheBoundIsAConversionFailure) {
    // 65 is one level past the bound, and 20000 checks that a far deeper chain fails the same way.
    for (int levels : {65, 20000}) {
        Json tooDeep = bookmarkChain(levels);
        RP_MyBookMarkList_R list;
        EXPECT_THROW(list.setDataFromDic(&tooDeep), entity::ConversionFailure) << levels;
    }
    // The failure leaves no depth behind: a tree at the bound still reads afterwards.
    Json deepest = bookmarkChain(RP_MyBookMarkItem_R::maxDepth);
    RP_MyBookMarkList_R list;
    EXPECT_NO_THROW(list.setDataFromDic(&deepest));
    EXPECT_EQ(depthOf(list), 64);
}

TEST(BookmarkModels, NonObjectEntryFailsTheWholeAnswer) {
    // The bad entry sits inside a nested group, so a failure deep in the tree still fails the
    // whole list.
    Json bad = Json::parse(R"({"bookmarks":[{"type":1,"bookmarks":[{"id":1},"link"]}]})");
    RP_MyBookMarkList_R list;
    EXPECT_THROW(list.setDataFromDic(&bad), entity::ConversionFailure);
}

}  // namespace
