/*
 * Maps the attachment-limit push. checkSubNode reads dTY and msgCnt as integers and msgSize and
 * chatSize as text, and xml writes the same four after the base's "msg" under the root "fconf". A
 * model of another class gets only its "msg" handled.
 */
#include "entity/xml/RP_NotifyAttachment_H.h"

#include "entity/models/ServerSettingModels.h"

void RP_NotifyAttachment_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_NotifyAttachment_R*>(model);
    if (!m) {
        return;
    }
    if (name == "dTY") {
        m->setDTY(getValueAsInt(node));
    } else if (name == "msgSize") {
        // The sizes stay text, so their format is kept exactly as it was received.
        m->setMsgSize(getValueAsNSString(node));
    } else if (name == "msgCnt") {
        m->setMsgCnt(getValueAsInt(node));
    } else if (name == "chatSize") {
        m->setChatSize(getValueAsNSString(node));
    }
}

void RP_NotifyAttachment_H::xmlToDoc(xmlDoc* doc, const Model& model) {
    if (xmlNode* root = newRoot(doc, "fconf")) {
        xml(root, model);
    }
}

void RP_NotifyAttachment_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    const auto* m = dynamic_cast<const RP_NotifyAttachment_R*>(&model);
    if (!m) {
        return;
    }
    addSubNode(node, "dTY", m->dTY());
    addSubNode(node, "msgSize", m->msgSize());
    addSubNode(node, "msgCnt", m->msgCnt());
    addSubNode(node, "chatSize", m->chatSize());
}
