// Feeds arbitrary bytes to the converters of the messages that may arrive as JSON or XML, and writes
// back whatever they read. Besides crashes and sanitizer reports, it checks that what was read can be
// written, and that writing is stable: reading the written form and writing again gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Once written and read back, a model's form is a fixed point: reading it and writing again gives the
// same bytes. (The first write may differ from the second: reading applies rules such as yNo's.)
template <class Write, class Read>
void checkStable(const std::optional<std::string>& first, Write write, Read read) {
    check(first.has_value());
    auto model = read(*first);
    check(model != nullptr);
    auto second = write(*model);
    check(second.has_value());
    auto again = read(*second);
    check(again != nullptr);
    check(write(*again) == second);
}

void writeBack(const EntityHandler& handler, const Model& model, bool xmlOrigin) {
    auto toJson = [&](const Model& m) { return handler.convertToJson(m); };
    auto fromJson = [&](std::string_view b) { return handler.convertFromJson(b); };
    checkStable(toJson(model), toJson, fromJson);

    auto toXml = [&](const Model& m) { return handler.convertToXml(m); };
    auto fromXml = [&](std::string_view b) { return handler.convertFromXml(b); };
    auto xml = toXml(model);
    check(xml.has_value());
    // A member or a department alone is written as the declaration alone, which reads as nothing.
    std::string_view name = handler.clazz().name();
    bool writesDocument = name != "RP_DptUser_R" && name != "RP_DptGrp_R";
    if (xmlOrigin && writesDocument) {
        // A model read from XML holds only what XML can carry, so its XML form is stable too.
        checkStable(xml, toXml, fromXml);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const EntityHandler handlers[] = {
        EntityHandler::forClass<RP_DptList_R>(),
        EntityHandler::forClass<RP_DptUser_R>(),
        EntityHandler::forClass<RP_NotifyAttachment_R>(),
        EntityHandler::forClass<RP_NotifyUsefulSentences_R>(),
    };
    static const EntityHandler listHandler(entity::ModelClass::list());

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool xml = EntityHandler::isXMLData(bytes);
    for (const auto& handler : handlers) {
        if (auto model = handler.convertFromData(bytes)) {
            writeBack(handler, *model, xml);
        }
    }

    auto result = listHandler.convertFromData(bytes, entity::ModelClass::of<RP_DptUser_R>());
    if (auto* list = std::get_if<entity::AnyModelList>(&result)) {
        static const EntityHandler userHandler = EntityHandler::forClass<RP_DptUser_R>();
        for (const auto& user : *list) {
            check(user != nullptr);
            writeBack(userHandler, *user, false);
        }
    }
    return 0;
}
