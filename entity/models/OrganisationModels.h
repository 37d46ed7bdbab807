#pragma once

// The organisation chart and buddy models.

#include <cstdint>

#include "entity/Fields.h"

// One department or group.
class RP_DptGrp_R : public entity::ModelBase<RP_DptGrp_R> {
  public:
    ENTITY_MODEL(RP_DptGrp_R)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(entity::Text, gNM, setGNM)
    ENTITY_FIELD(int32_t, pID, setPID)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(int32_t, seq, setSeq)
    ENTITY_FIELD(int32_t, cCnt, setCCnt)
    ENTITY_FIELD(int32_t, rgID, setRgID)
    ENTITY_FIELD(bool, isCheck, setIsCheck)     // local
    ENTITY_FIELD(int32_t, itemIdx, setItemIdx)  // local

  public:
    static const entity::FieldTable<RP_DptGrp_R>& fields();
};

// One member of the organisation; also the application's general record of a person.
class RP_DptUser_R : public entity::ModelBase<RP_DptUser_R> {
  public:
    ENTITY_MODEL(RP_DptUser_R)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::Text, ruID, setRuID)
    ENTITY_FIELD(entity::Text, uNM, setUNM)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(entity::Text, gNM, setGNM)
    ENTITY_FIELD(entity::Text, cNM, setCNM)
    ENTITY_FIELD(entity::Text, dept, setDept)
    ENTITY_FIELD(entity::Text, nickNM, setNickNM)
    ENTITY_FIELD(entity::Text, teamNM, setTeamNM)
    ENTITY_FIELD(entity::Text, poz, setPoz)
    ENTITY_FIELD(int32_t, yNo, setYNo)
    ENTITY_FIELD(entity::Text, biz, setBiz)
    ENTITY_FIELD(entity::Text, tel1, setTel1)
    ENTITY_FIELD(entity::Text, tel2, setTel2)
    ENTITY_FIELD(entity::Text, mob1, setMob1)
    ENTITY_FIELD(entity::Text, eml1, setEml1)
    ENTITY_FIELD(entity::Text, eml2, setEml2)
    ENTITY_FIELD(entity::Text, fax1, setFax1)
    ENTITY_FIELD(entity::Text, pic, setPic)
    ENTITY_FIELD(entity::Text, ip, setIp)
    ENTITY_FIELD(entity::Text, memo, setMemo)
    ENTITY_FIELD(int32_t, uTY, setUTY)
    ENTITY_FIELD(int32_t, telTY, setTelTY)
    ENTITY_FIELD(int32_t, sta, setSta)
    ENTITY_FIELD(int32_t, telSta, setTelSta)
    ENTITY_FIELD(int32_t, isDel, setIsDel)
    ENTITY_FIELD(int32_t, seq, setSeq)
    ENTITY_FIELD(bool, isCheck, setIsCheck)                 // local
    ENTITY_FIELD(bool, isSaved, setIsSaved)                 // local
    ENTITY_FIELD(int32_t, itemIdx, setItemIdx)              // local
    ENTITY_FIELD(int32_t, addMemberType, setAddMemberType)  // local
    ENTITY_FIELD(int32_t, msgRecvType, setMsgRecvType)      // local

  public:
    static const entity::FieldTable<RP_DptUser_R>& fields();
    // The second id when present (even empty), else the first.
    entity::Text getUserId() const { return ruID_ ? ruID_ : uID_; }
    // A sort number of 0 means "unsorted" and sorts last.
    void didReadFields(const entity::Json* dic);
};

// The content of a department, or the result of an employee search.
class RP_DptList_R : public entity::ModelBase<RP_DptList_R> {
  public:
    ENTITY_MODEL(RP_DptList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_DptGrp_R>, grps, setGrps)
    ENTITY_FIELD(entity::OptionalModelList<RP_DptUser_R>, users, setUsers)

  public:
    static const entity::FieldTable<RP_DptList_R>& fields();
};

// One changed buddy alias.
class RP_NotifyBuddyAliasItem_R : public entity::ModelBase<RP_NotifyBuddyAliasItem_R> {
  public:
    ENTITY_MODEL(RP_NotifyBuddyAliasItem_R)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::Text, alias, setAlias)

  public:
    static const entity::FieldTable<RP_NotifyBuddyAliasItem_R>& fields();
};

// Push: buddy aliases that changed.
class RP_NotifyBuddyAliasList_R : public entity::ModelBase<RP_NotifyBuddyAliasList_R> {
  public:
    ENTITY_MODEL(RP_NotifyBuddyAliasList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_NotifyBuddyAliasItem_R>, users, setUsers)

  public:
    static const entity::FieldTable<RP_NotifyBuddyAliasList_R>& fields();
};
