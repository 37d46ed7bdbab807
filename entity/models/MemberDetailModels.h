#pragma once

// A member's full profile, the private memo about a member, and the user's own personal notice.

#include <cstdint>
#include <memory>

#include "entity/Fields.h"

// Asks for a member's profile.
class RP_UserDetail_S : public entity::ModelBase<RP_UserDetail_S> {
  public:
    ENTITY_MODEL(RP_UserDetail_S)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(int32_t, uTY, setUTY)

  public:
    static const entity::FieldTable<RP_UserDetail_S>& fields();
};

// The private memo about a member. Its JSON text is also what RP_SetUserMemo_S sends as memo.
class RP_UserDetail_Memo_R : public entity::ModelBase<RP_UserDetail_Memo_R> {
  public:
    ENTITY_MODEL(RP_UserDetail_Memo_R)
    ENTITY_FIELD(entity::Text, postItId, setPostItId)
    ENTITY_FIELD(entity::Text, memo, setMemo)

  public:
    static const entity::FieldTable<RP_UserDetail_Memo_R>& fields();
};

// A member's profile. After reading, memo always holds a memo model.
class RP_UserDetail_R : public entity::ModelBase<RP_UserDetail_R> {
  public:
    ENTITY_MODEL(RP_UserDetail_R)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::Text, uNM, setUNM)
    ENTITY_FIELD(entity::Text, cNM, setCNM)
    ENTITY_FIELD(entity::Text, dept, setDept)
    ENTITY_FIELD(entity::Text, gNM, setGNM)
    ENTITY_FIELD(entity::Text, nickNM, setNickNM)
    ENTITY_FIELD(entity::Text, teamNM, setTeamNM)
    ENTITY_FIELD(entity::Text, poz, setPoz)
    ENTITY_FIELD(entity::Text, biz, setBiz)
    ENTITY_FIELD(entity::Text, tel1, setTel1)
    ENTITY_FIELD(entity::Text, tel2, setTel2)
    ENTITY_FIELD(entity::Text, mob1, setMob1)
    ENTITY_FIELD(entity::Text, eml1, setEml1)
    ENTITY_FIELD(entity::Text, eml2, setEml2)
    ENTITY_FIELD(entity::Text, fax1, setFax1)
    ENTITY_FIELD(entity::Text, pic, setPic)
    ENTITY_FIELD(entity::Text, ip, setIp)
    ENTITY_FIELD(std::shared_ptr<RP_UserDetail_Memo_R>, memo, setMemo)
    ENTITY_FIELD(int32_t, uTY, setUTY)
    ENTITY_FIELD(int32_t, telTY, setTelTY)
    ENTITY_FIELD(int32_t, sta, setSta)
    ENTITY_FIELD(int32_t, telSta, setTelSta)
    ENTITY_FIELD(int32_t, isDel, setIsDel)
    ENTITY_FIELD(entity::Text, infoUrl, setInfoUrl)
    ENTITY_FIELD(entity::Text, personalNotiInfo, setPersonalNotiInfo)

  public:
    static const entity::FieldTable<RP_UserDetail_R>& fields();
};

// Stores the memo about a member; memo holds the JSON text of an RP_UserDetail_Memo_R. The answer is
// read back into this class.
class RP_SetUserMemo_S : public entity::ModelBase<RP_SetUserMemo_S> {
  public:
    ENTITY_MODEL(RP_SetUserMemo_S)
    ENTITY_FIELD(int32_t, uTY, setUTY)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::Text, memo, setMemo)

  public:
    static const entity::FieldTable<RP_SetUserMemo_S>& fields();
};

// Sets the user's personal notice; the answer is read back into this class.
class RP_PersonalNoti_S : public entity::ModelBase<RP_PersonalNoti_S> {
  public:
    ENTITY_MODEL(RP_PersonalNoti_S)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(entity::Text, noti, setNoti)

  public:
    static const entity::FieldTable<RP_PersonalNoti_S>& fields();
};
