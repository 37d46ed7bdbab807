#include "entity/CommonAPIModel.h"

#include <cmath>
#include <limits>

#include "entity/Conversions.h"

namespace conv = entity::conversions;
using entity::ConversionFailure;
using entity::Json;

namespace {

[[noreturn]] void fail(std::string_view key, std::string_view wanted, const Json& value) {
    throw ConversionFailure("value under \"" + std::string(key) + "\" is a " + value.type_name() + ", not " +
                            std::string(wanted));
}

bool isNumber(const Json& value) {
    return value.is_number() || value.is_boolean();
}

}  // namespace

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

int32_t CommonAPIModel::getInt(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value || value->is_null())
        return 0;
    if (isNumber(*value))
        return conv::numberToInt32(*value);
    if (value->is_string())
        return conv::integerReading32(value->get_ref<const std::string&>());
    fail(key, "an integer", *value);
}

int64_t CommonAPIModel::getLongLong(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value || value->is_null())
        return 0;
    if (isNumber(*value))
        return conv::numberToInt64(*value);
    if (value->is_string())
        return conv::integerReading(value->get_ref<const std::string&>());
    fail(key, "an integer", *value);
}

double CommonAPIModel::getDouble(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value || value->is_null())
        return 0;
    if (isNumber(*value))
        return conv::numberToDouble(*value);
    if (value->is_string())
        return conv::floatingReading(value->get_ref<const std::string&>());
    fail(key, "a number", *value);
}

float CommonAPIModel::getFloat(const Json* dic, std::string_view key) {
    return static_cast<float>(getDouble(dic, key));
}

bool CommonAPIModel::getBOOL(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value || value->is_null())
        return false;
    if (isNumber(*value))
        return conv::numberToDouble(*value) != 0;
    if (value->is_string())
        return conv::booleanReading(value->get_ref<const std::string&>());
    fail(key, "a boolean", *value);
}

std::optional<std::string> CommonAPIModel::getString(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    return value ? textOf(*value) : std::nullopt;
}

std::optional<std::string> CommonAPIModel::textOf(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return value.get<std::string>();
    if (isNumber(value))
        return conv::decimalText(value);
    // An object or array under a text key passes through as its JSON text.
    return value.dump();
}

std::optional<entity::Number> CommonAPIModel::getNumber(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value)
        return std::nullopt;
    if (value->is_null())
        return entity::Number(0);
    return entity::Number(*value);
}

std::optional<entity::Date> CommonAPIModel::getDate(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value || value->is_null())
        return std::nullopt;
    int64_t milliseconds;
    if (isNumber(*value)) {
        milliseconds = conv::numberToInt64(*value);
    } else if (value->is_string()) {
        milliseconds = conv::integerReading(value->get_ref<const std::string&>());
    } else {
        fail(key, "a date", *value);
    }
    return entity::dateFromTimeIntervalSince1970(static_cast<double>(milliseconds) / 1000.0);
}

const Json* CommonAPIModel::arrayMember(const Json* dic, std::string_view key) {
    const Json* value = member(dic, key);
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_array())
        fail(key, "an array", *value);
    return value;
}

std::optional<entity::ValueList> CommonAPIModel::getNSArray(const Json* dic, std::string_view key) {
    const Json* array = arrayMember(dic, key);
    if (!array)
        return std::nullopt;
    return entity::ValueList(array->begin(), array->end());
}

std::optional<entity::AnyModelList> CommonAPIModel::getNSArray(const Json* dic, std::string_view key,
                                                               const entity::ModelClass& clazz) {
    const Json* array = arrayMember(dic, key);
    if (!array)
        return std::nullopt;
    entity::AnyModelList list;
    setDataFromJSON(list, array, clazz);
    return list;
}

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
    double milliseconds = std::trunc(entity::timeIntervalSince1970(*value) * 1000.0);
    // Out of the 64-bit range (or not a number) saturates instead of overflowing the cast.
    int64_t written = 0;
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

void CommonAPIModel::setDataFromJSON(entity::AnyModelList& list, const Json* array,
                                     const entity::ModelClass& clazz) {
    // Nothing to read from none, null, or an object without members (reading an object's members as
    // list elements is what fails).
    if (!array || array->is_null() || (array->is_object() && array->empty()))
        return;
    if (!array->is_array()) {
        throw ConversionFailure(std::string("a ") + array->type_name() + " was read as an array");
    }
    for (const Json& element : *array) {
        auto model = clazz.construct();
        if (!model)
            throw ConversionFailure("no model class for the list elements");
        model->setDataFromDic(&element);
        list.push_back(std::move(model));
    }
}

void CommonAPIModel::setDataToJSON(const entity::AnyModelList& list, Json& array) {
    if (!array.is_array())
        array = Json::array();
    for (const auto& model : list) {
        array.push_back(modelObject(model.get()));
    }
}

Json CommonAPIModel::modelObject(const Model* model) {
    Json object = Json::object();
    if (model)
        model->setDataToDic(object);
    return object;
}
