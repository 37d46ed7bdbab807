#pragma once

#include "entity/xml/XmlModelHelper.h"

// The department list (RP_DptList_R): root "root", list elements "grps" and "users".
class RP_DptList_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_DptList_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};

// One department (RP_DptGrp_R): an item of "grps", or a whole document when read by the handler.
class RP_DptGrp_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_DptGrp_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};

// One member (RP_DptUser_R): an item of "users", or a whole document when read by the handler.
class RP_DptUser_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_DptUser_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};
