/*
 * Checks the note message models through a round-trip table and several focused tests. The tests
 * cover whether the base msg or a model's own body text is written under "msg", and how reading
 * msg fills both. They also cover when the investment notice is written, which wrong kinds fail a
 * read, and which local flags reading leaves alone and writing leaves out.
 * expectBodyWinsOverBaseMsg runs one precedence table against any model and body setter passed as
 * template arguments.
 */
#include <gtest/gtest.h>

#include <optional>

#include "entity/models/NoteMessageModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// refMsgID "4294967297", above the unsigned 32-bit maximum, is written as that number, as is the
// file size 5000000000. ReadMessage_R files drop isCheck and isNew and turn isMobile "Y" into
// true. Receivers turn 1, true and "Y" into true and "N" and 0 into false, writing missing flags
// as false and recvType as 0. RecoverMessage_S writes msgID 3 as "3". A null investInfo or
// messages is left out, and MsgCatList_R drops isUserCategory.
const RoundTripCase kNoteMessageRoundTrips[] = {
    {"SendMessage_S", roundTrip<RP_SendMessage_S>,
     R"({"rcvID":"a|1,b|2","ccID":"c","toGroupIdList":"7","ccGroupIdList":"","refMsgID":"4294967297",
         "msgID":0,"msgTY":0,"msg":"<p>hi</p>","msgCls":5,"receipt":0,"files":"f.txt|0","contentTY":0,
         "msgRtf":"","msgText":"hi"})",
     R"({"rcvID":"a|1,b|2","ccID":"c","toGroupIdList":"7","ccGroupIdList":"","refMsgID":4294967297,
         "msgID":0,"msgTY":0,"msg":"<p>hi</p>","msgCls":5,"receipt":0,"files":"f.txt|0","contentTY":0,
         "msgRtf":"","msgText":"hi"})"},
    {"SendMessage_R", roundTrip<RP_SendMessage_R>, R"({})", R"({"msgID":0})"},
    {"ReadMessage_S", roundTrip<RP_ReadMessage_S>, R"({"msgID":9007199254740993,"isFull":1})",
     R"({"msgID":9007199254740993,"isFull":1})"},
    {"ReadMessage_R", roundTrip<RP_ReadMessage_R>,
     R"({"msgID":12,"sndID":"s","sndNM":"n","sndPoz":"p","sndGrp":"g","msg":"body",
         "files":[{"name":"a.pdf","size":5000000000,"sta":1,"isMobile":"Y","isCheck":true,"isNew":true}],
         "isRead":1,"date":"2024-01-02 03:04:05","msgCls":7,"receipt":1,"recvType":2,
         "investInfo":{"title":"t","emerYN":"Y"},"reciverTONames":"A","reciverCCNames":"B",
         "reciverTOToolTip":"a","reciverCCToolTip":"b"})",
     R"({"msgID":12,"sndID":"s","sndNM":"n","sndPoz":"p","sndGrp":"g","msg":"body",
         "files":[{"name":"a.pdf","size":5000000000,"sta":1,"isMobile":true}],
         "isRead":1,"date":"2024-01-02 03:04:05","msgCls":7,"receipt":1,"recvType":2,
         "investInfo":{"title":"t","emerYN":"Y"},"reciverTONames":"A","reciverCCNames":"B",
         "reciverTOToolTip":"a","reciverCCToolTip":"b"})"},
    {"ReadMessage_R without notice", roundTrip<RP_ReadMessage_R>, R"({"investInfo":null})",
     R"({"msgID":0,"isRead":0,"msgCls":0,"receipt":0,"recvType":0})"},
    {"SetReadMessage_S", roundTrip<RP_SetReadMessage_S>, R"({"msgID":"77"})", R"({"msgID":77})"},
    {"GetMessageList_S", roundTrip<RP_GetMessageList_S>,
     R"({"messageClass":1,"messageType":3,"readMode":3,"sDate":"20240101","eDate":"20240131",
         "currentCount":20,"requestCount":20,"searchType":100,"filter":"k","catId":0,"favType":2,"isDel":0})",
     R"({"messageClass":1,"messageType":3,"readMode":3,"sDate":"20240101","eDate":"20240131",
         "currentCount":20,"requestCount":20,"searchType":100,"filter":"k","catId":0,"favType":2,"isDel":0})"},
    // A number field keeps what arrived: null reads as 0, absent stays none and is not written.
    {"GetMessageList_S catId null", roundTrip<RP_GetMessageList_S>, R"({"catId":null})",
     R"({"messageClass":0,"messageType":0,"readMode":0,"currentCount":0,"requestCount":0,"searchType":0,
         "catId":0,"favType":0,"isDel":0})"},
    {"GetMessageList_S catId absent", roundTrip<RP_GetMessageList_S>, R"({})",
     R"({"messageClass":0,"messageType":0,"readMode":0,"currentCount":0,"requestCount":0,"searchType":0,
         "favType":0,"isDel":0})"},
    {"GetMessageList_R", roundTrip<RP_GetMessageList_R>,
     R"({"messages":[{"messageId":3,"messageClass":5,"messageType":2,"title":"t","displayName":"d",
         "isReceipt":1,"isRead":0,"recvType":1,"favType":1,"date":"20240102030405","files":[],
         "senderName":"s","receiverNames":"r","ccNames":"c","sndId":"i","sndNM":"n","sndPoz":"p",
         "sndGrp":"g","isCheck":true}]})",
     R"({"messages":[{"messageId":3,"messageClass":5,"messageType":2,"title":"t","displayName":"d",
         "isReceipt":1,"isRead":0,"recvType":1,"favType":1,"date":"20240102030405","files":[],
         "senderName":"s","receiverNames":"r","ccNames":"c","sndId":"i","sndNM":"n","sndPoz":"p",
         "sndGrp":"g"}]})"},
    {"GetMessageList_R empty", roundTrip<RP_GetMessageList_R>, R"({"messages":[]})", R"({"messages":[]})"},
    {"GetMessageList_R absent", roundTrip<RP_GetMessageList_R>, R"({"messages":null})", R"({})"},
    {"GetMessageReceivers_S", roundTrip<RP_GetMessageReceivers_S>, R"({"msgID":5})", R"({"msgID":5})"},
    {"GetMessageReceivers_R", roundTrip<RP_GetMessageReceivers_R>,
     R"({"msgID":5,"receivers":[{"rcvID":"a","rcvNM":"A","rcvPoz":"p","rcvGrp":"g","isRead":1,
         "isRecall":"N","recvType":1,"readTime":"t","isDel":0},{"isRead":true},{"isRead":"Y"}]})",
     R"({"msgID":5,"receivers":[{"rcvID":"a","rcvNM":"A","rcvPoz":"p","rcvGrp":"g","isRead":true,
         "isRecall":false,"recvType":1,"readTime":"t","isDel":false},
         {"isRead":true,"isRecall":false,"recvType":0,"isDel":false},
         {"isRead":true,"isRecall":false,"recvType":0,"isDel":false}]})"},
    {"DeleteMessage_S", roundTrip<RP_DeleteMessage_S>,
     R"({"msgCls":1,"msgType":65,"delType":1,"sDate":"20240101","eDate":"20240131","msgID":"1,2"})",
     R"({"msgCls":1,"msgType":65,"delType":1,"sDate":"20240101","eDate":"20240131","msgID":"1,2"})"},
    {"RecoverMessage_S", roundTrip<RP_RecoverMessage_S>, R"({"sDate":"a","eDate":"b","msgID":3})",
     R"({"sDate":"a","eDate":"b","msgID":"3"})"},
    {"SetMessageFavoriteStatus_S", roundTrip<RP_SetMessageFavoriteStatus_S>,
     R"({"msgID":8,"date":"20240102","favType":1})", R"({"msgID":8,"date":"20240102","favType":1})"},
    {"MsgCatList_R", roundTrip<RP_MsgCatList_R>,
     R"({"catItems":[{"catId":4,"catName":"Work","seq":2,"isUserCategory":true}]})",
     R"({"catItems":[{"catId":4,"catName":"Work","seq":2}]})"},
};

