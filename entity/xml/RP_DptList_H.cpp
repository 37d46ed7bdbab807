/*
 * Maps the department list and its two kinds of item between XML and models. Reading runs the base
 * xml, which walks the element children and calls checkSubNode for each one; the list mapper
 * passes "grps" and "users" to readList, which reads every child element with a new RP_DptGrp_H or
 * RP_DptUser_H. Writing puts a "root" element into the document, writes "msg" through the base,
 * and then writes each list with one "item" element per entry. Each checkSubNode and xml calls the
 * base first, so "msg" is handled at every level, even for a model of another class.
 */
#include "entity/xml/RP_DptList_H.h"

#include "entity/models/OrganisationModels.h"

void RP_DptList_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_DptList_R*>(model);
    if (!m) {
        return;
    }
    // readList appends to a list that already exists, so a document with two "grps" elements gives
    // one list holding both sets, in order.
    if (name == "grps") {
        readList<RP_DptGrp_R, RP_DptGrp_H>(node, m->grps());
    } else if (name == "users") {
        readList<RP_DptUser_R, RP_DptUser_H>(node, m->users());
    }
}

void RP_DptList_H::xmlToDoc(xmlDoc* doc, const Model& model) {
    // newRoot gives nullptr for a null document or a failed node, and then nothing is written into
    // the document.
    if (xmlNode* root = newRoot(doc, "root")) {
        xml(root, model);
    }
}

void RP_DptList_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    if (const auto* m = dynamic_cast<const RP_DptList_R*>(&model)) {
        // An absent list writes nothing, but a present empty one writes an empty "grps" element,
        // which reads back as an empty list, so the two stay apart.
        writeList<RP_DptGrp_R, RP_DptGrp_H>(node, "grps", m->grps());
        writeList<RP_DptUser_R, RP_DptUser_H>(node, "users", m->users());
    }
}

void RP_DptGrp_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_DptGrp_R*>(model);
    if (!m) {
        return;
    }
    // An element that is present but holds no number still calls the setter, with 0 from
    // getValueAsInt; only a missing element leaves the field untouched.
    if (name == "gID") {
        m->setGID(getValueAsInt(node));
    } else if (name == "gNM") {
        // An empty <gNM/> has no text child, so the setter receives none, not an empty string.
        m->setGNM(getValueAsNSString(node));
    } else if (name == "pID") {
        m->setPID(getValueAsInt(node));
    } else if (name == "gTY") {
        m->setGTY(getValueAsInt(node));
    } else if (name == "seq") {
        m->setSeq(getValueAsInt(node));
    } else if (name == "cCnt") {
        m->setCCnt(getValueAsInt(node));
    } else if (name == "rgID") {
        m->setRgID(getValueAsInt(node));
    }
}

// Nothing writes a department as a document of its own.
void RP_DptGrp_H::xmlToDoc(xmlDoc*, const Model&) {}

void RP_DptGrp_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    const auto* m = dynamic_cast<const RP_DptGrp_R*>(&model);
    if (!m) {
        return;
    }
    // These are the same seven names checkSubNode reads, so a written department reads back field
    // for field.
    addSubNode(node, "gID", m->gID());
    addSubNode(node, "gNM", m->gNM());
    addSubNode(node, "pID", m->pID());
    addSubNode(node, "gTY", m->gTY());
    addSubNode(node, "seq", m->seq());
    addSubNode(node, "cCnt", m->cCnt());
    addSubNode(node, "rgID", m->rgID());
}

