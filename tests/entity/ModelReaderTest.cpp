// A received message is read straight from the parser's events into its models when every class on the
// way reads by its field table; these tests hold that reading to the reading of the value tree (the same
// models, the same failures), case by case.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entity/EntityHandler.h"
#include "entity/Fields.h"
#include "entity/JsonDocument.h"
#include "entity/ReadingPlan.h"

using namespace std::string_literals;

namespace {

// Holds a list of itself under children, so one message can nest it to any depth. Because it reads
// by its table alone, its plan is direct.
class ReaderInner : public entity::ModelBase<ReaderInner> {
  public:
    ENTITY_MODEL(ReaderInner)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(int32_t, n, setN, 7)
    ENTITY_FIELD(entity::OptionalModelList<ReaderInner>, children, setChildren)

  public:
    static const entity::FieldTable<ReaderInner>& fields() {
        using M = ReaderInner;
        static const entity::FieldTable<M> table{
            entity::field<&M::name_>("name"),
            entity::field<&M::n_>("n"),
            entity::field<&M::children_>("children"),
        };
        return table;
    }
};

// A class with a reading rule of its own: its objects are read from their value tree.
class ReaderMarked : public entity::ModelBase<ReaderMarked> {
  public:
    ENTITY_MODEL(ReaderMarked)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(int32_t, n, setN)

  public:
    // The name field's read is replaced by a lambda, so ReaderMarked no longer reads by its table
    // alone. Its plan is therefore not direct, and its objects are read from their value tree.
    static const entity::FieldTable<ReaderMarked>& fields() {
        using M = ReaderMarked;
        entity::Field<M> name = entity::field<&M::name_>("name");
        // Takes the model, the object's value and the key. When getString gives a text, "!" is
        // appended, so the written output shows which reading produced it.
        name.read = [](M& m, const entity::JsonValue* d, std::string_view k) {
            m.name_ = CommonAPIModel::getString(d, k);
            if (m.name_) {
                m.name_->append("!");
            }
        };
        static const entity::FieldTable<M> table{name, entity::field<&M::n_>("n")};
        return table;
    }
};

// Covers every field kind, a nested and a listed ReaderInner, a nested and a listed ReaderMarked,
// a form-decoded text, and a second field bound to "msg" beside the base's.
class ReaderSample : public entity::ModelBase<ReaderSample> {
  public:
    ENTITY_MODEL(ReaderSample)
    ENTITY_FIELD(entity::Text, text, setText)
    ENTITY_FIELD(int32_t, i32, setI32, 5)
    ENTITY_FIELD(int64_t, i64, setI64)
    ENTITY_FIELD(double, d, setD)
    ENTITY_FIELD(float, f, setF)
    ENTITY_FIELD(bool, b, setB)
    ENTITY_FIELD(entity::OptionalNumber, num, setNum)
    ENTITY_FIELD(entity::OptionalDate, date, setDate)
    ENTITY_FIELD(entity::OptionalValueList, values, setValues)
    ENTITY_FIELD(std::shared_ptr<ReaderInner>, inner, setInner)
    ENTITY_FIELD(entity::OptionalModelList<ReaderInner>, inners, setInners)
    ENTITY_FIELD(entity::OptionalModelList<ReaderMarked>, marked, setMarked)
    ENTITY_FIELD(std::shared_ptr<ReaderMarked>, mark, setMark)
    ENTITY_FIELD(entity::Text, query, setQuery)
    ENTITY_FIELD(entity::Text, note, setNote)  // under "msg", beside the base's own

