/*
 * Maps the buddy-alias push. The list mapper reads each child of "users" through readList with
 * RP_NotifyBuddyAliasItem_H, and writes the items back as "item" elements under the root "root".
 * The item mapper treats uID and alias as text, and both mappers run the base first so that "msg"
 * is handled at each level.
 */
#include "entity/xml/RP_NotifyBuddyAlias_H.h"

#include "entity/models/OrganisationModels.h"

void RP_NotifyBuddyAliasList_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_NotifyBuddyAliasList_R*>(model);
    // One test covers both cases: a model of another class, and any name other than "users", gets
    // only the base's "msg" handling. A second "users" element appends to the same list.
    if (m && name == "users") {
        readList<RP_NotifyBuddyAliasItem_R, RP_NotifyBuddyAliasItem_H>(node, m->users());
    }
}

void RP_NotifyBuddyAliasList_H::xmlToDoc(xmlDoc* doc, const Model& model) {
    if (xmlNode* root = newRoot(doc, "root")) {
        xml(root, model);
    }
}

void RP_NotifyBuddyAliasList_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    if (const auto* m = dynamic_cast<const RP_NotifyBuddyAliasList_R*>(&model)) {
        writeList<RP_NotifyBuddyAliasItem_R, RP_NotifyBuddyAliasItem_H>(node, "users", m->users());
    }
}

void RP_NotifyBuddyAliasItem_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_NotifyBuddyAliasItem_R*>(model);
    if (!m) {
        return;
    }
    if (name == "uID") {
        m->setUID(getValueAsNSString(node));
    } else if (name == "alias") {
        m->setAlias(getValueAsNSString(node));
    }
}

// An item is never a document of its own.
void RP_NotifyBuddyAliasItem_H::xmlToDoc(xmlDoc*, const Model&) {}

void RP_NotifyBuddyAliasItem_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    if (const auto* m = dynamic_cast<const RP_NotifyBuddyAliasItem_R*>(&model)) {
        // An empty alias is written as an empty element, and an empty element reads back as none.
        addSubNode(node, "uID", m->uID());
        addSubNode(node, "alias", m->alias());
    }
}