void RP_DptUser_H::checkSubNode(std::string_view name, xmlNode* node, Model* model) {
    XmlModelHelper::checkSubNode(name, node, model);
    auto* m = dynamic_cast<RP_DptUser_R*>(model);
    if (!m) {
        return;
    }
    using Text = void (RP_DptUser_R::*)(entity::Text);
    using Int = void (RP_DptUser_R::*)(int32_t);
    // Built once as static constexpr tables. A name must appear in only one table, because the
    // first match returns and a name in kTexts never reaches kInts.
    static constexpr std::pair<std::string_view, Text> kTexts[] = {
        {"uID", &RP_DptUser_R::setUID},       {"ruID", &RP_DptUser_R::setRuID},
        {"uNM", &RP_DptUser_R::setUNM},       {"gNM", &RP_DptUser_R::setGNM},
        {"cNM", &RP_DptUser_R::setCNM},       {"dept", &RP_DptUser_R::setDept},
        {"nickNM", &RP_DptUser_R::setNickNM}, {"teamNM", &RP_DptUser_R::setTeamNM},
        {"poz", &RP_DptUser_R::setPoz},       {"biz", &RP_DptUser_R::setBiz},
        {"tel1", &RP_DptUser_R::setTel1},     {"tel2", &RP_DptUser_R::setTel2},
        {"mob1", &RP_DptUser_R::setMob1},     {"eml1", &RP_DptUser_R::setEml1},
        {"eml2", &RP_DptUser_R::setEml2},     {"fax1", &RP_DptUser_R::setFax1},
        {"pic", &RP_DptUser_R::setPic},       {"ip", &RP_DptUser_R::setIp},
        {"memo", &RP_DptUser_R::setMemo},
    };
    static constexpr std::pair<std::string_view, Int> kInts[] = {
        {"gID", &RP_DptUser_R::setGID},       {"uTY", &RP_DptUser_R::setUTY},
        {"telTY", &RP_DptUser_R::setTelTY},   {"sta", &RP_DptUser_R::setSta},
        {"telSta", &RP_DptUser_R::setTelSta}, {"isDel", &RP_DptUser_R::setIsDel},
        {"seq", &RP_DptUser_R::setSeq},
    };
    // Checked ahead of the tables because its value passes through entity::sortNumberOrLast before
    // it reaches the setter.
    if (name == "yNo") {
        // Only a present "yNo" of 0 means "unsorted"; a member without one keeps 0.
        m->setYNo(entity::sortNumberOrLast(getValueAsInt(node)));
        return;
    }
    for (const auto& [key, setter] : kTexts) {
        if (name == key) {
            (m->*setter)(getValueAsNSString(node));
            return;
        }
    }
    // A name found in neither table is ignored, after the base has had its chance at "msg".
    for (const auto& [key, setter] : kInts) {
        if (name == key) {
            (m->*setter)(getValueAsInt(node));
            return;
        }
    }
}

// Nothing writes a member as a document of its own.
void RP_DptUser_H::xmlToDoc(xmlDoc*, const Model&) {}

void RP_DptUser_H::xml(xmlNode* node, const Model& model) {
    XmlModelHelper::xml(node, model);
    const auto* m = dynamic_cast<const RP_DptUser_R*>(&model);
    if (!m) {
        return;
    }
    // "uNM", "dept" and "yNo" are not written.
    addSubNode(node, "uID", m->uID());
    addSubNode(node, "ruID", m->ruID());
    addSubNode(node, "gID", m->gID());
    addSubNode(node, "gNM", m->gNM());
    addSubNode(node, "cNM", m->cNM());
    addSubNode(node, "nickNM", m->nickNM());
    addSubNode(node, "teamNM", m->teamNM());
    addSubNode(node, "poz", m->poz());
    addSubNode(node, "biz", m->biz());
    addSubNode(node, "tel1", m->tel1());
    addSubNode(node, "tel2", m->tel2());
    addSubNode(node, "mob1", m->mob1());
    addSubNode(node, "eml1", m->eml1());
    addSubNode(node, "eml2", m->eml2());
    addSubNode(node, "fax1", m->fax1());
    addSubNode(node, "pic", m->pic());
    addSubNode(node, "ip", m->ip());
    addSubNode(node, "memo", m->memo());
    addSubNode(node, "uTY", m->uTY());
    addSubNode(node, "telTY", m->telTY());
    addSubNode(node, "sta", m->sta());
    addSubNode(node, "telSta", m->telSta());
    addSubNode(node, "isDel", m->isDel());
    addSubNode(node, "seq", m->seq());
}
