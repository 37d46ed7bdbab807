#pragma once

// The organisation chart and buddy models.

#include <cstdint>

#include "entity/Fields.h"

namespace entity {

// A member's sort number as read: 0 means "unsorted", and such members sort last (9999).
int32_t sortNumberOrLast(int32_t yNo);

}  // namespace entity

// Asks for a department's content, an employee search or a buddy tree.
class RP_DptList_S : public entity::ModelBase<RP_DptList_S> {
  public:
    ENTITY_MODEL(RP_DptList_S)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(int32_t, parent, setParent)
    ENTITY_FIELD(int32_t, child, setChild)
    ENTITY_FIELD(int32_t, schTY, setSchTY)
    ENTITY_FIELD(entity::Text, sch, setSch)

  public:
    static const entity::FieldTable<RP_DptList_S>& fields();
};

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
    void didReadFields();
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

// Asks for short member records by user id.
class RP_TinyUserInfoList_S : public entity::ModelBase<RP_TinyUserInfoList_S> {
  public:
    ENTITY_MODEL(RP_TinyUserInfoList_S)
    ENTITY_FIELD(entity::OptionalValueList, userIds, setUserIds)

  public:
    static const entity::FieldTable<RP_TinyUserInfoList_S>& fields();
};

// A short member record.
class RP_TinyUserInfoItem_R : public entity::ModelBase<RP_TinyUserInfoItem_R> {
  public:
    ENTITY_MODEL(RP_TinyUserInfoItem_R)
    ENTITY_FIELD(entity::Text, userId, setUserId)
    ENTITY_FIELD(entity::Text, userName, setUserName)
    ENTITY_FIELD(entity::Text, alias, setAlias)
    ENTITY_FIELD(entity::Text, teamName, setTeamName)
    ENTITY_FIELD(entity::Text, position, setPosition)
    ENTITY_FIELD(int32_t, yNo, setYNo)
    ENTITY_FIELD(entity::Text, telephone1, setTelephone1)
    ENTITY_FIELD(entity::Text, picture, setPicture)
    ENTITY_FIELD(entity::Text, userType, setUserType)
    ENTITY_FIELD(int32_t, status, setStatus)
    ENTITY_FIELD(int32_t, phoneStatus, setPhoneStatus)
    ENTITY_FIELD(entity::Text, personalNotiInfo, setPersonalNotiInfo)
    ENTITY_FIELD(entity::Text, userInfoUrl, setUserInfoUrl)
    ENTITY_FIELD(bool, isTO, setIsTO)  // local

  public:
    static const entity::FieldTable<RP_TinyUserInfoItem_R>& fields();
    // Same sort-number rule as RP_DptUser_R.
    void didReadFields();
};

// The short member records asked for.
class RP_TinyUserInfoList_R : public entity::ModelBase<RP_TinyUserInfoList_R> {
  public:
    ENTITY_MODEL(RP_TinyUserInfoList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_TinyUserInfoItem_R>, users, setUsers)

  public:
    static const entity::FieldTable<RP_TinyUserInfoList_R>& fields();
};

// Creates a buddy or address-book group.
class RP_GroupAdd_S : public entity::ModelBase<RP_GroupAdd_S> {
  public:
    ENTITY_MODEL(RP_GroupAdd_S)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, gNM, setGNM)
    ENTITY_FIELD(int32_t, pID, setPID)

  public:
    static const entity::FieldTable<RP_GroupAdd_S>& fields();
};

// Renames a group.
class RP_GroupModify_S : public entity::ModelBase<RP_GroupModify_S> {
  public:
    ENTITY_MODEL(RP_GroupModify_S)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(entity::Text, gNM, setGNM)

  public:
    static const entity::FieldTable<RP_GroupModify_S>& fields();
};

// The group as the server stored it after a create or rename.
class RP_GroupAddModify_R : public entity::ModelBase<RP_GroupAddModify_R> {
  public:
    ENTITY_MODEL(RP_GroupAddModify_R)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(entity::Text, gNM, setGNM)
    ENTITY_FIELD(int32_t, pID, setPID)
    ENTITY_FIELD(int32_t, aTY, setATY)
    ENTITY_FIELD(int32_t, seq, setSeq)

