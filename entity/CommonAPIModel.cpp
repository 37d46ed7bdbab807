/*
 * Turns the members of parsed JSON objects into typed values for models, and writes typed values
 * back into Json objects. A read looks up the key with member, then a read* function converts the
 * value: absent or null gives zero, false or none, and numbers, booleans and numeric texts may
 * stand in for each other. The Json forms convert the whole object to a JsonValue and reuse the
 * same path. Model lists are built from arrays only after taking their size from the calling
 * thread's innermost ModelBudget; budgets nest as a stack through outer_.
 */
#include "entity/CommonAPIModel.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <boost/json.hpp>

#include "entity/Conversions.h"

namespace conv = entity::conversions;
using entity::ConversionFailure;
using entity::Json;
using entity::JsonValue;

namespace {

// Names the key, the type found and the type wanted. Being noreturn lets each read function end on
// this call without a return.
[[noreturn]] void fail(std::string_view key, std::string_view wanted, const JsonValue& value) {
    throw ConversionFailure("value under \"" + std::string(key) + "\" is a " +
                            std::string(entity::typeName(value)) + ", not " + std::string(wanted));
}

// Booleans count as numbers, so true or false under an integer, double or boolean key takes the
// numeric branch rather than failing.
bool isNumber(const JsonValue& value) {
    return value.is_number() || value.is_bool();
}

// The innermost budget installed on this thread, so conversions on different threads are bounded
// separately; null means unbounded.
thread_local entity::ModelBudget* currentBudget = nullptr;

}  // namespace

// Pushes this budget: the enclosing one is kept in outer_ and restored by the destructor, so
// budgets must end in the reverse order they began, as nested scopes do.
entity::ModelBudget::ModelBudget(size_t limit) : limit_(limit), left_(limit), outer_(currentBudget) {
    currentBudget = this;
}

entity::ModelBudget::~ModelBudget() {
    currentBudget = outer_;
}

// Charges only the innermost budget, and nothing on failure. With limit 100, take(60) leaves 40,
// take(50) then throws and 40 remain, and take(40) passes, leaving 0.
void entity::ModelBudget::take(size_t count) {
    ModelBudget* budget = currentBudget;
    if (!budget) {
        return;
    }
    if (count > budget->left_) {
        throw ConversionFailure("the message would build more than " + std::to_string(budget->limit_) +
                                " models");
    }
    budget->left_ -= count;
}

// A null pointer means no object, so every key reads as absent; any non-object value raises
// instead.
const JsonValue* CommonAPIModel::member(const JsonValue* dic, std::string_view key) {
    if (!dic) {
        return nullptr;
    }
    const boost::json::object* object = dic->if_object();
    if (!object) {
        throw ConversionFailure("a " + std::string(entity::typeName(*dic)) + " was read as an object");
    }
    // A message object holds a few tens of members: a scan that rejects on length and first byte
    // before comparing beats the library's lookup there; larger objects use its hash index.
    if (object->size() > 32 || key.empty()) {
        // An empty key goes to the library because the scan below reads key[0]; objects over 32
        // members use its hash index.
        return object->if_contains(boost::json::string_view(key.data(), key.size()));
    }
    // Keys are unique: the object kept the last of repeated ones.
    for (const auto& member : *object) {
        const auto name = member.key();
        // name[0] is only read once the lengths match and key is known to be non-empty.
        if (name.size() == key.size() && name[0] == key[0] &&
            std::memcmp(name.data(), key.data(), key.size()) == 0) {
            return &member.value();
        }
    }
    return nullptr;
}

// The Json form always uses the library's find; there is no scan here.
const Json* CommonAPIModel::member(const Json* dic, std::string_view key) {
    if (!dic) {
        return nullptr;
    }
    if (!dic->is_object()) {
        throw ConversionFailure(std::string("a ") + dic->type_name() + " was read as an object");
    }
    auto it = dic->find(key);
    return it == dic->end() ? nullptr : &*it;
}

// Absent or null gives 0, numbers and booleans convert, texts are parsed, and an object or array
// raises naming the key.
int32_t CommonAPIModel::readInt(const JsonValue* value, std::string_view key) {
    if (!value || value->is_null())
        return 0;
    if (isNumber(*value))
        return conv::numberToInt32(*value);
    if (value->is_string())
        return conv::integerReading32(entity::textView(*value));
    fail(key, "an integer", *value);
}

int64_t CommonAPIModel::readLongLong(const JsonValue* value, std::string_view key) {
    if (!value || value->is_null())
        return 0;
    if (isNumber(*value))
        return conv::numberToInt64(*value);
    if (value->is_string())
        return conv::integerReading(entity::textView(*value));
    fail(key, "an integer", *value);
}

// Same order of cases as readInt, with texts parsed as floating point.
double CommonAPIModel::readDouble(const JsonValue* value, std::string_view key) {
    if (!value || value->is_null())
        return 0;
    if (isNumber(*value))
        return conv::numberToDouble(*value);
    if (value->is_string())
        return conv::floatingReading(entity::textView(*value));
    fail(key, "a number", *value);
}

