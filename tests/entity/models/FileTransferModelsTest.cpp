/*
 * Pins the JSON form of the file upload and download models. It does this through a round-trip
 * table run by the shared ModelRoundTrip suite, plus tests for the file id key, the answer's msg
 * and failing input. The expected outputs show the coercions: some texts in number fields become
 * numbers, null lengths become 0 and "Y" flags become true. A null destination is written as an
 * empty object with dest 0.
 */
#include <gtest/gtest.h>

#include "entity/models/FileTransferModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using namespace modeltest;

namespace {

// In the first case idx "3" is written as 3, sLen null as 0 and isMobile "Y" as true, while gTY
// "5" stays a text. The input's uId key is dropped because the id is read and written under "id".
// In the answer case a text id "12" becomes 12, a number msg becomes "3", and absent port and res
// are written as 0.
const RoundTripCase kFileTransferRoundTrips[] = {
    // Number fields keep what arrived (a text stays a text); the file id travels under "id", 64 bits wide.
    {"FileUpDownLoadRequest_S", roundTrip<RP_FileUpDownLoadRequest_S>,
     R"({"dest":2,"destInfo":{"msgID":9007199254740993,"uID":"u","gTY":"5","gID":"g"},
         "files":[{"id":9007199254740993,"fId":"f","name":"a.txt","path":"/p","sType":1,"tSize":2.5,
         "idx":"3","sLen":null,"len":7,"isMobile":"Y","uId":4}]})",
     R"({"dest":2,"destInfo":{"msgID":9007199254740993,"uID":"u","gTY":"5","gID":"g"},
         "files":[{"id":9007199254740993,"fId":"f","name":"a.txt","path":"/p","sType":1,"tSize":2.5,
         "idx":3,"sLen":0,"len":7,"isMobile":true}]})"},
    {"FileUpDownLoadRequest_S without destination", roundTrip<RP_FileUpDownLoadRequest_S>,
     R"({"destInfo":null})", R"({"dest":0,"destInfo":{}})"},
    {"DestInfo with null and absent numbers", roundTrip<RP_FileUpDownLoad_DestInfo_S>, R"({"msgID":null})",
     R"({"msgID":0})"},
    {"FileUpDownLoadRequest_R", roundTrip<RP_FileUpDownLoadRequest_R>,
     R"({"files":[{"id":"12","ip":"10.0.0.1","port":9000,"res":0,"msg":"ok"},{"id":13,"msg":3}]})",
     R"({"files":[{"id":12,"ip":"10.0.0.1","port":9000,"res":0,"msg":"ok"},
         {"id":13,"port":0,"res":0,"msg":"3"}]})"},
    {"FileUpLoad_Result_R", roundTrip<RP_FileUpLoad_Result_R>,
     R"({"uniqueFileName":"20240102_u.jpg","rLen":6000000000,"errCode":0,"errMsg":""})",
     R"({"uniqueFileName":"20240102_u.jpg","rLen":6000000000,"errCode":0,"errMsg":""})"},
};

// roundTripName keeps only a case name's letters and digits. For example, "DestInfo with null and
// absent numbers" becomes the test name DestInfowithnullandabsentnumbers.
INSTANTIATE_TEST_SUITE_P(FileTransfer, ModelRoundTrip, testing::ValuesIn(kFileTransferRoundTrips),
                         roundTripName);

// setUId writes only under "id". On reading, the "id" key is used and "uId" is ignored, which is
// why the answer holds 8 and not 9.
TEST(FileTransferId, TravelsUnderId) {
    RP_FileUpDownLoad_File_S file;
    file.setUId(7);
    Json out = written(file);
    EXPECT_EQ(out.at("id"), 7);
    EXPECT_FALSE(out.contains("uId"));

    Json in = Json::parse(R"({"id":8,"uId":9})");
    RP_FileUpDownLoad_File_R answer;
    answer.setDataFromDic(&in);
    EXPECT_EQ(answer.uId(), 8);
}

// The answer's "msg" is a text: the number 3 reads as "3" and null as none, in the base too.
TEST(FileTransferMessage, AnswerReadsMsgAsText) {
    // Each row gives the input, the expected msg text and the written object. The answer always
    // writes id, port and res, as 0 when absent, and leaves msg out when it is none.
    const struct {
        const char* in;
        entity::Text text;
        const char* out;
    } cases[] = {
        {R"({"msg":3})", "3", R"({"msg":"3","id":0,"port":0,"res":0})"},
        {R"({"msg":true})", "1", R"({"msg":"1","id":0,"port":0,"res":0})"},
        {R"({"msg":"busy"})", "busy", R"({"msg":"busy","id":0,"port":0,"res":0})"},
        {R"({"msg":null})", std::nullopt, R"({"id":0,"port":0,"res":0})"},
        {R"({})", std::nullopt, R"({"id":0,"port":0,"res":0})"},
    };
    for (const auto& c : cases) {
        Json in = Json::parse(c.in);
        RP_FileUpDownLoad_File_R answer;
        answer.setDataFromDic(&in);
        EXPECT_EQ(answer.msg(), c.text) << c.in;
        const Model& base = answer;
        // The base Model's msg holds the same text as a JSON string, or nothing, so the base and
        // derived views agree for every row.
        EXPECT_EQ(base.msg(), c.text ? std::optional<Json>(*c.text) : std::nullopt) << c.in;
        EXPECT_EQ(written(answer), Json::parse(c.out)) << c.in;
    }
}

TEST(FileTransferFailures, NonObjectDestinationOrFileFails) {
    // A destInfo that is a text or an array, or any non-object file entry, throws for the whole
    // request.
    for (const char* text : {R"({"destInfo":"here"})", R"({"destInfo":[]})", R"({"files":[{"id":1},2]})"}) {
        Json in = Json::parse(text);
        RP_FileUpDownLoadRequest_S request;
        EXPECT_THROW(request.setDataFromDic(&in), entity::ConversionFailure) << text;
    }
}

}  // namespace