  public:
    static const entity::FieldTable<RP_GroupAddModify_R>& fields();
};

// Deletes groups; gID holds the ids joined by ",".
class RP_GroupDelete_S : public entity::ModelBase<RP_GroupDelete_S> {
  public:
    ENTITY_MODEL(RP_GroupDelete_S)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, gID, setGID)

  public:
    static const entity::FieldTable<RP_GroupDelete_S>& fields();
};

class RP_GroupDelete_R : public entity::ModelBase<RP_GroupDelete_R> {
  public:
    ENTITY_MODEL(RP_GroupDelete_R)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, gID, setGID)
    ENTITY_FIELD(int32_t, aTY, setATY)

  public:
    static const entity::FieldTable<RP_GroupDelete_R>& fields();
};

// Adds groups (ids joined by ",") to a buddy group.
class RP_GroupJoin_S : public entity::ModelBase<RP_GroupJoin_S> {
  public:
    ENTITY_MODEL(RP_GroupJoin_S)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, groups, setGroups)

  public:
    static const entity::FieldTable<RP_GroupJoin_S>& fields();
};

// Adds members (ids joined by ",") to a buddy group.
class RP_UserJoin_S : public entity::ModelBase<RP_UserJoin_S> {
  public:
    ENTITY_MODEL(RP_UserJoin_S)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(int32_t, gID, setGID)

  public:
    static const entity::FieldTable<RP_UserJoin_S>& fields();
};

// An entry of the private address book; also what the server answers with.
class RP_UserAddModify_S : public entity::ModelBase<RP_UserAddModify_S> {
  public:
    ENTITY_MODEL(RP_UserAddModify_S)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::Text, uNM, setUNM)
    ENTITY_FIELD(int32_t, gID, setGID)
    ENTITY_FIELD(entity::OptionalNumber, pgID, setPgID)
    ENTITY_FIELD(entity::Text, gNM, setGNM)
    ENTITY_FIELD(entity::Text, cNM, setCNM)
    ENTITY_FIELD(entity::Text, dept, setDept)
    ENTITY_FIELD(entity::Text, poz, setPoz)
    ENTITY_FIELD(entity::Text, biz, setBiz)
    ENTITY_FIELD(entity::Text, tel1, setTel1)
    ENTITY_FIELD(entity::Text, tel2, setTel2)
    ENTITY_FIELD(entity::Text, mob1, setMob1)
    ENTITY_FIELD(entity::Text, eml1, setEml1)
    ENTITY_FIELD(entity::Text, eml2, setEml2)
    ENTITY_FIELD(entity::Text, fax1, setFax1)
    ENTITY_FIELD(entity::Text, memo, setMemo)
    ENTITY_FIELD(entity::Text, pic, setPic)
    ENTITY_FIELD(entity::OptionalNumber, uTY, setUTY)

  public:
    static const entity::FieldTable<RP_UserAddModify_S>& fields();
};

// Deletes address-book entries (ids joined by ",").
class RP_UserDelete_S : public entity::ModelBase<RP_UserDelete_S> {
  public:
    ENTITY_MODEL(RP_UserDelete_S)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, uID, setUID)

  public:
    static const entity::FieldTable<RP_UserDelete_S>& fields();
};

// The deleted entries: uID travels under "ID".
class RP_UserDelete_R : public entity::ModelBase<RP_UserDelete_R> {
  public:
    ENTITY_MODEL(RP_UserDelete_R)
    ENTITY_FIELD(int32_t, gTY, setGTY)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(int32_t, aTY, setATY)

  public:
    static const entity::FieldTable<RP_UserDelete_R>& fields();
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

// Push: a member's presence changed.
class RP_NotifyStatusChanged_R : public entity::ModelBase<RP_NotifyStatusChanged_R> {
  public:
    ENTITY_MODEL(RP_NotifyStatusChanged_R)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(int32_t, sta, setSta)
    ENTITY_FIELD(int32_t, uTY, setUTY)

  public:
    static const entity::FieldTable<RP_NotifyStatusChanged_R>& fields();
};