// Runs the note message table under the shared ModelRoundTrip suite.
INSTANTIATE_TEST_SUITE_P(NoteMessage, ModelRoundTrip, testing::ValuesIn(kNoteMessageRoundTrips),
                         roundTripName);

// What "msg" holds after writing a model whose base `msg` and own body field are set as given.
struct MsgPrecedenceCase {
    // None means the base msg was never set, while Json(nullptr) is a msg that is set but null.
    std::optional<Json> base;
    // The model's own body text; none means it is not set.
    entity::Text body;
    std::optional<Json> expected;  // none: no "msg" member
};

// A set body, even an empty one, is written as msg over any base. With no body the base is
// written, null included, and with neither, msg is left out.
const MsgPrecedenceCase kMsgPrecedence[] = {
    {Json("base"), "body", Json("body")},
    {Json(nullptr), "body", Json("body")},
    {std::nullopt, "body", Json("body")},
    {Json("base"), std::nullopt, Json("base")},
    {Json(nullptr), std::nullopt, Json(nullptr)},
    {std::nullopt, std::nullopt, std::nullopt},
    {Json("base"), "", Json("")},
};

// M is the model and setBody its body-text setter, so one table checks both SendMessage_S and
// ReadMessage_R.
template <class M, void (M::*setBody)(entity::Text)>
void expectBodyWinsOverBaseMsg() {
    for (const auto& c : kMsgPrecedence) {
        M model;
        model.setMsg(c.base);
        (model.*setBody)(c.body);
        Json out = written(model);
        if (c.expected) {
            ASSERT_TRUE(out.contains("msg")) << c.body.value_or("(none)");
            EXPECT_EQ(out.at("msg"), *c.expected) << c.body.value_or("(none)");
        } else {
            EXPECT_FALSE(out.contains("msg"));
        }
        // The body text is written only under "msg", never under its own field name.
        EXPECT_FALSE(out.contains("msgContent"));
        EXPECT_FALSE(out.contains("contentMsg"));
    }
}

