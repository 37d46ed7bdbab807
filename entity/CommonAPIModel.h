#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entity/Json.h"
#include "entity/JsonValue.h"
#include "entity/Model.h"
#include "entity/ModelClass.h"
#include "entity/Number.h"

namespace entity {

// A list of texts or numbers, each element kept as it arrived.
using ValueList = std::vector<Json>;
// A list of models of one class, shared by reference.
template <class T>
using ModelList = std::vector<std::shared_ptr<T>>;
using AnyModelList = ModelList<Model>;

// The number of models one message may still build. A conversion installs one for the time it runs;
// reading takes from it before it builds, so a message that would build more models than any real
// answer holds fails before it takes the memory. Without one installed, reading is not bounded.
class ModelBudget {
  public:
    explicit ModelBudget(size_t limit);
    ~ModelBudget();
    ModelBudget(const ModelBudget&) = delete;
    ModelBudget& operator=(const ModelBudget&) = delete;

    // Takes count models from the thread's current budget; raises ConversionFailure when it has fewer.
    static void take(size_t count);

  private:
    size_t limit_;
    size_t left_;
    ModelBudget* outer_;
};

}  // namespace entity

// Typed access to a parsed JSON object: the readings and writings every model is built from.
// Readings take the object or nullptr ("no object at all": every key is absent) and raise
// entity::ConversionFailure where a value cannot be read as the asked type. Received messages are read
// from JsonValue; the Json forms read the same way (they convert the object first).
class CommonAPIModel {
  public:
    using Json = entity::Json;
    using JsonValue = entity::JsonValue;

    // The member under key; nullptr when absent or when there is no object. Raises when dic is not an object.
    static const JsonValue* member(const JsonValue* dic, std::string_view key);
    static const Json* member(const Json* dic, std::string_view key);

    static int32_t getInt(const JsonValue* dic, std::string_view key);
    static int64_t getLongLong(const JsonValue* dic, std::string_view key);
    static double getDouble(const JsonValue* dic, std::string_view key);
    static float getFloat(const JsonValue* dic, std::string_view key);
    static bool getBOOL(const JsonValue* dic, std::string_view key);
    static std::optional<std::string> getString(const JsonValue* dic, std::string_view key);
    // The text reading of one value (what getString gives for it): none for null, a text as it is, a
    // number as its decimal text, an object or array as its JSON text.
    static std::optional<std::string> textOf(const JsonValue& value);
    static std::optional<std::string> textOf(const Json& value);
    static std::optional<entity::Number> getNumber(const JsonValue* dic, std::string_view key);
    static std::optional<entity::Date> getDate(const JsonValue* dic, std::string_view key);
    // A list of texts or numbers, elements unconverted.
    static std::optional<entity::ValueList> getNSArray(const JsonValue* dic, std::string_view key);
    // A list of models of the class.
    static std::optional<entity::AnyModelList> getNSArray(const JsonValue* dic, std::string_view key,
                                                          const entity::ModelClass& clazz);
    template <class T>
    static std::optional<entity::ModelList<T>> getNSArray(const JsonValue* dic, std::string_view key) {
        return readModels<T>(member(dic, key), key);
    }

    // The same readings of a member's value (nullptr: the key is absent); key names it in a failure.
    static int32_t readInt(const JsonValue* value, std::string_view key);
    static int64_t readLongLong(const JsonValue* value, std::string_view key);
    static double readDouble(const JsonValue* value, std::string_view key);
    static float readFloat(const JsonValue* value, std::string_view key);
    static bool readBOOL(const JsonValue* value, std::string_view key);
    static std::optional<std::string> readString(const JsonValue* value, std::string_view key);
    static std::optional<entity::Number> readNumber(const JsonValue* value, std::string_view key);
    static std::optional<entity::Date> readDate(const JsonValue* value, std::string_view key);
    static std::optional<entity::ValueList> readNSArray(const JsonValue* value, std::string_view key);
    template <class T>
    static std::optional<entity::ModelList<T>> readModels(const JsonValue* value, std::string_view key) {
        const JsonValue* array = arrayValue(value, key);
        if (!array) {
            return std::nullopt;
        }
        const auto& elements = array->get_array();
        entity::ModelBudget::take(elements.size());
        entity::ModelList<T> list;
        list.reserve(elements.size());
        for (const JsonValue& element : elements) {
            auto model = std::make_shared<T>();
            model->setDataFromValue(&element);
            list.push_back(std::move(model));
        }
        return list;
    }

    // The same readings of a Json object.
    static int32_t getInt(const Json* dic, std::string_view key);
    static int64_t getLongLong(const Json* dic, std::string_view key);
    static double getDouble(const Json* dic, std::string_view key);
    static float getFloat(const Json* dic, std::string_view key);
    static bool getBOOL(const Json* dic, std::string_view key);
    static std::optional<std::string> getString(const Json* dic, std::string_view key);
    static std::optional<entity::Number> getNumber(const Json* dic, std::string_view key);
    static std::optional<entity::Date> getDate(const Json* dic, std::string_view key);
    static std::optional<entity::ValueList> getNSArray(const Json* dic, std::string_view key);
    static std::optional<entity::AnyModelList> getNSArray(const Json* dic, std::string_view key,
                                                          const entity::ModelClass& clazz);
    template <class T>
    static std::optional<entity::ModelList<T>> getNSArray(const Json* dic, std::string_view key) {
        const JsonValue value = valueOf(dic);
        return getNSArray<T>(dic ? &value : nullptr, key);
    }

    static void setInt(Json& dic, int32_t value, std::string_view key);
    static void setLongLong(Json& dic, int64_t value, std::string_view key);
    static void setDouble(Json& dic, double value, std::string_view key);
    static void setFloat(Json& dic, float value, std::string_view key);
    static void setBOOL(Json& dic, bool value, std::string_view key);
    static void setString(Json& dic, const std::optional<std::string>& value, std::string_view key);
    static void setNumber(Json& dic, const std::optional<entity::Number>& value, std::string_view key);
    static void setDate(Json& dic, const std::optional<entity::Date>& value, std::string_view key);
    static void setNSArray(Json& dic, const std::optional<entity::ValueList>& value, std::string_view key);
    template <class T>
    static void setNSArray(Json& dic, const std::optional<entity::ModelList<T>>& value,
                           std::string_view key) {
        if (!value) {
            return;
        }
        Json array = Json::array();
        for (const auto& element : *value) {
            array.push_back(modelObject(element.get()));
        }
        dic[std::string(key)] = std::move(array);
    }

    // The list operations of the array type: fill a list from a JSON array, write a list into one.
    static void setDataFromJSON(entity::AnyModelList& list, const JsonValue* array,
                                const entity::ModelClass& clazz);
    static void setDataFromJSON(entity::AnyModelList& list, const Json* array,
                                const entity::ModelClass& clazz);
    static void setDataToJSON(const entity::AnyModelList& list, Json& array);

    // The JSON object a model writes (an object without members for none).
    static Json modelObject(const Model* model);

  private:
    // The value as an array, nullptr when absent or null; raises for any other value.
    static const JsonValue* arrayValue(const JsonValue* value, std::string_view key);
    // dic as a JsonValue (null for none).
    static JsonValue valueOf(const Json* dic);
};
