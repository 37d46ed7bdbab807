/*
 * Tests how CommonAPIModel reads typed values from the key "k" of a JSON object, writes them back,
 * fills and writes lists of models, and how Model keeps its "msg". Every read is a name-to-lambda
 * entry that turns its result into text, "failure" when ConversionFailure is thrown. Parameterised
 * cases can therefore list just an operation, the JSON under "k" and the expected text. Writes
 * start from {"k":"old"} and compare the whole object afterwards, which shows "none" writes
 * leaving the old value in place. Plain tests then cover a null object, list filling and writing,
 * and the round trip of msg.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "entity/CommonAPIModel.h"
#include "entity/models/OrganisationModels.h"

using entity::Json;

namespace {

// Each reading described as text, so that one table holds every operation: "failure" when it raises.
using Reading = std::function<std::string(const Json*)>;

// %.10g gives at most ten significant digits with no trailing zeros. So 250.0 prints "250" and
// 0.25f, exact in a float, prints "0.25", letting float and double results compare as short text.
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Each reader queries "k" in the object it is given. Empty optionals print "none", and strings are
// wrapped in single quotes so that an empty string shows as '' rather than as nothing.
const std::map<std::string, Reading>& readings() {
    static const std::map<std::string, Reading> table{
        {"getInt", [](const Json* d) { return std::to_string(CommonAPIModel::getInt(d, "k")); }},
        {"getLongLong", [](const Json* d) { return std::to_string(CommonAPIModel::getLongLong(d, "k")); }},
        {"getDouble", [](const Json* d) { return number(CommonAPIModel::getDouble(d, "k")); }},
        {"getFloat", [](const Json* d) { return number(CommonAPIModel::getFloat(d, "k")); }},
        {"getBOOL",
         [](const Json* d) { return std::string(CommonAPIModel::getBOOL(d, "k") ? "true" : "false"); }},
        {"getString",
         [](const Json* d) {
             auto v = CommonAPIModel::getString(d, "k");
             return v ? "'" + *v + "'" : "none";
         }},
        {"getNumber",
         [](const Json* d) {
             auto v = CommonAPIModel::getNumber(d, "k");
             // The held JSON is printed with dump, so whatever kind was stored shows in JSON form:
             // a text "5" stays quoted and true stays true.
             return v ? v->json().dump() : "none";
         }},
        {"getDate",
         [](const Json* d) {
             auto v = CommonAPIModel::getDate(d, "k");
             // Dates print as seconds since 1970 followed by "s". The table shows that numbers and
             // number texts are taken as milliseconds, so 1500 reads as 1.5s and "2500ms" as 2.5s.
             return v ? number(entity::timeIntervalSince1970(*v)) + "s" : "none";
         }},
        {"getNSArray",
         [](const Json* d) {
             auto v = CommonAPIModel::getNSArray(d, "k");
             return v ? Json(*v).dump() : "none";
         }},
        {"getNSArray:RP_DptGrp_R",
         [](const Json* d) {
             // With a model class, each element's class name is printed followed by ";". Two
             // elements give "RP_DptGrp_R;RP_DptGrp_R;" and an empty array gives "".
             auto v = CommonAPIModel::getNSArray(d, "k", entity::ModelClass::of<RP_DptGrp_R>());
             if (!v)
                 return std::string("none");
             std::string names;
             for (const auto& model : *v)
                 names += std::string(model->modelClass().name()) + ";";
             return names;
         }},
    };
    return table;
}

struct ReadCase {
    std::string operation;
    const char* value;  // the JSON under "k"; nullptr when the key is absent
    std::string expected;
};

// Lets gtest name a failing parameter readably, e.g. getInt(3.9), or getInt(<absent>) when the key
// is left out.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << c.operation << "(" << (c.value ? c.value : "<absent>") << ")";
}

class Reads : public testing::TestWithParam<ReadCase> {};

// The value text is parsed as JSON, so R"("12abc")" puts a JSON string under "k" while "3.9" puts
// a number. A nullptr value leaves the object empty. at() throws std::out_of_range for an unknown
// operation name, and that is not caught, so a misspelt name fails the case rather than reading
// "failure".
TEST_P(Reads, GiveTheTableResult) {
    const ReadCase& c = GetParam();
    Json dic = Json::object();
    if (c.value) {
        dic["k"] = Json::parse(c.value);
    }
    std::string got;
    try {
        got = readings().at(c.operation)(&dic);
    } catch (const entity::ConversionFailure&) {
        got = "failure";
    }
    EXPECT_EQ(got, c.expected);
}

// Every reading against absent, null, number, text, object and array.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfValue, Reads,
    testing::Values(
        ReadCase{"getInt", nullptr, "0"}, ReadCase{"getInt", "null", "0"}, ReadCase{"getInt", "3.9", "3"},
        ReadCase{"getInt", R"("12abc")", "12"}, ReadCase{"getInt", R"({"a":1})", "failure"},
        ReadCase{"getInt", "[1]", "failure"}, ReadCase{"getLongLong", nullptr, "0"},
        ReadCase{"getLongLong", "null", "0"}, ReadCase{"getLongLong", "-3.9", "-3"},
        ReadCase{"getLongLong", R"(" -42x")", "-42"}, ReadCase{"getLongLong", R"({"a":1})", "failure"},
        ReadCase{"getLongLong", "[1]", "failure"}, ReadCase{"getDouble", nullptr, "0"},
        ReadCase{"getDouble", "null", "0"}, ReadCase{"getDouble", "1.5", "1.5"},
        ReadCase{"getDouble", R"(" 2.5e2kg")", "250"}, ReadCase{"getDouble", R"({"a":1})", "failure"},
        ReadCase{"getDouble", "[1]", "failure"}, ReadCase{"getFloat", nullptr, "0"},
        ReadCase{"getFloat", "null", "0"}, ReadCase{"getFloat", "0.25", "0.25"},
        ReadCase{"getFloat", R"("-.5")", "-0.5"}, ReadCase{"getFloat", R"({"a":1})", "failure"},
        ReadCase{"getFloat", "[1]", "failure"}, ReadCase{"getBOOL", nullptr, "false"},
        ReadCase{"getBOOL", "null", "false"}, ReadCase{"getBOOL", "2", "true"},
        ReadCase{"getBOOL", R"("yes")", "true"}, ReadCase{"getBOOL", R"({"a":1})", "failure"},
        ReadCase{"getBOOL", "[1]", "failure"}, ReadCase{"getString", nullptr, "none"},
        ReadCase{"getString", "null", "none"}, ReadCase{"getString", "12", "'12'"},
        ReadCase{"getString", R"("a b")", "'a b'"}, ReadCase{"getString", R"({"a":1})", R"('{"a":1}')"},
        ReadCase{"getString", "[1]", "'[1]'"}, ReadCase{"getNumber", nullptr, "none"},
        ReadCase{"getNumber", "null", "0"}, ReadCase{"getNumber", "2.5", "2.5"},
        ReadCase{"getNumber", R"("5")", R"("5")"}, ReadCase{"getNumber", R"({"a":1})", R"({"a":1})"},
        ReadCase{"getNumber", "[1]", "[1]"}, ReadCase{"getDate", nullptr, "none"},
        ReadCase{"getDate", "null", "none"}, ReadCase{"getDate", "1500", "1.5s"},
        ReadCase{"getDate", R"("2500ms")", "2.5s"}, ReadCase{"getDate", R"({"a":1})", "failure"},
        ReadCase{"getDate", "[1]", "failure"}, ReadCase{"getNSArray", nullptr, "none"},
        ReadCase{"getNSArray", "null", "none"}, ReadCase{"getNSArray", "1", "failure"},
        ReadCase{"getNSArray", R"("a")", "failure"}, ReadCase{"getNSArray", R"({"a":1})", "failure"},
        ReadCase{"getNSArray", R"([1,"a",null])", R"([1,"a",null])"},
        ReadCase{"getNSArray:RP_DptGrp_R", nullptr, "none"},
        ReadCase{"getNSArray:RP_DptGrp_R", "null", "none"},
        ReadCase{"getNSArray:RP_DptGrp_R", "1", "failure"},
        ReadCase{"getNSArray:RP_DptGrp_R", R"("a")", "failure"},
        ReadCase{"getNSArray:RP_DptGrp_R", R"({"a":1})", "failure"},
        ReadCase{"getNSArray:RP_DptGrp_R", R"([{},{"gID":1}])", "RP_DptGrp_R;RP_DptGrp_R;"}));

// The conversions that matter at their edges.
INSTANTIATE_TEST_SUITE_P(
    Edges, Reads,
    testing::Values(ReadCase{"getInt", R"("abc")", "0"}, ReadCase{"getInt", R"("12.9")", "12"},
                    ReadCase{"getInt", "true", "1"}, ReadCase{"getInt", R"("99999999999")", "2147483647"},
                    ReadCase{"getInt", "-1e12", "-2147483648"},
                    ReadCase{"getLongLong", R"("20000000000000000000")", "9223372036854775807"},
                    ReadCase{"getLongLong", R"("-9223372036854775808")", "-9223372036854775808"},
                    ReadCase{"getLongLong", R"("18446744073709551617")", "9223372036854775807"},
                    ReadCase{"getLongLong", "18446744073709551615", "9223372036854775807"},
                    ReadCase{"getString", "true", "'1'"}, ReadCase{"getString", "1.5", "'1.5'"},
                    ReadCase{"getString", "12.0", "'12'"}, ReadCase{"getBOOL", R"("Y")", "true"},
                    ReadCase{"getBOOL", R"("t")", "true"}, ReadCase{"getBOOL", R"(" -007")", "true"},
                    ReadCase{"getBOOL", R"("N")", "false"}, ReadCase{"getBOOL", R"("0")", "false"},
                    ReadCase{"getBOOL", R"("")", "false"}, ReadCase{"getBOOL", R"("no")", "false"},
                    ReadCase{"getBOOL", "0.0", "false"}, ReadCase{"getNumber", "true", "true"},
                    ReadCase{"getDate", "1500.9", "1.5s"}, ReadCase{"getDate", "-1500", "-1.5s"},
                    ReadCase{"getNSArray", "[]", "[]"}, ReadCase{"getNSArray:RP_DptGrp_R", "[]", ""},
                    ReadCase{"getNSArray:RP_DptGrp_R", R"([{},"text"])", "failure"}));

// For each reader, a null object pointer must give the same text as an empty object, i.e. the
// absent-key result. An array in place of the object must throw ConversionFailure.
TEST(Reads, NoObjectAtAllIsAnAbsentKeyAndANonObjectFails) {
    for (const auto& [name, read] : readings()) {
        std::string absent = read(nullptr);
        Json empty = Json::object();
        EXPECT_EQ(absent, read(&empty)) << name;
        Json array = Json::array();
        EXPECT_THROW(read(&array), entity::ConversionFailure) << name;
    }
}

struct WriteCase {
    std::string name;
    std::function<void(Json&)> write;
    Json expected;  // the object after writing into {"k":"old"}
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) {
    return out << c.name;
}

class Writes : public testing::TestWithParam<WriteCase> {};

// Starting with "k" already set shows two things: a value replaces "old", and a nullopt write
// leaves it untouched, as the kOld expectations require. Date writes store whole milliseconds cut
// toward zero: 1.5s gives 1500, 0.0009s gives 0, -1.0009s gives -1000, and 1e300s saturates at the
// int64 maximum.
TEST_P(Writes, ReplaceTheKeyOrLeaveItForNone) {
    Json dic = {{"k", "old"}};
    GetParam().write(dic);
    EXPECT_EQ(dic, GetParam().expected);
}

// Only gID is set, so every other field keeps its default. That is why kGroupObject holds 7 for
// gID and 0 for the rest.
std::shared_ptr<RP_DptGrp_R> group(int32_t id) {
    auto g = std::make_shared<RP_DptGrp_R>();
    g->setGID(id);
    return g;
}

const Json kOld = {{"k", "old"}};
// The expected object form of group(7), used both by the write cases and by ListOperations.
const Json kGroupObject = {{"gID", 7}, {"pID", 0}, {"gTY", 0}, {"seq", 0}, {"cCnt", 0}, {"rgID", 0}};

INSTANTIATE_TEST_SUITE_P(
    NoneAndValues, Writes,
    testing::Values(
        WriteCase{"setInt", [](Json& d) { CommonAPIModel::setInt(d, -5, "k"); }, {{"k", -5}}},
        WriteCase{"setLongLong",
                  [](Json& d) { CommonAPIModel::setLongLong(d, int64_t{1} << 40, "k"); },
                  {{"k", int64_t{1} << 40}}},
        WriteCase{"setDouble", [](Json& d) { CommonAPIModel::setDouble(d, 1.5, "k"); }, {{"k", 1.5}}},
        WriteCase{"setFloat", [](Json& d) { CommonAPIModel::setFloat(d, 0.25f, "k"); }, {{"k", 0.25}}},
        WriteCase{"setBOOL", [](Json& d) { CommonAPIModel::setBOOL(d, true, "k"); }, {{"k", true}}},
        WriteCase{"setString none", [](Json& d) { CommonAPIModel::setString(d, std::nullopt, "k"); }, kOld},
        WriteCase{"setString", [](Json& d) { CommonAPIModel::setString(d, "", "k"); }, {{"k", ""}}},
        WriteCase{"setNumber none", [](Json& d) { CommonAPIModel::setNumber(d, std::nullopt, "k"); }, kOld},
        WriteCase{
            "setNumber", [](Json& d) { CommonAPIModel::setNumber(d, entity::Number(7), "k"); }, {{"k", 7}}},
        WriteCase{"setNumber keeps a text",
                  [](Json& d) { CommonAPIModel::setNumber(d, entity::Number(Json("5")), "k"); },
                  {{"k", "5"}}},
        WriteCase{"setDate none", [](Json& d) { CommonAPIModel::setDate(d, std::nullopt, "k"); }, kOld},
        WriteCase{
            "setDate",
            [](Json& d) { CommonAPIModel::setDate(d, entity::dateFromTimeIntervalSince1970(1.5), "k"); },
            {{"k", 1500}}},
        WriteCase{
            "setDate drops the fraction",
            [](Json& d) { CommonAPIModel::setDate(d, entity::dateFromTimeIntervalSince1970(0.0009), "k"); },
            {{"k", 0}}},
        WriteCase{
            "setDate before 1970",
            [](Json& d) { CommonAPIModel::setDate(d, entity::dateFromTimeIntervalSince1970(-1.0009), "k"); },
            {{"k", -1000}}},
        WriteCase{
            "setDate beyond 64 bits saturates",
            [](Json& d) { CommonAPIModel::setDate(d, entity::dateFromTimeIntervalSince1970(1e300), "k"); },
            {{"k", std::numeric_limits<int64_t>::max()}}},
        WriteCase{"setNSArray none",
                  [](Json& d) { CommonAPIModel::setNSArray(d, std::optional<entity::ValueList>(), "k"); },
                  kOld},
        WriteCase{
            "setNSArray empty",
            [](Json& d) { CommonAPIModel::setNSArray(d, std::make_optional(entity::ValueList{}), "k"); },
            {{"k", Json::array()}}},
        WriteCase{"setNSArray values",
                  [](Json& d) {
                      CommonAPIModel::setNSArray(d, entity::ValueList{Json(1), Json("a")}, "k");
                  },
                  {{"k", {1, "a"}}}},
        WriteCase{"setNSArray models none",
                  [](Json& d) { CommonAPIModel::setNSArray<RP_DptGrp_R>(d, std::nullopt, "k"); }, kOld},
        WriteCase{"setNSArray models",
                  [](Json& d) {
                      // Each model is written as its object form, so a list of one group(7)
                      // becomes a one-element array holding kGroupObject.
                      CommonAPIModel::setNSArray<RP_DptGrp_R>(d, entity::ModelList<RP_DptGrp_R>{group(7)},
                                                              "k");
                  },
                  {{"k", Json::array({kGroupObject})}}}));

TEST(ListOperations, FillFromAnArrayAndWriteIntoOne) {
    struct Case {
        const char* json;  // nullptr: no array at all
        std::string expected;
    };
    // No array, JSON null, "[]" and "{}" all leave the list empty. "{}" gives 0 while {"a":1}
    // fails, so only an empty object is accepted in place of an array. An array element that is
    // not an object, such as "x", throws.
    const Case cases[] = {
        {nullptr, "0"},
        {"null", "0"},
        {"[]", "0"},
        {"[{},{}]", "2"},
        {R"([{},"x"])", "failure"},
        {"{}", "0"},
        {R"({"a":1})", "failure"},
        {"5", "failure"},
    };
    for (const auto& c : cases) {
        entity::AnyModelList list;
        std::string got;
        try {
            // Json() is JSON null. When c.json is nullptr, the call below passes a null pointer,
            // so this value is never read.
            Json array = c.json ? Json::parse(c.json) : Json();
            CommonAPIModel::setDataFromJSON(list, c.json ? &array : nullptr,
                                            entity::ModelClass::of<RP_DptGrp_R>());
            // The list size is recorded only when filling did not throw. A throw skips straight to
            // "failure".
            got = std::to_string(list.size());
        } catch (const entity::ConversionFailure&) {
            got = "failure";
        }
        EXPECT_EQ(got, c.expected) << (c.json ? c.json : "<none>");
    }

    // Two models written into an empty array give two kGroupObject entries, in order.
    entity::AnyModelList list{group(7), group(7)};
    Json array = Json::array();
    CommonAPIModel::setDataToJSON(list, array);
    EXPECT_EQ(array, Json::array({kGroupObject, kGroupObject}));
}

TEST(ModelMsg, HeldAsItArrivedAndWrittenBackTheSame) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({})", R"({})"},
        {R"({"msg":null})", R"({"msg":null})"},
        {R"({"msg":3})", R"({"msg":3})"},
        {R"({"msg":{"a":[1]}})", R"({"msg":{"a":[1]}})"},
    };
    for (const auto& c : cases) {
        Json in = Json::parse(c.in);
        // msg is kept exactly as it arrived, whether null, a number or an object, and written back
        // unchanged. Where the key was absent, setDataToDic adds nothing, so {} stays {}.
        Model model;
        model.setDataFromDic(&in);
        Json out = Json::object();
        model.setDataToDic(out);
        EXPECT_EQ(out, Json::parse(c.out)) << c.in;
    }
    // A null dictionary reads as no input at all, leaving msg without a value.
    Model none;
    none.setDataFromDic(nullptr);
    EXPECT_FALSE(none.msg().has_value());
}

}  // namespace