TEST(NoteMessageModels, BodyFieldReplacesBaseMsgWhenSet) {
    expectBodyWinsOverBaseMsg<RP_SendMessage_S, &RP_SendMessage_S::setMsgContent>();
    expectBodyWinsOverBaseMsg<RP_ReadMessage_R, &RP_ReadMessage_R::setContentMsg>();
}

TEST(NoteMessageModels, ReadingMsgFillsBothTheBaseAndTheBody) {
    Json number = Json::parse(R"({"msg":42})");
    RP_ReadMessage_R read;
    read.setDataFromDic(&number);
    // A number msg stays the number 42 in the base and becomes the text "42" in the body.
    EXPECT_EQ(read.contentMsg(), "42");
    ASSERT_TRUE(read.msg());
    EXPECT_EQ(*read.msg(), Json(42));

    Json text = Json::parse(R"({"msg":"<b>x</b>"})");
    RP_SendMessage_S sent;
    sent.setDataFromDic(&text);
    EXPECT_EQ(sent.msgContent(), "<b>x</b>");
    // A text msg is held identically in both places.
    EXPECT_EQ(sent.msg(), Json("<b>x</b>"));
}

TEST(NoteMessageModels, InvestmentNoticeIsWrittenOnlyWhenHeld) {
    RP_ReadMessage_R message;
    // A fresh message holds no notice and writes no investInfo key.
    EXPECT_FALSE(written(message).contains("investInfo"));

    message.setInvestInfo(std::make_shared<RP_InvestInfo_R>());
    // A notice with nothing set writes an empty object, and set fields then appear one by one.
    EXPECT_EQ(written(message).at("investInfo"), Json::object());
    message.investInfo()->setEmerYN("Y");
    EXPECT_EQ(written(message).at("investInfo"), Json::parse(R"({"emerYN":"Y"})"));

    Json absent = Json::parse(R"({"msgID":1})");
    RP_ReadMessage_R read;
    read.setDataFromDic(&absent);
    // An absent investInfo leaves the pointer null after reading.
    EXPECT_EQ(read.investInfo(), nullptr);
}

TEST(NoteMessageModels, WrongKindsFailTheWholeAnswer) {
    struct Case {
        Json (*read)(const Json&);
        const char* text;
    };
    // Each case puts a non-object where an object is needed, either nested or at the top level.
    // The last case puts an object where catItems needs a list.
    const Case cases[] = {
        {roundTrip<RP_ReadMessage_R>, R"({"investInfo":"Y"})"},
        {roundTrip<RP_ReadMessage_R>, R"({"files":[{"name":"a"},1]})"},
        {roundTrip<RP_GetMessageList_R>, R"({"messages":["x"]})"},
        {roundTrip<RP_GetMessageReceivers_R>, R"({"receivers":[[]]})"},
        {roundTrip<RP_MsgCatList_R>, R"({"catItems":{}})"},
    };
    for (const Case& c : cases) {
        // roundTrip reads and then writes, and the throw comes from the reading step.
        EXPECT_THROW(c.read(Json::parse(c.text)), entity::ConversionFailure) << c.text;
    }
}

TEST(NoteMessageModels, LocalFieldsSurviveReadingAndAreNeverWritten) {
    // All three flags arrive false, so a read that touched them would show up.
    Json in = Json::parse(R"({"isCheck":false,"isNew":false,"isUserCategory":false})");

    RP_GetMessageListItem_R item;
    // The flag is set before reading so the test can see that reading leaves it unchanged.
    item.setIsCheck(true);
    item.setDataFromDic(&in);
    EXPECT_TRUE(item.isCheck());
    EXPECT_FALSE(written(item).contains("isCheck"));

    RP_GetMessageListItem_File_R file;
    file.setIsCheck(true);
    file.setIsNew(true);
    file.setDataFromDic(&in);
    EXPECT_TRUE(file.isCheck());
    EXPECT_TRUE(file.isNew());
    // Neither local flag appears in the written file object, even though both are true.
    Json fileOut = written(file);
    EXPECT_FALSE(fileOut.contains("isCheck"));
    EXPECT_FALSE(fileOut.contains("isNew"));

    RP_MsgCatItem_R category;
    category.setIsUserCategory(true);
    category.setDataFromDic(&in);
    EXPECT_TRUE(category.isUserCategory());
    EXPECT_FALSE(written(category).contains("isUserCategory"));
}

}  // namespace
