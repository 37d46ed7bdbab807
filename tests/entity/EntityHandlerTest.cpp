/*
 * Drives EntityHandler through table-driven cases. It checks how isXMLData spots an XML body,
 * which XML mapper class a handler picks for a model class, and when converting bytes gives no
 * model, a model with its defaults, or the model read. It also covers the one stderr line a
 * failure leaves, the list variant that reads a top-level array, form-decoded text fields, and
 * writing a model back to JSON. WireSample carries one field of each kind for the reading and
 * writing cases, and kEmptyGroup is the JSON form of a department group with every integer 0 and
 * no texts. Conversions that may log run inside CaptureStderr, so only the logging test judges the
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "entity/EntityHandler.h"
#include "entity/Fields.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using modeltest::jsonOf;

namespace {

// A model with one field of every kind the JSON form knows, to show the form's own rules.
class WireSample : public entity::ModelBase<WireSample> {
  public:
    // Each ENTITY_FIELD declares a member named with a trailing underscore, a getter and the named
    // setter; fields() below binds those members to their JSON keys.
    ENTITY_MODEL(WireSample)
    ENTITY_FIELD(int32_t, count, setCount)
    ENTITY_FIELD(int64_t, id, setId)
    ENTITY_FIELD(bool, flag, setFlag)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(entity::Text, query, setQuery)  // form-decoded
    ENTITY_FIELD(entity::OptionalNumber, size, setSize)
    ENTITY_FIELD(entity::OptionalDate, when, setWhen)
    ENTITY_FIELD(entity::OptionalValueList, tags, setTags)
    ENTITY_FIELD(entity::OptionalModelList<RP_DptGrp_R>, groups, setGroups)
    ENTITY_FIELD(std::shared_ptr<RP_DptGrp_R>, group, setGroup)

  public:
    // Built on the first call and kept in a function-local static. Each entry ties a member to its
    // key. query goes through formDecodedField, so reading decodes '+' and percent escapes while
    // writing leaves the text as it is (see FormDecodedFieldsDecodeOrBecomeNone).
    static const entity::FieldTable<WireSample>& fields() {
        using entity::field;
        static const entity::FieldTable<WireSample> table{
            field<&WireSample::count_>("count"),
            field<&WireSample::id_>("id"),
            field<&WireSample::flag_>("flag"),
            field<&WireSample::name_>("name"),
            entity::formDecodedField<&WireSample::query_>("query"),
            field<&WireSample::size_>("size"),
            field<&WireSample::when_>("when"),
            field<&WireSample::tags_>("tags"),
            field<&WireSample::groups_>("groups"),
            field<&WireSample::group_>("group"),
        };
        return table;
    }
};

// The JSON form of a department group read without integers: its six integers written as 0 and its
// texts left out. Tests copy it and set gID or msg on top.
const Json kEmptyGroup = {{"gID", 0}, {"pID", 0}, {"gTY", 0}, {"seq", 0}, {"cCnt", 0}, {"rgID", 0}};

// Only the first five bytes decide, compared against "<?xml" without regard to case, so "<?XmL?"
// counts. A leading space or newline, a byte-order mark, a NUL inside, fewer than five bytes, no
// bytes at all, or JSON do not count.
TEST(EntityHandler, IsXMLDataLooksAtTheFirstFiveBytesOnly) {
    struct Case {
        EntityHandler::BytesView bytes;
        bool xml;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><r/>"sv, true},
        {"<?XML"sv, true},
        {"<?XmL?"sv, true},
        {" <?xml"sv, false},
        {"\n<?xml"sv, false},
        {"\xEF\xBB\xBF<?xml"sv, false},
        {"<?xm"sv, false},
        {"<?xm\0l"sv, false},
        {""sv, false},
        {std::nullopt, false},
        {"{\"a\":1}"sv, false},
        {"<?x\xC3"sv, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntityHandler::isXMLData(c.bytes), c.xml) << (c.bytes ? std::string(*c.bytes) : "<none>");
    }
}

// Five model classes get a mapper whose name swaps the _R ending for _H; a sentence item,
// WireSample and the list class get none.
TEST(EntityHandler, ChoosesTheXmlMapperByClassName) {
    struct Case {
        const entity::ModelClass& clazz;
        const char* helper;  // nullptr: no mapper
    };
    const Case cases[] = {
        {entity::ModelClass::of<RP_NotifyAttachment_R>(), "RP_NotifyAttachment_H"},
        {entity::ModelClass::of<RP_NotifyUsefulSentences_R>(), "RP_NotifyUsefulSentences_H"},
        {entity::ModelClass::of<RP_DptList_R>(), "RP_DptList_H"},
        {entity::ModelClass::of<RP_DptGrp_R>(), "RP_DptGrp_H"},
        {entity::ModelClass::of<RP_DptUser_R>(), "RP_DptUser_H"},
        {entity::ModelClass::of<RP_NotifyUsefulSentence_R>(), nullptr},
        {entity::ModelClass::of<WireSample>(), nullptr},
        {entity::ModelClass::list(), nullptr},
    };
    for (const auto& c : cases) {
        EntityHandler handler(c.clazz);
        // Comparing addresses requires clazz() to give back the very ModelClass object the handler
        // was built with.
        EXPECT_EQ(&handler.clazz(), &c.clazz);
        if (c.helper) {
            // ASSERT ends the case here when no mapper came, so the next line never dereferences
            // null.
            ASSERT_NE(handler.xmlHelperClazz(), nullptr) << c.clazz.name();
            EXPECT_EQ(handler.xmlHelperClazz()->name(), c.helper);
        } else {
            EXPECT_EQ(handler.xmlHelperClazz(), nullptr) << c.clazz.name();
        }
    }
}

// What convertFromData gives for a department list: none, the defaults, or the model it read.
TEST(EntityHandler, ConvertFromDataGivesNoneOnlyForNoBytesAndWrongTypes) {
    struct Case {
        std::string name;
        EntityHandler::BytesView bytes;
        const char* expected;  // the model's JSON form, or nullptr for none
    };
    // Inside msg512's outer object, 511 brackets make 512 levels of nesting. deep513's 512
    // brackets make 513, one level more, and that case reads as not JSON and gives the defaults.
    const std::string deep512 = std::string(511, '[') + std::string(511, ']');
    const std::string deep513 = std::string(512, '[') + std::string(512, ']');
    // 2^20 = 1,048,576 opening brackets that never close: the parser must stop at the depth bound
    // rather than go on, and the body then counts as not JSON.
    const std::string endless = std::string(1 << 20, '[');
    const std::string msg512 = R"({"msg":)" + deep512 + "}";
    const std::string msg513 = R"({"msg":)" + deep513 + "}";
    // Bodies that fail to parse (empty, truncated, bad UTF-8, a space before "<?xml", too deep)
    // and lone scalars give a model with its defaults, shown as "{}". No bytes, a top-level array
    // or a value of the wrong type give none. In the object case the text "7" reads as gID 7 and
    // the null users list stays out. Upper-case "<?XML" passes isXMLData, so it goes to the XML
    // parser, whose refusal gives none.
    const Case cases[] = {
        {"no bytes", std::nullopt, nullptr},
        {"empty", "", "{}"},
        {"not JSON", "hello", "{}"},
        {"truncated", R"({"grps":[)", "{}"},
        {"lone number", "42", "{}"},
        {"lone null", "null", "{}"},
        {"lone text", R"("grps")", "{}"},
        {"invalid UTF-8", "{\"msg\":\"\xC3\"}", "{}"},
        {"space before XML", " <?xml version=\"1.0\"?><root/>", "{}"},
        {"top-level array", "[]", nullptr},
        {"list holds a text", R"({"users":"x"})", nullptr},
        {"element is not an object", R"({"grps":[{},1]})", nullptr},
        {"integer holds an object", R"({"grps":[{"gID":{}}]})", nullptr},
        {"object", R"({"grps":[{"gID":"7"}],"users":null})",
         R"({"grps":[{"gID":7,"pID":0,"gTY":0,"seq":0,"cCnt":0,"rgID":0}]})"},
        {"nested 512 deep", msg512, nullptr},  // checked below: reads
        {"nested 513 deep", msg513, "{}"},
        {"a million brackets", endless, "{}"},
        {"upper-case XML that libxml2 rejects", "<?XML version=\"1.0\"?><root/>", nullptr},
    };
    EntityHandler handler(entity::ModelClass::of<RP_DptList_R>());
    for (const auto& c : cases) {
        // Failures log a line; capturing keeps it out of the test output, and the text is dropped
        // here because LogsTheReasonOfAFailureAsOneLine checks it.
        testing::internal::CaptureStderr();
        auto model = handler.convertFromData(c.bytes);
        testing::internal::GetCapturedStderr();
        // This case is handled on its own: the read model's msg must hold the 512-level array
        // itself, which the table's expected JSON form does not express.
        if (c.name == "nested 512 deep") {
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->msg(), Json::parse(deep512));
        } else if (!c.expected) {
            EXPECT_EQ(model, nullptr) << c.name;
        } else {
            ASSERT_NE(model, nullptr) << c.name;
            // Both sides are parsed JSON, so key order and spacing in the written form do not
            // matter.
            EXPECT_EQ(jsonOf(handler, *model), Json::parse(c.expected)) << c.name;
        }
    }
}

// A top-level array read as a department list fails. The exact-equality check shows the logged
// line names only the kind of mismatch and holds none of the input, not even the uID value.
TEST(EntityHandler, LogsTheReasonOfAFailureAsOneLine) {
    EntityHandler handler(entity::ModelClass::of<RP_DptList_R>());
    testing::internal::CaptureStderr();
    EXPECT_EQ(handler.convertFromJson(std::string_view(R"([{"uID":"secret"}])")), nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "a array was read as an object\n");

    // Bytes that are not JSON are no failure: nothing is logged.
    testing::internal::CaptureStderr();
    // Bytes that are not JSON give a model with its defaults and an empty log.
    EXPECT_NE(handler.convertFromJson(std::string_view("garbage")), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Given an element class, the list handler turns a top-level array into one model per element. No
// bytes, or an object with members, give none, while "[]", "{}" and non-JSON bytes give an empty
// list. One element that is not an object fails the whole list.
TEST(EntityHandler, ListVariantReadsATopLevelArrayOnlyForTheListType) {
    struct Case {
        EntityHandler::BytesView bytes;
        const char* expected;  // the uIDs read, or nullptr for none
    };
    const Case cases[] = {
        {std::nullopt, nullptr},
        {"[]", ""},
        {"garbage", ""},
        {"{}", ""},
        {R"([{"uID":"a"},{},{"uID":"c"}])", "a,,c,"},
        {R"([{"uID":"a"},"b"])", nullptr},
        {R"({"uID":"a"})", nullptr},
    };
    const auto& userClass = entity::ModelClass::of<RP_DptUser_R>();
    EntityHandler listHandler(entity::ModelClass::list());
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        auto list = listHandler.convertFromJson(c.bytes, userClass);
        testing::internal::GetCapturedStderr();
        // The cases hold string literals, so data() points at a terminated text for the message.
        const char* shown = c.bytes ? c.bytes->data() : "<none>";
        if (!c.expected) {
            EXPECT_FALSE(list.has_value()) << shown;
            continue;
        }
        ASSERT_TRUE(list.has_value()) << shown;
        std::string ids;
        for (const auto& model : *list) {
            auto user = std::dynamic_pointer_cast<RP_DptUser_R>(model);
            ASSERT_NE(user, nullptr);
            // Each uID is followed by a comma and a missing one adds nothing, so [a, {}, c] gives
            // "a,,c,".
            ids += user->uID().value_or("") + ",";
        }
        EXPECT_EQ(ids, c.expected) << shown;
    }

    EntityHandler modelHandler(entity::ModelClass::of<RP_DptList_R>());
    // A handler whose class is not the list class refuses a top-level array even when given an
    // element class.
    EXPECT_FALSE(modelHandler.convertFromJson(std::string_view("[]"), userClass).has_value());

    // convertFromData with an element class: a list from JSON, one model of the handler's class from XML.
    auto fromJson = listHandler.convertFromData(std::string_view(R"([{"uID":"a"}])"), userClass);
    ASSERT_TRUE(std::holds_alternative<entity::AnyModelList>(fromJson));
    EXPECT_EQ(std::get<entity::AnyModelList>(fromJson).size(), 1u);
    EntityHandler userHandler(userClass);
    auto fromXml = userHandler.convertFromData(std::string_view("<?xml version=\"1.0\"?><u><uID>a</uID></u>"),
                                               userClass);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<Model>>(fromXml));
    EXPECT_EQ(std::dynamic_pointer_cast<RP_DptUser_R>(std::get<std::shared_ptr<Model>>(fromXml))->uID(), "a");
}

// '+' and %20 decode to spaces and %C3%A9 to its two UTF-8 bytes. A '%' without two hex digits
// after it, decoded bytes that are not UTF-8, and null all leave the field none. A number is taken
// as its text.
TEST(EntityHandler, FormDecodedFieldsDecodeOrBecomeNone) {
    struct Case {
        const char* json;
        entity::Text expected;
    };
    const Case cases[] = {
        {R"({"query":"a+b%20c"})", "a b c"},
        {R"({"query":"caf%C3%A9"})", "caf\xC3\xA9"},
        {R"({"query":"100%"})", std::nullopt},
        {R"({"query":"%zz"})", std::nullopt},
        {R"({"query":"%C3"})", std::nullopt},
        {R"({"query":null})", std::nullopt},
        {R"({"query":12})", "12"},
    };
    auto handler = EntityHandler::forClass<WireSample>();
    for (const auto& c : cases) {
        // The model comes back even when query becomes none: a failed decoding is not a conversion
        // failure.
        auto sample = handler.convert<WireSample>(std::string_view(c.json));
        ASSERT_NE(sample, nullptr) << c.json;
        EXPECT_EQ(sample->query(), c.expected) << c.json;
    }
    // Written unchanged, not encoded again.
    WireSample sample;
    // Writing gives the stored text unchanged, so "a b%" is not percent-encoded again.
    sample.setQuery("a b%");
    EXPECT_EQ(jsonOf(handler, sample).at("query"), "a b%");
}

TEST(EntityHandler, WritesEveryKindOfFieldInItsJsonForm) {
    auto handler = EntityHandler::forClass<WireSample>();

    // All texts, numbers and lists none: only the integers, the boolean and an empty nested object.
    WireSample empty;
    // A default WireSample writes count, id and flag, whose types have no none, and group as an
    // empty object; optional texts, numbers, dates and lists are left out.
    auto bytes = handler.convertToJson(empty);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Json::parse(*bytes), Json::parse(R"({"count":0,"id":0,"flag":false,"group":{}})"));
    // The writer indents: each member starts its own line with two spaces.
    EXPECT_NE(bytes->find("\n  \"count\": 0"), std::string::npos) << *bytes;  // one member a line, indented

    // id 9007199254740993 is 2^53 + 1, which no double holds, so getting it back shows the int64
    // is read exactly. msg is not in WireSample's table, yet it is read and written with the rest.
    const char* full = R"({"msg":"m","count":-3,"id":9007199254740993,"flag":true,"name":"n","query":"q",
        "size":2.5,"when":1500,"tags":["a",1],"groups":[{"gID":1}],"group":{"gID":2,"msg":null}})";
    auto sample = handler.convert<WireSample>(std::string_view(full));
    ASSERT_NE(sample, nullptr);
    // Nested groups are written with all their integers, so the expected forms start from
    // kEmptyGroup. group2 keeps msg as null because a null msg that was read is written back as
    // null.
    Json group1 = kEmptyGroup, group2 = kEmptyGroup;
    group1["gID"] = 1;
    group2["gID"] = 2;
    group2["msg"] = nullptr;
    Json expected = Json::parse(full);
    expected["groups"] = Json::array({group1});
    expected["group"] = group2;
    EXPECT_EQ(jsonOf(handler, *sample), expected);

    // A bare Model with nothing set writes exactly "{}", with no indent or newline.
    EXPECT_EQ(handler.convertToJson(Model()), "{}");
}

TEST(EntityHandler, AModelThatCannotBeWrittenGivesNone) {
    auto handler = EntityHandler::forClass<WireSample>();
    WireSample sample;
    // The bytes 0xFF 0xFE are not UTF-8, so the writer produces no JSON and gives no bytes.
    sample.setName(std::string("\xFF\xFE"));
    EXPECT_FALSE(handler.convertToJson(sample).has_value());
}

TEST(EntityHandler, NestedModelIsReadOnlyFromAnObject) {
    auto handler = EntityHandler::forClass<WireSample>();
    testing::internal::CaptureStderr();
    // A text where a nested model goes is a type failure: none, with its line logged.
    EXPECT_EQ(handler.convertFromJson(std::string_view(R"({"group":"x"})")), nullptr);
    testing::internal::GetCapturedStderr();
    // A null nested model is no failure; the field is simply left empty.
    auto absent = handler.convert<WireSample>(std::string_view(R"({"group":null})"));
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->group(), nullptr);
}

}  // namespace
