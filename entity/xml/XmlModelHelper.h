#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "entity/Fields.h"
#include "entity/Model.h"
#include "entity/Number.h"
#include "entity/xml/IXmlModelHelper.h"

// Base of the XML mappers. Knows "msg" (every level may hold it) and the value readers and writers;
// a mapper adds the element names of its own model class.
class XmlModelHelper : public IXmlModelHelper {
  public:
    static constexpr std::string_view className = "XmlModelHelper";

    void xml(xmlNode* node, Model* model) override;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;

    // The element's text: the content of its first child when that child is a text node, else none.
    static std::optional<std::string> getValueAsNSString(xmlNode* node);
    // The element's text as a decimal number (C locale); none when there is none or it is not a number
    // as a whole.
    static std::optional<entity::Number> getValueAsNSNumber(xmlNode* node);
    // That number with its fraction dropped, or 0.
    static int64_t getValueAsLongLong(xmlNode* node);
    static int32_t getValueAsInt(xmlNode* node);

    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;

    // Append an element named name to parent holding the value as its text; none appends nothing.
    // The text is taken literally ("&" and "<" are escaped when the document is written).
    static void addSubNode(xmlNode* parent, std::string_view name, const std::optional<std::string>& value);
    static void addSubNode(xmlNode* parent, std::string_view name,
                           const std::optional<entity::Number>& value);
    static void addSubNode(xmlNode* parent, std::string_view name, int32_t value);
    static void addSubNode(xmlNode* parent, std::string_view name, int64_t value);

  protected:
    // A new element appended as the last child of parent; nullptr when there is no parent.
    static xmlNode* appendElement(xmlNode* parent, std::string_view name);
    // Makes a new root element of the document.
    static xmlNode* newRoot(xmlDoc* doc, std::string_view name);
    // The element children of node, in document order.
    static xmlNode* firstElement(xmlNode* node);
    static xmlNode* nextElement(xmlNode* node);

    // Reads every element child of listNode, whatever its name, as one Item appended to list
    // (a new list when it holds none).
    template <class Item, class ItemHelper>
    static void readList(xmlNode* listNode, entity::OptionalModelList<Item>& list) {
        if (!list) {
            list.emplace();
        }
        size_t count = 0;
        for (xmlNode* child = firstElement(listNode); child; child = nextElement(child)) {
            ++count;
        }
        entity::ModelBudget::take(count);
        for (xmlNode* child = firstElement(listNode); child; child = nextElement(child)) {
            auto item = std::make_shared<Item>();
            ItemHelper().xml(child, item.get());
            list->push_back(std::move(item));
        }
    }

    // Writes the list as an element named name holding one "item" element per entry; none writes nothing.
    template <class Item, class ItemHelper>
    static void writeList(xmlNode* parent, std::string_view name,
                          const entity::OptionalModelList<Item>& list) {
        if (!list) {
            return;
        }
        xmlNode* listNode = appendElement(parent, name);
        for (const auto& item : *list) {
            xmlNode* itemNode = appendElement(listNode, "item");
            if (item) {
                ItemHelper().xml(itemNode, static_cast<const Model&>(*item));
            }
        }
    }
};