float CommonAPIModel::readFloat(const JsonValue* value, std::string_view key) {
    return static_cast<float>(readDouble(value, key));
}

// Any nonzero number is true, so 0.5 reads as true; texts go through the conversions' boolean
// reading.
bool CommonAPIModel::readBOOL(const JsonValue* value, std::string_view key) {
    if (!value || value->is_null())
        return false;
    if (isNumber(*value))
        return conv::numberToDouble(*value) != 0;
    if (value->is_string())
        return conv::booleanReading(entity::textView(*value));
    fail(key, "a boolean", *value);
}

// Never raises: absent gives none and any present value has a text reading; the key is unused.
std::optional<std::string> CommonAPIModel::readString(const JsonValue* value, std::string_view) {
    return value ? textOf(*value) : std::nullopt;
}

std::optional<std::string> CommonAPIModel::textOf(const JsonValue& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return std::string(entity::textView(value));
    if (isNumber(value))
        return conv::decimalText(value);
    // An object or array under a text key passes through as its JSON text.
    return entity::toJson(value).dump();
}

// The Json counterpart of the text reading, with the same order of cases.
std::optional<std::string> CommonAPIModel::textOf(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() || value.is_boolean())
        return conv::decimalText(value);
    return value.dump();
}

// Unlike readString, null is kept apart from absence: null reads as the number 0, absence as none.
std::optional<entity::Number> CommonAPIModel::readNumber(const JsonValue* value, std::string_view) {
    if (!value)
        return std::nullopt;
    if (value->is_null())
        return entity::Number(0);
    return entity::Number(entity::toJson(*value));
}

// The value counts milliseconds since 1970: 1500 reads as 1.5 seconds after the epoch. Objects and
// arrays raise.
std::optional<entity::Date> CommonAPIModel::readDate(const JsonValue* value, std::string_view key) {
    if (!value || value->is_null())
        return std::nullopt;
    int64_t milliseconds;
    if (isNumber(*value)) {
        milliseconds = conv::numberToInt64(*value);
    } else if (value->is_string()) {
        milliseconds = conv::integerReading(entity::textView(*value));
    } else {
        fail(key, "a date", *value);
    }
    return entity::dateFromTimeIntervalSince1970(static_cast<double>(milliseconds) / 1000.0);
}

const JsonValue* CommonAPIModel::arrayValue(const JsonValue* value, std::string_view key) {
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_array())
        fail(key, "an array", *value);
    return value;
}

// Takes nothing from the budget, since it builds no models; each element is copied over as Json
// without conversion.
std::optional<entity::ValueList> CommonAPIModel::readNSArray(const JsonValue* value, std::string_view key) {
    const JsonValue* array = arrayValue(value, key);
    if (!array)
        return std::nullopt;
    entity::ValueList list;
    list.reserve(array->get_array().size());
    for (const JsonValue& element : array->get_array())
        list.push_back(entity::toJson(element));
    return list;
}

// The readings of a member: its value, then the same reading.
#define ENTITY_READ_MEMBER(Result, name, reading)                             \
    Result CommonAPIModel::name(const JsonValue* dic, std::string_view key) { \
        return reading(member(dic, key), key);                                \
    }
// Each get* form is the member lookup followed by the matching read*, so a non-object dic raises
// before any reading.
ENTITY_READ_MEMBER(int32_t, getInt, readInt)
ENTITY_READ_MEMBER(int64_t, getLongLong, readLongLong)
ENTITY_READ_MEMBER(double, getDouble, readDouble)
ENTITY_READ_MEMBER(float, getFloat, readFloat)
ENTITY_READ_MEMBER(bool, getBOOL, readBOOL)
ENTITY_READ_MEMBER(std::optional<std::string>, getString, readString)
ENTITY_READ_MEMBER(std::optional<entity::Number>, getNumber, readNumber)
ENTITY_READ_MEMBER(std::optional<entity::Date>, getDate, readDate)
ENTITY_READ_MEMBER(std::optional<entity::ValueList>, getNSArray, readNSArray)
#undef ENTITY_READ_MEMBER

std::optional<entity::AnyModelList> CommonAPIModel::getNSArray(const JsonValue* dic, std::string_view key,
                                                               const entity::ModelClass& clazz) {
    // arrayValue raises on an object under the key, so setDataFromJSON's allowance for an empty
    // object is never reached from here.
    const JsonValue* array = arrayValue(member(dic, key), key);
    if (!array)
        return std::nullopt;
    entity::AnyModelList list;
    setDataFromJSON(list, array, clazz);
    return list;
}

// Callers pass nullptr rather than this null value when dic is none, so "no object" stays distinct
// from a null object.
JsonValue CommonAPIModel::valueOf(const Json* dic) {
    return dic ? entity::toValue(*dic) : JsonValue();
}

// The Json forms: the object converted, then the same reading.
#define ENTITY_READ_JSON(Result, name)                                   \
    Result CommonAPIModel::name(const Json* dic, std::string_view key) { \
        const JsonValue value = valueOf(dic);                            \
        return name(dic ? &value : nullptr, key);                        \
    }
