#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "entity/CommonAPIModel.h"
#include "entity/Model.h"
#include "entity/ModelClass.h"
#include "entity/xml/XmlHelperClass.h"

// The one converter between models and the bytes of a message, made for one model class. Reads JSON, or
// XML for the classes that have an XML mapper; writes JSON (requests) and XML (console log of pushes).
// No reading operation lets an exception out: a failure is logged as one line and gives none.
class EntityHandler {
  public:
    // Received bytes; none is "no bytes at all", which is not the same as an empty message.
    using BytesView = std::optional<std::string_view>;
    using Bytes = std::optional<std::string>;
    // What convertFromData(bytes, clazz) gives: one model (XML form), a list (JSON form), or none.
    using ModelOrList = std::variant<std::monostate, std::shared_ptr<Model>, entity::AnyModelList>;

    // JSON nested deeper than this does not parse: deeper values are no message of ours, and the value
    // tree is copied and written recursively.
    static constexpr int kMaxJsonDepth = 512;
    // The most models one message may build. A real answer holds a few tens of thousands at most; a
    // message that would build more is a conversion failure before it takes the memory.
    static constexpr size_t kMaxModelsPerMessage = 200000;

    explicit EntityHandler(const entity::ModelClass& clazz);
    template <class T>
    static EntityHandler forClass() {
        return EntityHandler(entity::ModelClass::of<T>());
    }

    void init(const entity::ModelClass& clazz);
    // Sets mXmlHelperClazz from the class name (none for a class without an XML form).
    void getHelperClazz(std::string_view className);
    // True when the message begins with "<?xml" in any letter case.
    static bool isXMLData(BytesView bytes);

    std::shared_ptr<Model> convertFromData(BytesView bytes) const;
    ModelOrList convertFromData(BytesView bytes, const entity::ModelClass& clazz) const;
    std::shared_ptr<Model> convertFromJson(BytesView bytes) const;
    // A top-level JSON array as a list of models of clazz; none unless this handler is for the list type.
    std::optional<entity::AnyModelList> convertFromJson(BytesView bytes,
                                                        const entity::ModelClass& clazz) const;
    // The model's JSON form, indented; none when it cannot be written.
    Bytes convertToJson(const Model& model) const;
    std::shared_ptr<Model> convertFromXml(BytesView bytes) const;
    Bytes convertToXml(const Model& model) const;

    // convertFromData with the result as the handler's model type (none when it is not one).
    template <class T>
    std::shared_ptr<T> convert(BytesView bytes) const {
        return std::dynamic_pointer_cast<T>(convertFromData(bytes));
    }

    const entity::ModelClass& clazz() const { return *mClazz; }
    // The XML mapper class, nullptr when the class has no XML form.
    const entity::XmlHelperClass* xmlHelperClazz() const { return mXmlHelperClazz; }

  private:
    const entity::ModelClass* mClazz = nullptr;
    const entity::XmlHelperClass* mXmlHelperClazz = nullptr;
};