  public:
    static const entity::FieldTable<ReaderSample>& fields() {
        using M = ReaderSample;
        static const entity::FieldTable<M> table{
            entity::field<&M::text_>("text"),     entity::field<&M::i32_>("i32"),
            entity::field<&M::i64_>("i64"),       entity::field<&M::d_>("d"),
            entity::field<&M::f_>("f"),           entity::field<&M::b_>("b"),
            entity::field<&M::num_>("num"),       entity::field<&M::date_>("date"),
            entity::field<&M::values_>("values"), entity::field<&M::inner_>("inner"),
            entity::field<&M::inners_>("inners"), entity::field<&M::marked_>("marked"),
            entity::field<&M::mark_>("mark"),     entity::formDecodedField<&M::query_>("query"),
            entity::field<&M::note_>("msg"),
        };
        return table;
    }
    // The sort-number kind of rule: runs after reading, whatever came.
    void didReadFields() { i32_ = i32_ == 0 ? -1 : i32_; }
};

// What the value tree gives for bytes: the model written back as JSON, none for a failure.
std::optional<std::string> fromTree(std::string_view bytes) {
    // Parses the value tree with the handler's depth bound. value stays null unless parsing
    // succeeds and the top is an object or array, so non-JSON bodies, too-deep bodies and lone
    // scalars read into a model with its defaults, as the handler does.
    entity::jsondoc::Document document;
    const entity::JsonValue* value = nullptr;
    if (entity::jsondoc::parse(bytes, EntityHandler::kMaxJsonDepth, document) &&
        (document.value()->is_object() || document.value()->is_array())) {
        value = document.value();
    }
    ReaderSample model;
    try {
        // The budget is alive for the whole read and holds the tree reading to the same model
        // count a message gets. A ConversionFailure from any field or element makes the result
        // none.
        entity::ModelBudget budget(EntityHandler::kMaxModelsPerMessage);
        model.setDataFromValue(value);
    } catch (const entity::ConversionFailure&) {
        return std::nullopt;
    }
    // Writing through the handler's JSON writer lets both readings be compared as the same bytes.
    return EntityHandler::forClass<ReaderSample>().convertToJson(model);
}

TEST(ModelReader, ClassesReadByTheirTablesAreReadStraight) {
    // direct() is asked per class: ReaderSample is direct although two of its fields hold
    // ReaderMarked.
    EXPECT_TRUE(ReaderSample::classPlan().direct());
    EXPECT_TRUE(ReaderInner::classPlan().direct());
    EXPECT_FALSE(ReaderMarked::classPlan().direct());
}

// Each body goes through the handler, which reads straight from the parser's events, and through
// fromTree. Both must agree on success, and a success must write the same JSON.
TEST(ModelReader, ReadsWhatTheValueTreeReads) {
    struct Case {
        const char* name;
        std::string bytes;
        bool read;  // a model (else a failure: none and one line logged)
    };
    // A repeated key keeps the later member: a later valid member clears an earlier failure
    // ("i32":{} then 1), while a later invalid one fails. A type failure followed by trailing text
    // reads as not JSON, so it gives defaults rather than none. A top-level array fails for this
    // class but a top-level text does not. "50%" leaves query none without failing. Escaped keys
    // are decoded before matching.
    const Case cases[] = {
        {"every field",
         R"({"text":"t","i32":3,"i64":9007199254740993,"d":0.1,"f":2.5,"b":true,"num":4,"date":1500,
             "values":[1,"a",null,{"x":[1]}],"inner":{"name":"in","n":2,"children":[{"name":"c"}]},
             "inners":[{"name":"a"},{"n":"12abc"},{}],"marked":[{"name":"m","n":1}],"mark":{"name":"k"},
             "query":"a+b%20c","msg":"note"})",
         true},
        {"no members", "{}", true},
        {"conversions between texts and numbers",
         R"({"text":12,"i32":"12abc","i64":"-7x","d":"1.5e3z","f":"x","b":"yes","num":"5","date":"2000"})",
         true},
        {"whole floats in texts", R"({"text":1e15,"i32":3.9,"i64":-2.5e16,"b":0.0})", true},
        {"out of range integers", R"({"i32":99999999999,"i64":18446744073709551615,"b":-1})", true},
        {"nulls",
         R"({"text":null,"i32":null,"num":null,"date":null,"values":null,"inner":null,"inners":null})", true},
        {"object and array under a text key", R"({"text":{"a":[1,2]},"query":[1]})", true},
        {"object under a number key", R"({"i32":{}})", false},
        {"array under a date key", R"({"date":[1]})", false},
        {"text under a list key", R"({"inners":"x"})", false},
        {"object under a list key", R"({"inners":{}})", false},
        {"text where a nested model goes", R"({"inner":"x"})", false},
        {"list element not an object", R"({"inners":[{},1]})", false},
        {"failure deep in a nested list", R"({"inner":{"children":[{"children":[{"n":[]}]}]}})", false},
        {"failure in an element read from its tree", R"({"marked":[{"n":{}}]})", false},
        {"element read from its tree not an object", R"({"marked":["x"]})", false},
        {"later member wins", R"({"text":"a","text":"b","inners":[{}],"inners":[{},{}]})", true},
        {"later member mends an earlier failure", R"({"i32":{},"i32":1,"inners":[1],"inners":[]})", true},
        {"later member fails", R"({"i32":1,"i32":{}})", false},
        {"unknown members passed over", R"({"zz":{"a":[{"b":{}}]},"i32":4,"yy":[[[]]],"xx":"s"})", true},
        {"escapes in keys and texts", R"({"te\u0078t":"a\"b\\c\u00e9\n","q\u0075ery":"%41"})", true},
        {"form decoding that fails", R"({"query":"50%"})", true},
        {"msg of every kind", R"({"msg":null})", true},
        {"msg as a number", R"({"msg":12})", true},
        {"msg as an object", R"({"msg":{"a":1}})", true},
        {"array at the top", R"([{"text":"a"}])", false},
        {"text at the top", R"("text")", true},
        {"not JSON", R"({"text":"a")", true},
        {"type failure, then not JSON", R"({"i32":{}} x)", true},
        {"empty", "", true},
    };
    const auto handler = EntityHandler::forClass<ReaderSample>();
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        auto model = handler.convert<ReaderSample>(c.bytes);
        const std::string log = testing::internal::GetCapturedStderr();
        // expected is checked against the table first, so a wrong table entry shows as itself
        // rather than as a mismatch between the two readers.
        const std::optional<std::string> expected = fromTree(c.bytes);
        ASSERT_EQ(expected.has_value(), c.read) << c.name;
        ASSERT_EQ(model != nullptr, c.read) << c.name;
        // Exactly the failures log a line; every success logs nothing.
        EXPECT_EQ(log.empty(), c.read) << c.name << ": " << log;
        if (model) {
            // The output must match as bytes, including the order and form of every written
            // member.
            EXPECT_EQ(handler.convertToJson(*model), expected) << c.name;
        }
    }
}

TEST(ModelReader, ElementsKeepTheirOwnValues) {
    // Elements of one list mostly hold their keys in one order; one that does not is read all the same.
    const std::string bytes =
        R"({"inners":[{"name":"a","n":1},{"name":"b","n":2},{"n":3,"name":"c"},{"x":0,"n":4},{"name":"e"}]})";
    // The third element lists n before name, and the fourth has an unknown member and no name;
    // each must still get its own values.
    auto model = EntityHandler::forClass<ReaderSample>().convert<ReaderSample>(bytes);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->inners());
    const auto& inners = *model->inners();
    ASSERT_EQ(inners.size(), 5u);
    const std::optional<std::string> names[] = {"a", "b", "c", std::nullopt, "e"};
    // The fifth element has no n and reads 0, not the 4 of the element before it.
    const int32_t numbers[] = {1, 2, 3, 4, 0};
    for (size_t i = 0; i < inners.size(); ++i) {
        EXPECT_EQ(inners[i]->name(), names[i]) << i;
        EXPECT_EQ(inners[i]->n(), numbers[i]) << i;
    }
}

}  // namespace
