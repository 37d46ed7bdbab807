/*
 * Declares the two mappers of the useful-sentence push. Each overrides all three hooks and uses a
 * using declaration to bring back the base's reading xml overload, which overriding the writing
 * xml would otherwise hide.
 */
#pragma once

#include "entity/xml/XmlModelHelper.h"

// The useful-sentence push (RP_NotifyUsefulSentences_R): root "root", list element "uSentence".
class RP_NotifyUsefulSentences_H : public XmlModelHelper {
  public:
    // XmlHelperClass::of reads this constant as the mapper's name.
    static constexpr std::string_view className = "RP_NotifyUsefulSentences_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};

// One item of "uSentence" (RP_NotifyUsefulSentence_R).
class RP_NotifyUsefulSentence_H : public XmlModelHelper {
  public:
    static constexpr std::string_view className = "RP_NotifyUsefulSentence_H";

    using XmlModelHelper::xml;
    void checkSubNode(std::string_view name, xmlNode* node, Model* model) override;
    void xmlToDoc(xmlDoc* doc, const Model& model) override;
    void xml(xmlNode* node, const Model& model) override;
};
