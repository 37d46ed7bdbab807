#pragma once

#include "entity/xml/XmlModelHelper.h"

// The attachment-limit push (RP_NotifyAttachment_R) as a document with root "fconf".
class RP_NotifyAttachment_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_NotifyAttachment_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};