// Each Json reading converts the whole object once per call, so its cost grows with the object,
// not with the one member read.
ENTITY_READ_JSON(int32_t, getInt)
ENTITY_READ_JSON(int64_t, getLongLong)
ENTITY_READ_JSON(double, getDouble)
ENTITY_READ_JSON(float, getFloat)
ENTITY_READ_JSON(bool, getBOOL)
ENTITY_READ_JSON(std::optional<std::string>, getString)
ENTITY_READ_JSON(std::optional<entity::Number>, getNumber)
ENTITY_READ_JSON(std::optional<entity::Date>, getDate)
ENTITY_READ_JSON(std::optional<entity::ValueList>, getNSArray)
#undef ENTITY_READ_JSON

std::optional<entity::AnyModelList> CommonAPIModel::getNSArray(const Json* dic, std::string_view key,
                                                               const entity::ModelClass& clazz) {
    const JsonValue value = valueOf(dic);
    return getNSArray(dic ? &value : nullptr, key, clazz);
}

// The setters overwrite whatever the key already held.
void CommonAPIModel::setInt(Json& dic, int32_t value, std::string_view key) {
    dic[std::string(key)] = value;
}
void CommonAPIModel::setLongLong(Json& dic, int64_t value, std::string_view key) {
    dic[std::string(key)] = value;
}
void CommonAPIModel::setDouble(Json& dic, double value, std::string_view key) {
    dic[std::string(key)] = value;
}
void CommonAPIModel::setFloat(Json& dic, float value, std::string_view key) {
    dic[std::string(key)] = static_cast<double>(value);
}
void CommonAPIModel::setBOOL(Json& dic, bool value, std::string_view key) {
    dic[std::string(key)] = value;
}

// An absent value leaves the key as it was; nothing is removed.
void CommonAPIModel::setString(Json& dic, const std::optional<std::string>& value, std::string_view key) {
    if (value)
        dic[std::string(key)] = *value;
}

void CommonAPIModel::setNumber(Json& dic, const std::optional<entity::Number>& value, std::string_view key) {
    if (value)
        dic[std::string(key)] = value->json();
}

void CommonAPIModel::setDate(Json& dic, const std::optional<entity::Date>& value, std::string_view key) {
    if (!value)
        return;
    // Truncates toward zero: 1.2345 seconds writes 1234 and -0.0015 seconds writes -1.
    double milliseconds = std::trunc(entity::timeIntervalSince1970(*value) * 1000.0);
    // Out of the 64-bit range (or not a number) saturates instead of overflowing the cast.
    int64_t written = 0;
    // 2^63 is exact as a double, so this comparison and the one below bound the cast; exactly
    // -2^63 still casts, and NaN writes 0.
    if (milliseconds >= 9223372036854775808.0) {
        written = std::numeric_limits<int64_t>::max();
    } else if (milliseconds < -9223372036854775808.0) {
        written = std::numeric_limits<int64_t>::min();
    } else if (!std::isnan(milliseconds)) {
        written = static_cast<int64_t>(milliseconds);
    }
    dic[std::string(key)] = written;
}

void CommonAPIModel::setNSArray(Json& dic, const std::optional<entity::ValueList>& value,
                                std::string_view key) {
    if (value)
        dic[std::string(key)] = Json(*value);
}

void CommonAPIModel::setDataFromJSON(entity::AnyModelList& list, const JsonValue* array,
                                     const entity::ModelClass& clazz) {
    // Nothing to read from none, null, or an object without members (reading an object's members as
    // list elements is what fails).
    if (!array || array->is_null())
        return;
    if (const auto* object = array->if_object(); object && object->empty())
        return;
    if (!array->is_array()) {
        throw ConversionFailure("a " + std::string(entity::typeName(*array)) + " was read as an array");
    }
    const auto& elements = array->get_array();
    // Taken before reserving or constructing, so an oversized array fails before its memory is
    // taken; reserve counts models already in list, since this appends.
    entity::ModelBudget::take(elements.size());
    list.reserve(list.size() + elements.size());
    for (const JsonValue& element : elements) {
        // When construction fails, the models already pushed stay in list when the failure is
        // raised.
        auto model = clazz.construct();
        if (!model)
            throw ConversionFailure("no model class for the list elements");
        model->setDataFromValue(&element);
        list.push_back(std::move(model));
    }
}

void CommonAPIModel::setDataFromJSON(entity::AnyModelList& list, const Json* array,
                                     const entity::ModelClass& clazz) {
    const JsonValue value = valueOf(array);
    setDataFromJSON(list, array ? &value : nullptr, clazz);
}

// A target that is not an array is replaced by an empty one; an existing array is appended to, and
// a null model writes an empty object.
void CommonAPIModel::setDataToJSON(const entity::AnyModelList& list, Json& array) {
    if (!array.is_array())
        array = Json::array();
    for (const auto& model : list) {
        array.push_back(modelObject(model.get()));
    }
}

// The model fills the object through setDataToDic; with no model it stays empty.
Json CommonAPIModel::modelObject(const Model* model) {
    Json object = Json::object();
    if (model)
        model->setDataToDic(object);
    return object;
}
