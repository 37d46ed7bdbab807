/*
 * Tests how the chat message models read and write JSON. A table of round-trip cases feeds the
 * shared ModelRoundTrip suite. Each case gives an input and the JSON expected after reading it and
 * writing it back. Parameterized cases then check what "chatContent" turns into for each
 * "chatType": text, or a file, image or user-emoticon object. Further tests cover the whole page
 * failing on typed content that is not an object, the send request reading untyped values
 * differently, what typed sends write, font handling, and local fields that reading leaves
 * untouched.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "entity/models/ChatMessageModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// Each entry names the case, the model's round trip, the input and the expected output. Numeric
// strings read as numbers ("20" becomes 20), and isMobile "Y" reads as true. The local fields
// unreadCount, sortNum and isFailed are dropped on writing. The file item gains defaults
// "chatSequence":0 and "chatFont":{}, and its fileSize of 5000000000 survives past the 32-bit
// range. A null chatList writes no list but still writes historyId 0. Only the "thumbnaill"
// spelling is kept.
const RoundTripCase kChatMessageRoundTrips[] = {
    {"MessageList_S", roundTrip<RP_ChatMessageList_S>,
     R"({"roomId":"r1","historyId":0,"direction":1,"chatCount":"20","chatSequence":41})",
     R"({"roomId":"r1","historyId":0,"direction":1,"chatCount":20,"chatSequence":41})"},
    // The page reads each message by the content rule; the file name becomes the text, and the
    // text is not written back for a typed message.
    {"MessageList_R", roundTrip<RP_ChatMessageList_R>,
     R"({"msg":"ok","roomId":"r1","historyId":3,"chatList":[
         {"roomId":"r1","chatId":"c1","chatSequence":7,"chatterId":"u1","chatterInfo":"Kim","chatTime":
          "2024-01-02 03:04:05","chatFont":{"Font":"F, 10pt","ForeColor":"Black"},"chatType":1,
          "chatContent":"hello","unreadCount":4,"sortNum":2,"isFailed":true},
         {"chatType":3,"chatContent":{"fileName":"a.pdf","fileSize":5000000000,"fileId":"f1",
          "uniqueFileName":"u-a.pdf"}}]})",
     R"({"msg":"ok","roomId":"r1","historyId":3,"chatList":[
         {"roomId":"r1","chatId":"c1","chatSequence":7,"chatterId":"u1","chatterInfo":"Kim","chatTime":
          "2024-01-02 03:04:05","chatFont":{"Font":"F, 10pt","ForeColor":"Black"},"chatType":1,
          "chatContent":"hello"},
         {"chatSequence":0,"chatFont":{},"chatType":3,"chatContent":{"fileName":"a.pdf",
          "fileSize":5000000000,"fileId":"f1","uniqueFileName":"u-a.pdf"}}]})"},
    {"MessageList_R without list", roundTrip<RP_ChatMessageList_R>, R"({"chatList":null})",
     R"({"historyId":0})"},
    {"Image content", roundTrip<RP_ChatType_Image_R>,
     R"({"fileName":"p.jpg","fileSize":"12","fileId":"f","uniqueFileName":"u","thumbnaill":"AAEC",
         "isMobile":"Y","thumbnail":"other spelling"})",
     R"({"fileName":"p.jpg","fileSize":12,"fileId":"f","uniqueFileName":"u","thumbnaill":"AAEC",
         "isMobile":true})"},
    {"User emoticon content", roundTrip<RP_ChatType_UserEmoticon_R>,
     R"({"name":"smile","imageType":"gif","thumbnaill":"R0lG"})",
     R"({"name":"smile","imageType":"gif","thumbnaill":"R0lG"})"},
    {"Emoticon content", roundTrip<RP_ChatType_Emoticon_R>, R"({"name":"/hi/"})", R"({"name":"/hi/"})"},
    {"SendChat_S", roundTrip<RP_SendChat_S>,
     R"({"roomId":"r","chatId":"c","chatType":6,"chatContent":"/smile/","chatFont":{"Font":"f"}})",
     R"({"roomId":"r","chatId":"c","chatType":6,"chatContent":"/smile/","chatFont":{"Font":"f"}})"},
    {"ReadChat_S", roundTrip<RP_ReadChat_S>, R"({"roomId":"r","chatSequence":"17"})",
     R"({"roomId":"r","chatSequence":17})"},
};

// Runs every table entry through the shared round-trip test, named by roundTripName.
INSTANTIATE_TEST_SUITE_P(ChatMessage, ModelRoundTrip, testing::ValuesIn(kChatMessageRoundTrips),
                         roundTripName);

// What a message keeps of its "chatContent", by type and value.
struct ContentCase {
    // Test label, also used to build the test name.
    const char* name;
    // JSON text of one received message item.
    const char* message;
    // Expected chatContent() text, or nullopt when the message keeps none.
    entity::Text text;
    // Whether chatContent_TypeFile() is expected to be set; the next two flags do the same for the
    // image and user-emoticon objects.
    bool file;
    bool image;
    bool userEmoticon;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

// Type 3 keeps both the object and its fileName as text. Type 5 keeps only the object. Type 7
// keeps the object and its name as text. A null or absent content keeps neither. Untyped values
// read as text: a number gives its digits, and an object gives its own "chatContent" member. An
// array joins its elements inside brackets with no separator, so ["a","b"] gives "[ab]" and []
// gives "[]". With no chatType, even a file-like object is read as untyped.
const ContentCase kContents[] = {
    {"file", R"({"chatType":3,"chatContent":{"fileName":"a.pdf"}})", "a.pdf", true, false, false},
    {"image", R"({"chatType":5,"chatContent":{"fileName":"p.jpg"}})", std::nullopt, false, true, false},
    {"user emoticon", R"({"chatType":7,"chatContent":{"name":"wink"}})", "wink", false, false, true},
    {"file without content", R"({"chatType":3})", std::nullopt, false, false, false},
    {"image with null", R"({"chatType":5,"chatContent":null})", std::nullopt, false, false, false},
    {"user emoticon with null", R"({"chatType":7,"chatContent":null})", std::nullopt, false, false, false},
    {"text", R"({"chatType":1,"chatContent":"hi"})", "hi", false, false, false},
    {"number", R"({"chatType":1,"chatContent":12})", "12", false, false, false},
    {"null", R"({"chatType":1,"chatContent":null})", std::nullopt, false, false, false},
    {"object gives its own member", R"({"chatType":2,"chatContent":{"chatContent":"in","Content":"x"}})",
     "in", false, false, false},
    {"object without the member", R"({"chatType":2,"chatContent":{"Content":"x"}})", std::nullopt, false,
     false, false},
    {"array of texts", R"({"chatType":4,"chatContent":["a","b"]})", "[ab]", false, false, false},
    {"empty array", R"({"chatType":4,"chatContent":[]})", "[]", false, false, false},
    {"array of numbers", R"({"chatType":4,"chatContent":[1,2]})", "[12]", false, false, false},
    {"absent type is untyped", R"({"chatContent":{"fileName":"a","chatContent":"t"}})", "t", false, false,
     false},
};

class ChatMessageContent : public testing::TestWithParam<ContentCase> {};

TEST_P(ChatMessageContent, FollowsTheType) {
    const ContentCase& c = GetParam();
    // Reads the item through the support helper and checks the text and each typed pointer against
    // the case.
    auto item = read<RP_ChatMessageItem_R>(c.message);
    EXPECT_EQ(item.chatContent(), c.text);
    EXPECT_EQ(item.chatContent_TypeFile() != nullptr, c.file);
    EXPECT_EQ(item.chatContent_TypeImage() != nullptr, c.image);
    EXPECT_EQ(item.chatContent_TypeUserEmoticon() != nullptr, c.userEmoticon);
    // No case here produces the emoticon object, whatever the type.
    EXPECT_FALSE(item.chatContent_TypeEmoticon());
}

INSTANTIATE_TEST_SUITE_P(Models, ChatMessageContent, testing::ValuesIn(kContents),
                         [](const testing::TestParamInfo<ContentCase>& info) {
                             return testName(info.param.name);
                         });

// Checks that the typed image object keeps all its fields, not just the one that becomes text.
TEST(ChatMessageContent, TypedObjectsKeepTheirFields) {
    auto item = read<RP_ChatMessageItem_R>(
        R"({"chatType":5,"chatContent":{"fileName":"p.jpg","fileSize":9000000000,"uniqueFileName":"u",
            "thumbnaill":"AAEC","isMobile":true}})");
    ASSERT_TRUE(item.chatContent_TypeImage());
    // 9000000000 exceeds 32 bits, so fileSize must hold a 64-bit value.
    EXPECT_EQ(item.chatContent_TypeImage()->fileSize(), 9000000000LL);
    EXPECT_EQ(item.chatContent_TypeImage()->uniqueFileName(), "u");
    EXPECT_EQ(item.chatContent_TypeImage()->thumbnaill(), "AAEC");
    EXPECT_TRUE(item.chatContent_TypeImage()->isMobile());
}

TEST(ChatMessageContent, ATypedValueThatIsNotAnObjectFailsTheWholePage) {
    // Each of the typed codes 3, 5 and 7 is tried in turn; the streamed type labels any failure.
    for (int type : {3, 5, 7}) {
        Json page = {{"chatList", Json::array({{{"chatType", 1}, {"chatContent", "fine"}},
                                               {{"chatType", type}, {"chatContent", "text"}}})}};
        RP_ChatMessageList_R list;
        // The first item is valid, yet the bad second item makes setDataFromDic throw for the
        // whole list rather than skip one item.
        EXPECT_THROW(list.setDataFromDic(&page), entity::ConversionFailure) << "type " << type;
    }
}

// The send request reads an untyped object or array as plain text, not through its member.
TEST(ChatMessageContent, SendChatReadsUntypedValuesAsText) {
    auto object = read<RP_SendChat_S>(R"({"chatType":1,"chatContent":{"chatContent":"in"}})");
    // The object is kept as its serialized JSON text, not as its inner "chatContent" member as a
    // received message would read it.
    EXPECT_EQ(object.chatContent(), Json({{"chatContent", "in"}}).dump());
    auto array = read<RP_SendChat_S>(R"({"chatType":4,"chatContent":["a","b"]})");
    EXPECT_EQ(array.chatContent(), Json::array({"a", "b"}).dump());
    auto file = read<RP_SendChat_S>(R"({"chatType":3,"chatContent":{"fileName":"a.pdf"}})");
    // A typed file still gives its fileName as the text, as a received message does.
    EXPECT_EQ(file.chatContent(), "a.pdf");
}

// Types 3, 5 and 7 send only the object (members-less when none), never the text.
TEST(ChatMessageWriting, TypedMessagesWriteTheObjectAndNotTheText) {
    RP_SendChat_S send;
    send.setChatType(5);
    send.setChatContent("(image)");
    // With only text set on an image message, chatContent is written as an empty object.
    EXPECT_EQ(written(send).at("chatContent"), Json::object());

    auto image = std::make_shared<RP_ChatType_Image_R>();
    image->setUniqueFileName("u.jpg");
    image->setIsMobile(true);
    // The file and emoticon objects are set too, but only the image matches type 5. The expected
    // output shows that only the image is written.
    send.setChatContent_TypeImage(image);
    send.setChatContent_TypeFile(std::make_shared<RP_ChatType_File_R>());
    send.setChatContent_TypeEmoticon(std::make_shared<RP_ChatType_Emoticon_R>());
    // The written object gains the default fileSize 0, the send gains the default "chatFont":{},
    // and the "(image)" text is absent.
    EXPECT_EQ(written(send), Json::parse(R"({"chatType":5,"chatFont":{},"chatContent":
                                            {"uniqueFileName":"u.jpg","fileSize":0,"isMobile":true}})"));

    // Under an untyped code the held text is written again, and the held objects are ignored.
    send.setChatType(1);
    EXPECT_EQ(written(send).at("chatContent"), "(image)");
    // Clearing the text removes the key entirely rather than writing null.
    send.setChatContent(std::nullopt);
    EXPECT_FALSE(written(send).contains("chatContent"));
}

TEST(ChatMessageWriting, ReceivedImageWritesBackTheObjectOnly) {
    Json in = Json::parse(R"({"chatType":5,"chatContent":{"fileName":"p.jpg","isMobile":false}})");
    // Reading and writing back a received image drops fileName as text. It adds the defaults
    // chatSequence 0, chatFont {} and fileSize 0.
    EXPECT_EQ(roundTrip<RP_ChatMessageItem_R>(in),
              Json::parse(R"({"chatSequence":0,"chatFont":{},"chatType":5,
                              "chatContent":{"fileName":"p.jpg","fileSize":0,"isMobile":false}})"));
}

TEST(ChatMessageFont, MessageIgnoresAFontThatIsNotAnObject) {
    // A string, number, array, null and boolean font are each tried.
    for (const char* font : {R"("Arial")", "12", "[]", "null", "true"}) {
        // Splices the font value into the message's JSON text.
        std::string text = std::string(R"({"chatId":"c","chatFont":)") + font + "}";
        auto item = read<RP_ChatMessageItem_R>(text.c_str());
        // The font is dropped without failing, and chatId is still read. The item writes an empty
        // font object.
        EXPECT_FALSE(item.chatFont()) << font;
        EXPECT_EQ(item.chatId(), "c") << font;
        EXPECT_EQ(written(item).at("chatFont"), Json::object()) << font;
    }
}

// Unlike the message item, the send request throws on a non-object font.
TEST(ChatMessageFont, SendChatFailsOnAFontThatIsNotAnObject) {
    Json in = Json::parse(R"({"chatFont":"Arial"})");
    RP_SendChat_S send;
    EXPECT_THROW(send.setDataFromDic(&in), entity::ConversionFailure);
}

TEST(ChatMessageLocals, NewMessageStartsAtZeroAndReadingLeavesLocalsAlone) {
    // A fresh item starts with zero counts and is not marked failed.
    RP_ChatMessageItem_R item;
    EXPECT_EQ(item.unreadCount(), 0);
    EXPECT_EQ(item.subSortNum(), 0);
    EXPECT_EQ(item.sortNum(), 0);
    EXPECT_FALSE(item.isFailed());

    item.setUnreadCount(3);
    item.setSortNum(1);
    item.setSubSortNum(2);
    item.setIsFailed(true);
    // The input tries to overwrite every local field and also supplies a key named after the
    // emoticon object.
    Json in = Json::parse(R"({"unreadCount":9,"sortNum":9,"subSortNum":9,"isFailed":false,
                              "chatContent_TypeEmoticon":{"name":"x"}})");
    // Reading keeps the values set beforehand, and the emoticon key is not read.
    item.setDataFromDic(&in);
    EXPECT_EQ(item.unreadCount(), 3);
    EXPECT_EQ(item.sortNum(), 1);
    EXPECT_EQ(item.subSortNum(), 2);
    EXPECT_TRUE(item.isFailed());
    EXPECT_FALSE(item.chatContent_TypeEmoticon());
}

}  // namespace
