#include "entity/EntityHandler.h"

#include <exception>
#include <utility>

#include "entity/Conversions.h"
#include "entity/JsonDocument.h"
#include "entity/Log.h"
#include "entity/ModelReader.h"
#include "entity/ReadingPlan.h"
#include "entity/xml/RP_DptList_H.h"
#include "entity/xml/RP_NotifyAttachment_H.h"
#include "entity/xml/RP_NotifyUsefulSentences_H.h"
#include "entity/xml/XmlDocument.h"

using entity::Json;

namespace {

// Runs a reading step; any exception becomes one logged line (its reason) and the empty result.
template <class F>
auto guarded(F&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const std::exception& e) {
        entity::logLine(e.what());
    } catch (...) {
        entity::logLine("unknown failure while converting a message");
    }
    return {};
}

// The value of a JSON text whose top level is an object or an array; nullptr for anything else (a
// parse error, discarded, or a lone text, number or null).
const entity::JsonValue* parseJson(std::string_view text, entity::jsondoc::Document& document) {
    if (!entity::jsondoc::parse(text, EntityHandler::kMaxJsonDepth, document)) {
        return nullptr;
    }
    const entity::JsonValue* value = document.value();
    return value && (value->is_object() || value->is_array()) ? value : nullptr;
}

// True when the text cannot build more models than the bound, however it is read: every model but the
// message's own is built from an object (and at most one more beside it), so the count of "{" bounds
// them. Such a text is read straight into its model; a longer one is parsed first, so that its lists
// are counted before any model is built.
bool withinModelBound(std::string_view text) {
    constexpr size_t kMaxObjects = (EntityHandler::kMaxModelsPerMessage - 1) / 2;
    size_t objects = 0;
    for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        if (++objects > kMaxObjects) {
            return false;
        }
    }
    return true;
}

}  // namespace

EntityHandler::EntityHandler(const entity::ModelClass& clazz) {
    init(clazz);
}

void EntityHandler::init(const entity::ModelClass& clazz) {
    mClazz = &clazz;
    getHelperClazz(clazz.name());
}

void EntityHandler::getHelperClazz(std::string_view className) {
    using entity::XmlHelperClass;
    static const std::pair<std::string_view, const XmlHelperClass*> kHelpers[] = {
        {"RP_NotifyAttachment_R", &XmlHelperClass::of<RP_NotifyAttachment_H>()},
        {"RP_NotifyUsefulSentences_R", &XmlHelperClass::of<RP_NotifyUsefulSentences_H>()},
        {"RP_DptList_R", &XmlHelperClass::of<RP_DptList_H>()},
        {"RP_DptGrp_R", &XmlHelperClass::of<RP_DptGrp_H>()},
        {"RP_DptUser_R", &XmlHelperClass::of<RP_DptUser_H>()},
    };
    mXmlHelperClazz = nullptr;
    for (const auto& [name, helper] : kHelpers) {
        if (name == className) {
            mXmlHelperClazz = helper;
        }
    }
}

bool EntityHandler::isXMLData(BytesView bytes) {
    if (!bytes) {
        return false;
    }
    // The first five bytes, up to the first zero byte, as UTF-8 text.
    std::string_view head = bytes->substr(0, 5);
    head = head.substr(0, head.find('\0'));
    if (!entity::conversions::isValidUtf8(head) || head.size() != 5) {
        return false;
    }
    static constexpr std::string_view kDeclaration = "<?xml";
    for (size_t i = 0; i < kDeclaration.size(); ++i) {
        char c = head[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kDeclaration[i]) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<Model> EntityHandler::convertFromData(BytesView bytes) const {
    return isXMLData(bytes) ? convertFromXml(bytes) : convertFromJson(bytes);
}

EntityHandler::ModelOrList EntityHandler::convertFromData(BytesView bytes,
                                                          const entity::ModelClass& clazz) const {
    if (isXMLData(bytes)) {
        if (auto model = convertFromXml(bytes)) {
            return model;
        }
        return {};
    }
    if (auto list = convertFromJson(bytes, clazz)) {
        return std::move(*list);
    }
    return {};
}

std::shared_ptr<Model> EntityHandler::convertFromJson(BytesView bytes) const {
    if (!bytes) {
        return nullptr;
    }
    return guarded([&]() -> std::shared_ptr<Model> {
        entity::ModelBudget budget(kMaxModelsPerMessage);
        entity::ModelBudget::take(1);
        auto model = mClazz->construct();
        if (!model) {
            throw entity::ConversionFailure(std::string(mClazz->name()) + " is not a model class");
        }
        if (model->readingPlan().direct() && withinModelBound(*bytes)) {
            std::string reason;
            switch (entity::ModelReader::read(*bytes, kMaxJsonDepth, *model, reason)) {
                case entity::ModelReader::Outcome::Read:
                    return model;
                case entity::ModelReader::Outcome::Failed:
                    throw entity::ConversionFailure(reason);
                case entity::ModelReader::Outcome::NotJson:
                    // Whatever was read goes: not JSON reads as no object at all.
                    model = mClazz->construct();
                    model->setDataFromValue(nullptr);
                    return model;
            }
        }
        // The value tree lives until the models are read, then goes in one step.
        entity::jsondoc::Document document;
        const entity::JsonValue* value = parseJson(*bytes, document);
        // Bytes that are not JSON read as no object at all: the model keeps its defaults.
        model->setDataFromValue(value);
        return model;
    });
}

std::optional<entity::AnyModelList> EntityHandler::convertFromJson(BytesView bytes,
                                                                   const entity::ModelClass& clazz) const {
    if (!bytes) {
        return std::nullopt;
    }
    return guarded([&]() -> std::optional<entity::AnyModelList> {
        entity::jsondoc::Document document;
        const entity::JsonValue* value = parseJson(*bytes, document);
        if (!mClazz->isList()) {
            return std::nullopt;
        }
        entity::ModelBudget budget(kMaxModelsPerMessage);
        entity::AnyModelList list;
        CommonAPIModel::setDataFromJSON(list, value, clazz);
        return list;
    });
}

EntityHandler::Bytes EntityHandler::convertToJson(const Model& model) const {
    try {
        Json object = Json::object();
        model.setDataToDic(object);
        return object.dump(2);
    } catch (...) {
        // A text that is not UTF-8, for one: the request cannot be written.
        return std::nullopt;
    }
}

std::shared_ptr<Model> EntityHandler::convertFromXml(BytesView bytes) const {
    if (!bytes) {
        return nullptr;
    }
    return guarded([&]() -> std::shared_ptr<Model> {
        auto model = mClazz->construct();
        if (!model) {
            return nullptr;
        }
        // Without a mapper the model keeps its defaults.
        auto helper = mXmlHelperClazz ? mXmlHelperClazz->construct() : nullptr;
        entity::ModelBudget budget(kMaxModelsPerMessage);
        entity::ModelBudget::take(1);
        return entity::xmldoc::read(*bytes, helper.get(), model.get()) ? model : nullptr;
    });
}

EntityHandler::Bytes EntityHandler::convertToXml(const Model& model) const {
    try {
        auto helper = mXmlHelperClazz ? mXmlHelperClazz->construct() : nullptr;
        return entity::xmldoc::write(helper.get(), model);
    } catch (...) {
        return std::nullopt;
    }
}
