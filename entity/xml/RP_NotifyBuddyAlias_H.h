#pragma once

#include "entity/xml/XmlModelHelper.h"

// The buddy-alias push (RP_NotifyBuddyAliasList_R): root "root", list element "users". No handler
// chooses it; it is here for whoever reads or writes that push as XML.
class RP_NotifyBuddyAliasList_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_NotifyBuddyAliasList_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};

// One item of "users" (RP_NotifyBuddyAliasItem_R).
class RP_NotifyBuddyAliasItem_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_NotifyBuddyAliasItem_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};
