/*
 * Implements the shared reading and writing steps of the mappers on libxml2's tree API. Reading:
 * xml walks a node's element children and passes each name to the virtual checkSubNode, whose base
 * form handles only "msg". The value readers chain from text to whole-decimal number to integer,
 * and each one falls back to none or 0. Writing: xml writes "msg" according to its JSON kind, and
 * every addSubNode overload ends in the text form, which builds its element through appendElement.
 */
#include "entity/xml/XmlModelHelper.h"

#include <libxml/tree.h>

#include <climits>

#include "entity/Conversions.h"

namespace {

// A string_view need not end in a null character, so the name is copied into storage. The pointer
// returned is valid only while storage lives and stays unchanged.
const xmlChar* xmlText(std::string_view text, std::string& storage) {
    storage.assign(text);
    return reinterpret_cast<const xmlChar*>(storage.c_str());
}

}  // namespace

void XmlModelHelper::xml(xmlNode* node, Model* model) {
    if (!node || !model) {
        return;
    }
    for (xmlNode* child = firstElement(node); child; child = nextElement(child)) {
        // An element with no name is passed on as "", which matches no mapper's key.
        std::string_view name = child->name ? reinterpret_cast<const char*>(child->name) : "";
        checkSubNode(name, child, model);
    }
}

void XmlModelHelper::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    if (name == "msg") {
        auto text = getValueAsNSString(node);
        // An empty <msg/> has no text child, so msg is set to none rather than to an empty string.
        model->setMsg(text ? std::optional<entity::Json>(std::move(*text)) : std::nullopt);
    }
}

std::optional<std::string> XmlModelHelper::getValueAsNSString(xmlNode* node) {
    xmlNode* child = node ? node->children : nullptr;
    // Only the first child is looked at: in <a><!--x-->5</a> it is a comment, so the result is
    // none, and a CDATA section is not of type XML_TEXT_NODE either.
    if (!child || child->type != XML_TEXT_NODE) {
        return std::nullopt;
    }
    return std::string(child->content ? reinterpret_cast<const char*>(child->content) : "");
}

std::optional<entity::Number> XmlModelHelper::getValueAsNSNumber(xmlNode* node) {
    auto text = getValueAsNSString(node);
    if (!text) {
        return std::nullopt;
    }
    auto number = entity::conversions::wholeDecimal(*text);
    if (!number) {
        return std::nullopt;
    }
    return entity::Number(std::move(*number));
}

int64_t XmlModelHelper::getValueAsLongLong(xmlNode* node) {
    auto number = getValueAsNSNumber(node);
    // None, from a missing or non-numeric text, becomes 0, so the caller cannot tell it from a
    // real 0.
    return number ? number->longLongValue() : 0;
}

int32_t XmlModelHelper::getValueAsInt(xmlNode* node) {
    auto number = getValueAsNSNumber(node);
    return number ? number->intValue() : 0;
}

void XmlModelHelper::xmlToDoc(xmlDoc*, const Model&) {}

void XmlModelHelper::xml(xmlNode* node, const Model& model) {
    const auto& msg = model.msg();
    // When the model holds no msg, no element is written.
    if (!msg) {
        return;
    }
    // "msg" holds the value as it arrived: a text as it is, a number as its decimal text, a held null
    // as an empty element, anything else as its JSON text.
    if (msg->is_string()) {
        addSubNode(node, "msg", msg->get<std::string>());
    } else if (msg->is_number() || msg->is_boolean()) {
        addSubNode(node, "msg", entity::conversions::decimalText(*msg));
    } else if (msg->is_null()) {
        // An empty element reads back as none, so a held null becomes no msg after a round trip.
        appendElement(node, "msg");
    } else {
        // nlohmann::json's dump with indent -1 gives compact text; with ensure_ascii off and the
        // replace handler, invalid UTF-8 turns into U+FFFD instead of throwing.
        addSubNode(node, "msg", msg->dump(-1, ' ', false, entity::Json::error_handler_t::replace));
    }
}

void XmlModelHelper::addSubNode(xmlNode* parent, std::string_view name,
                                const std::optional<std::string>& value) {
    // None writes nothing, but an empty string still appends an empty element, which reads back as
    // none.
    if (!value) {
        return;
    }
    xmlNode* element = appendElement(parent, name);
    // libxml2 counts in int: a text beyond that is left out rather than cut.
    if (element && !value->empty() && value->size() <= static_cast<size_t>(INT_MAX)) {
        // Added as a literal text node: no entity references are read in it.
        xmlNodeAddContentLen(element, reinterpret_cast<const xmlChar*>(value->data()),
                             static_cast<int>(value->size()));
    }
}

void XmlModelHelper::addSubNode(xmlNode* parent, std::string_view name,
                                const std::optional<entity::Number>& value) {
    if (!value) {
        return;
    }
    addSubNode(parent, name, std::optional<std::string>(value->stringValue()));
}

void XmlModelHelper::addSubNode(xmlNode* parent, std::string_view name, int32_t value) {
    // A value such as -5 becomes the text "-5", so the element is always written, even for 0.
    addSubNode(parent, name, std::optional<std::string>(std::to_string(value)));
}

void XmlModelHelper::addSubNode(xmlNode* parent, std::string_view name, int64_t value) {
    addSubNode(parent, name, std::optional<std::string>(std::to_string(value)));
}

xmlNode* XmlModelHelper::appendElement(xmlNode* parent, std::string_view name) {
    if (!parent) {
        return nullptr;
    }
    std::string storage;
    xmlNode* element = xmlNewNode(nullptr, xmlText(name, storage));
    if (!element) {
        return nullptr;
    }
    // If the child cannot be attached, the new node is freed here, because nothing else refers to
    // it.
    if (!xmlAddChild(parent, element)) {
        xmlFreeNode(element);
        return nullptr;
    }
    return element;
}

xmlNode* XmlModelHelper::newRoot(xmlDoc* doc, std::string_view name) {
    if (!doc) {
        return nullptr;
    }
    std::string storage;
    xmlNode* root = xmlNewNode(nullptr, xmlText(name, storage));
    if (root) {
        // Setting the root makes the new element the document's top node, and writing then fills
        // it in.
        xmlDocSetRootElement(doc, root);
    }
    return root;
}

xmlNode* XmlModelHelper::firstElement(xmlNode* node) {
    xmlNode* child = node ? node->children : nullptr;
    // Skips text, whitespace and comment nodes, so that only elements are seen.
    while (child && child->type != XML_ELEMENT_NODE) {
        child = child->next;
    }
    return child;
}

xmlNode* XmlModelHelper::nextElement(xmlNode* node) {
    xmlNode* next = node ? node->next : nullptr;
    while (next && next->type != XML_ELEMENT_NODE) {
        next = next->next;
    }
    return next;
}
