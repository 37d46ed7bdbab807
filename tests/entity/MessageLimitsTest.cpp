// The rules that keep a received message within bounds: the whole body is one JSON value, whole
// floating numbers read as all their digits, and one message builds a bounded number of models.

#include <gtest/gtest.h>

#include <string>

#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"

using namespace std::string_literals;

namespace {

// The model read from bytes with what was logged meanwhile.
template <class T>
std::pair<std::shared_ptr<T>, std::string> decoded(std::string_view bytes) {
    testing::internal::CaptureStderr();
    auto model = EntityHandler::forClass<T>().template convert<T>(bytes);
    return {model, testing::internal::GetCapturedStderr()};
}

TEST(WholeBody, OnlyOneJsonValueWithWhiteSpaceAroundIsJson) {
    struct Case {
        const char* name;
        std::string bytes;
        bool json;  // read as a message, else not JSON: the model keeps its defaults, nothing is logged
    };
    const Case cases[] = {
        {"one object", R"({"uID":"a"})", true},
        {"white space around", " \n\t{\"uID\":\"a\"}\r\n ", true},
        {"NUL then more", "{\"uID\":\"a\"}\0{\"uID\":\"b\"}"s, false},
        {"trailing NUL", "{\"uID\":\"a\"}\0"s, false},
        {"NUL before", "\0{\"uID\":\"a\"}"s, false},
        {"second value", R"({"uID":"a"}{"uID":"b"})", false},
        {"trailing text", R"({"uID":"a"} x)", false},
        {"stray bracket", R"({"uID":"a"}])", false},
        {"trailing comma", R"({"uID":"a"},)", false},
        {"NUL inside a text", "{\"uID\":\"a\0b\"}"s, false},
    };
    for (const auto& c : cases) {
        auto [user, log] = decoded<RP_DptUser_R>(c.bytes);
        ASSERT_NE(user, nullptr) << c.name;
        EXPECT_EQ(user->uID(), c.json ? entity::Text("a") : std::nullopt) << c.name;
        EXPECT_EQ(user->yNo(), 9999) << c.name;  // the sort rule runs after reading either way
        EXPECT_EQ(log, "") << c.name;
    }
}

TEST(NumberText, WholeFloatsReadAsAllTheirDigits) {
    struct Case {
        const char* json;  // the number under "msgSize"
        const char* text;  // the text it reads as
    };
    const Case cases[] = {
        {"1e15", "1000000000000000"},
        {"1000000000000000.0", "1000000000000000"},
        {"-2.5e16", "-25000000000000000"},
        {"1e21", "1000000000000000000000"},
        {"123456789012345678901234567890", "123456789012345677877719597056"},  // the nearest double
        {"9007199254740993.0", "9007199254740992"},
        {"999999999999999.0", "999999999999999"},
        {"123456789012345678", "123456789012345678"},  // an integer stays exact
        {"18446744073709551615", "18446744073709551615"},
        {"1.5", "1.5"},
        {"0.1", "0.1"},
        {"1e-7", "1e-07"},
        {"-0.0", "0"},
        {"true", "1"},
    };
    for (const auto& c : cases) {
        auto [push, log] = decoded<RP_NotifyAttachment_R>(R"({"msgSize":)"s + c.json + "}");
        ASSERT_NE(push, nullptr) << c.json;
        EXPECT_EQ(push->msgSize(), entity::Text(c.text)) << c.json;
    }
}

TEST(NumberText, TheXmlWriterWritesWholeFloatsTheSameWay) {
    auto handler = EntityHandler::forClass<RP_NotifyAttachment_R>();
    auto push = handler.convert<RP_NotifyAttachment_R>(std::string_view(R"({"msg":1e15,"dTY":2})"));
    ASSERT_NE(push, nullptr);
    auto xml = handler.convertToXml(*push);
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<fconf><msg>1000000000000000</msg><dTY>2</dTY>"), std::string::npos) << *xml;
}

std::string listOf(const char* key, int count, const char* element = "{}") {
    std::string text = "\""s + key + "\":[";
    for (int i = 0; i < count; ++i) {
        text += i ? ","s + element : element;
    }
    return text + "]";
}

TEST(ModelBound, AMessageBuildsAtMost200000Models) {
    static_assert(EntityHandler::kMaxModelsPerMessage == 200000);
    const std::string refused = "the message would build more than 200000 models\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool read;  // else refused with its one console line
    };
    // The list itself is one model of the count.
    const Case cases[] = {
        {"199,999 groups", "{" + listOf("grps", 199999) + "}", true},
        {"200,000 groups", "{" + listOf("grps", 200000) + "}", false},
        {"two lists at the bound", "{" + listOf("grps", 100000) + "," + listOf("users", 99999) + "}", true},
        {"two lists past it", "{" + listOf("grps", 100000) + "," + listOf("users", 100000) + "}", false},
        {"a million empty objects", "{" + listOf("users", 1000000) + "}", false},
        {"a million of a list the model does not read", "{" + listOf("other", 1000000) + "}", true},
        {"XML past the bound",
         "<?xml version=\"1.0\"?><root><grps>" +
             [] {
                 std::string items;
                 for (int i = 0; i < 200000; ++i)
                     items += "<i/>";
                 return items;
             }() +
             "</grps></root>",
         false},
    };
    for (const auto& c : cases) {
        auto [list, log] = decoded<RP_DptList_R>(c.bytes);
        if (c.read) {
            EXPECT_NE(list, nullptr) << c.name;
            EXPECT_EQ(log, "") << c.name;
        } else {
            EXPECT_EQ(list, nullptr) << c.name;
            EXPECT_EQ(log, refused) << c.name;
        }
    }
    // The bound is per message: the next one starts afresh.
    auto [next, log] = decoded<RP_DptList_R>("{" + listOf("grps", 199999) + "}");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->grps()->size(), 199999u);
}

}  // namespace
