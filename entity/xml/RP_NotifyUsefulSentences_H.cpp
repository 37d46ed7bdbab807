/*
 * Maps the useful-sentence push and its items. The list mapper hands the "uSentence" element to
 * readList, which reads each child element, whatever its name, with RP_NotifyUsefulSentence_H. On
 * writing, the entries go back under "uSentence" as "item" elements inside the root "root". The
 * item mapper reads hKey and kWord as text and aTY and dTY as integers.
 */
#include "entity/xml/RP_NotifyUsefulSentences_H.h"

#include "entity/models/ServerSettingModels.h"

void RP_NotifyUsefulSentences_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_NotifyUsefulSentences_R*>(model);
    // Names other than "uSentence" and models of other classes get only the base's "msg" handling.
    if (m && name == "uSentence") {
        readList<RP_NotifyUsefulSentence_R, RP_NotifyUsefulSentence_H>(node, m->uSentences());
    }
}

void RP_NotifyUsefulSentences_H::xmlToDoc(xmlDoc* doc, const Model& model) {
    if (xmlNode* root = newRoot(doc, "root")) {
        xml(root, model);
    }
}

void RP_NotifyUsefulSentences_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    if (const auto* m = dynamic_cast<const RP_NotifyUsefulSentences_R*>(&model)) {
        // An absent list writes no "uSentence" element at all, while an empty one writes an empty
        // element.
        writeList<RP_NotifyUsefulSentence_R, RP_NotifyUsefulSentence_H>(node, "uSentence", m->uSentences());
    }
}

void RP_NotifyUsefulSentence_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_NotifyUsefulSentence_R*>(model);
    if (!m) {
        return;
    }
    if (name == "hKey") {
        m->setHKey(getValueAsNSString(node));
    } else if (name == "kWord") {
        m->setKWord(getValueAsNSString(node));
    } else if (name == "aTY") {
        // A present element with no numeric text gives 0, not none.
        m->setATY(getValueAsInt(node));
    } else if (name == "dTY") {
        m->setDTY(getValueAsInt(node));
    }
}

// An item is never a document of its own.
void RP_NotifyUsefulSentence_H::xmlToDoc(xmlDoc*, const Model&) {}

void RP_NotifyUsefulSentence_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    const auto* m = dynamic_cast<const RP_NotifyUsefulSentence_R*>(&model);
    if (!m) {
        return;
    }
    addSubNode(node, "hKey", m->hKey());
    addSubNode(node, "kWord", m->kWord());
    addSubNode(node, "aTY", m->aTY());
    addSubNode(node, "dTY", m->dTY());
}
