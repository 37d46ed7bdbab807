/*
 * Declares the model classes for sign-in and for the user's own account, all built the same way.
 * ModelBase takes the class itself as its first argument, and ENTITY_MODEL and ENTITY_FIELD
 * declare the members with their setters. A static fields(), defined in SessionModels.cpp, lists
 * those members with their text names. RP_Login_R ties the smaller classes together: it holds
 * RP_Login_Authority_R and RP_Login_UserConfig_R through std::shared_ptr, and the link, word-link
 * and additional-position classes through OptionalModelList. Only RP_Login_R passes a second
 * argument to ModelBase, the TracedLoginBase declared here.
 */
#pragma once

// The sign-in exchange, the session record it delivers, and the requests that change the signed-in
// user's own account. Passwords and key texts are carried exactly as given and never logged.

#include <cstdint>

#include "entity/Fields.h"

// One permission flag per feature.
class RP_Login_Authority_R : public entity::ModelBase<RP_Login_Authority_R> {
  public:
    // The 23 permission members are all int32_t, and fields() lists them in this same order.
    ENTITY_MODEL(RP_Login_Authority_R)
    ENTITY_FIELD(int32_t, secretary, setSecretary)
    ENTITY_FIELD(int32_t, voiceBrodcast, setVoiceBrodcast)
    ENTITY_FIELD(int32_t, audit, setAudit)
    ENTITY_FIELD(int32_t, vms, setVms)
    ENTITY_FIELD(int32_t, ars, setArs)
    ENTITY_FIELD(int32_t, sms, setSms)
    ENTITY_FIELD(int32_t, voiceRecord, setVoiceRecord)
    ENTITY_FIELD(int32_t, nameCard, setNameCard)
    ENTITY_FIELD(int32_t, nightDuty, setNightDuty)
    ENTITY_FIELD(int32_t, groupManager, setGroupManager)
    ENTITY_FIELD(int32_t, counselor, setCounselor)
    ENTITY_FIELD(int32_t, fileTransfer, setFileTransfer)
    ENTITY_FIELD(int32_t, contactExpImp, setContactExpImp)
    ENTITY_FIELD(int32_t, onlyPersonalUserExport, setOnlyPersonalUserExport)
    ENTITY_FIELD(int32_t, personalUserTab, setPersonalUserTab)
    ENTITY_FIELD(int32_t, remote, setRemote)
    ENTITY_FIELD(int32_t, screenShare, setScreenShare)
    ENTITY_FIELD(int32_t, chat, setChat)
    ENTITY_FIELD(int32_t, message, setMessage)
    ENTITY_FIELD(int32_t, showUserInfo, setShowUserInfo)
    ENTITY_FIELD(int32_t, organization, setOrganization)
    ENTITY_FIELD(int32_t, telephoneMode, setTelephoneMode)
    ENTITY_FIELD(int32_t, saveAndPrint, setSaveAndPrint)

  public:
    // A member added above has no entry in this table until one is added in SessionModels.cpp.
    static const entity::FieldTable<RP_Login_Authority_R>& fields();
};

// The user's limits and modes.
class RP_Login_UserConfig_R : public entity::ModelBase<RP_Login_UserConfig_R> {
  public:
    // The limits are int32_t, chatUseableTime and prefix are text, and bannedwordList is a plain
    // value list rather than a list of models.
    ENTITY_MODEL(RP_Login_UserConfig_R)
    ENTITY_FIELD(int32_t, chatUserLimit, setChatUserLimit)
    ENTITY_FIELD(int32_t, messageUserLimit, setMessageUserLimit)
    ENTITY_FIELD(int32_t, noticeUserLimit, setNoticeUserLimit)
    ENTITY_FIELD(int32_t, smsMode, setSmsMode)
    ENTITY_FIELD(entity::Text, chatUseableTime, setChatUseableTime)
    ENTITY_FIELD(int32_t, mobileNumDisplay, setMobileNumDisplay)
    ENTITY_FIELD(entity::Text, prefix, setPrefix)
    ENTITY_FIELD(entity::OptionalValueList, bannedwordList, setBannedwordList)

  public:
    static const entity::FieldTable<RP_Login_UserConfig_R>& fields();
};

// One link offered to the user.
class RP_Login_Link_R : public entity::ModelBase<RP_Login_Link_R> {
  public:
    // Three text members and one int32_t type.
    ENTITY_MODEL(RP_Login_Link_R)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(entity::Text, url, setUrl)
    ENTITY_FIELD(entity::Text, param, setParam)
    ENTITY_FIELD(int32_t, type, setType)

  public:
    static const entity::FieldTable<RP_Login_Link_R>& fields();
};

// One word that links somewhere.
class RP_Login_WordLink_R : public entity::ModelBase<RP_Login_WordLink_R> {
  public:
    ENTITY_MODEL(RP_Login_WordLink_R)
    ENTITY_FIELD(entity::Text, word, setWord)
    ENTITY_FIELD(entity::Text, link, setLink)

  public:
    static const entity::FieldTable<RP_Login_WordLink_R>& fields();
};

// One post of the user. An empty or missing master user id marks the user's own post.
class RP_Login_AdditionalPosition_R : public entity::ModelBase<RP_Login_AdditionalPosition_R> {
  public:
    // All eight members are text, the ids included, so an empty masterUserId is simply an empty
    // string here.
    ENTITY_MODEL(RP_Login_AdditionalPosition_R)
    ENTITY_FIELD(entity::Text, userId, setUserId)
    ENTITY_FIELD(entity::Text, userName, setUserName)
    ENTITY_FIELD(entity::Text, poz, setPoz)
    ENTITY_FIELD(entity::Text, deptName, setDeptName)
    ENTITY_FIELD(entity::Text, tel, setTel)
    ENTITY_FIELD(entity::Text, mail, setMail)
    ENTITY_FIELD(entity::Text, biz, setBiz)
    ENTITY_FIELD(entity::Text, masterUserId, setMasterUserId)

  public:
    static const entity::FieldTable<RP_Login_AdditionalPosition_R>& fields();
};

// The base step of the session record: the base model's own step, then one console line naming the
// operation (a fixed text; nothing of the record's content is logged).
namespace entity::detail {
// Derives from Model directly and adds no data; it only overrides the two conversion steps.
class TracedLoginBase : public Model {
  public:
    // Takes the parsed value by pointer and hands it unchanged to Model::setDataFromValue before
    // logging.
    void setDataFromValue(const JsonValue* dic) override;
    // dic is filled only by Model's step; this override writes nothing into it.
    void setDataToDic(Json& dic) const override;
};
}  // namespace entity::detail

// The sign-in answer; the communication framework keeps it as the session record.
class RP_Login_R : public entity::ModelBase<RP_Login_R, entity::detail::TracedLoginBase> {
  public:
    // Has 34 members: five int32_t ids and states, one bool, text fields, two shared_ptr models
    // and three model lists. Copying a shared_ptr member shares the nested object rather than
    // duplicating it. additionalPositions is stored under the name additionalPosition.
    ENTITY_MODEL(RP_Login_R)
    ENTITY_FIELD(int32_t, topGroupId, setTopGroupId)
    ENTITY_FIELD(entity::Text, userId, setUserId)
    ENTITY_FIELD(entity::Text, userName, setUserName)
    ENTITY_FIELD(int32_t, parentGroupId, setParentGroupId)
    ENTITY_FIELD(entity::Text, parentGroupName, setParentGroupName)
    ENTITY_FIELD(int32_t, groupId, setGroupId)
    ENTITY_FIELD(entity::Text, groupName, setGroupName)
    ENTITY_FIELD(entity::Text, fullGroupPath, setFullGroupPath)
    ENTITY_FIELD(entity::Text, companyName, setCompanyName)
    ENTITY_FIELD(entity::Text, position, setPosition)
    ENTITY_FIELD(entity::Text, areaCode, setAreaCode)
    ENTITY_FIELD(entity::Text, officeNumber, setOfficeNumber)
    ENTITY_FIELD(entity::Text, extensionNumber, setExtensionNumber)
    ENTITY_FIELD(entity::Text, mobile, setMobile)
    ENTITY_FIELD(entity::Text, email1, setEmail1)
    ENTITY_FIELD(entity::Text, biz, setBiz)
    ENTITY_FIELD(entity::Text, picturePath, setPicturePath)
    ENTITY_FIELD(int32_t, status, setStatus)
    ENTITY_FIELD(int32_t, phoneStatus, setPhoneStatus)
    ENTITY_FIELD(entity::Text, macAddress, setMacAddress)
    ENTITY_FIELD(bool, isInvestInfo, setIsInvestInfo)
    ENTITY_FIELD(entity::Text, chatMode, setChatMode)
    ENTITY_FIELD(entity::Text, aesPwFull, setAesPwFull)
    ENTITY_FIELD(entity::Text, aesPw1, setAesPw1)
    ENTITY_FIELD(entity::Text, aesPw2, setAesPw2)
    ENTITY_FIELD(entity::Text, personalNotice, setPersonalNotice)
    ENTITY_FIELD(std::shared_ptr<RP_Login_Authority_R>, authority, setAuthority)
    ENTITY_FIELD(std::shared_ptr<RP_Login_UserConfig_R>, userConfig, setUserConfig)
    ENTITY_FIELD(entity::OptionalModelList<RP_Login_Link_R>, links, setLinks)
    ENTITY_FIELD(entity::OptionalModelList<RP_Login_WordLink_R>, wordLinks, setWordLinks)
    ENTITY_FIELD(entity::Text, version, setVersion)
    ENTITY_FIELD(entity::Text, checkSum, setCheckSum)
    ENTITY_FIELD(entity::Text, updateUrl, setUpdateUrl)
    ENTITY_FIELD(entity::OptionalModelList<RP_Login_AdditionalPosition_R>, additionalPositions,
                 setAdditionalPositions)

  public:
    static const entity::FieldTable<RP_Login_R>& fields();
};

// The sign-in request.
class RP_Login_S : public entity::ModelBase<RP_Login_S> {
  public:
    // Every member is text, including ver, oVer and birthDate, so this class does no number or
    // date conversion.
    ENTITY_MODEL(RP_Login_S)
    ENTITY_FIELD(entity::Text, loginId, setLoginId)
    ENTITY_FIELD(entity::Text, pwd, setPwd)
    ENTITY_FIELD(entity::Text, ver, setVer)
    ENTITY_FIELD(entity::Text, oVer, setOVer)
    ENTITY_FIELD(entity::Text, logTp, setLogTp)
    ENTITY_FIELD(entity::Text, birthDate, setBirthDate)
    ENTITY_FIELD(entity::Text, mobilePhone, setMobilePhone)
    ENTITY_FIELD(entity::Text, mobileGuid, setMobileGuid)
    ENTITY_FIELD(entity::Text, mobileType, setMobileType)

  public:
    static const entity::FieldTable<RP_Login_S>& fields();
};

// Switches the session to another post of the user.
class RP_Login_Position_S : public entity::ModelBase<RP_Login_Position_S> {
  public:
    // Its one member has the same name, userId, as the members of the
    // RP_Login_AdditionalPosition_R entries.
    ENTITY_MODEL(RP_Login_Position_S)
    ENTITY_FIELD(entity::Text, userId, setUserId)

  public:
    static const entity::FieldTable<RP_Login_Position_S>& fields();
};

// Resumes a session.
class RP_Login_Reconnect_S : public entity::ModelBase<RP_Login_Reconnect_S> {
  public:
    // Has nine text members. It shares loginId, pwd, mobileGuid and mobileType with RP_Login_S,
    // but names the version field version instead of ver. It also adds userId, the mobile-auth
    // pair and aesPw1.
    ENTITY_MODEL(RP_Login_Reconnect_S)
    ENTITY_FIELD(entity::Text, loginId, setLoginId)
    ENTITY_FIELD(entity::Text, userId, setUserId)
    ENTITY_FIELD(entity::Text, pwd, setPwd)
    ENTITY_FIELD(entity::Text, version, setVersion)
    ENTITY_FIELD(entity::Text, mobileGuid, setMobileGuid)
    ENTITY_FIELD(entity::Text, mobileAuthType, setMobileAuthType)
    ENTITY_FIELD(entity::Text, mobileAuthHash, setMobileAuthHash)
    ENTITY_FIELD(entity::Text, mobileType, setMobileType)
    ENTITY_FIELD(entity::Text, aesPw1, setAesPw1)

  public:
    static const entity::FieldTable<RP_Login_Reconnect_S>& fields();
};

// Checks a user's credentials.
class RP_CheckLogin_S : public entity::ModelBase<RP_CheckLogin_S> {
  public:
    // Has only userId and pwd; unlike RP_Login_S, it identifies the user by userId rather than
    // loginId.
    ENTITY_MODEL(RP_CheckLogin_S)
    ENTITY_FIELD(entity::Text, userId, setUserId)
    ENTITY_FIELD(entity::Text, pwd, setPwd)

  public:
    static const entity::FieldTable<RP_CheckLogin_S>& fields();
};

// Sets the user's presence; the answer is read back into this class.
class RP_MyStatus_S : public entity::ModelBase<RP_MyStatus_S> {
  public:
    // uID is text and sta is an int32_t. Because the answer is read back into this same object,
    // the values set before sending can be replaced by the server's.
    ENTITY_MODEL(RP_MyStatus_S)
    ENTITY_FIELD(entity::Text, uID, setUID)
    ENTITY_FIELD(int32_t, sta, setSta)

  public:
    static const entity::FieldTable<RP_MyStatus_S>& fields();
};

// Changes one of the user's contact data; the answer is read back into this class.
class RP_MyInfo_S : public entity::ModelBase<RP_MyInfo_S> {
  public:
    // Besides loginId and pwd, it has six text members, mob1 through pic. The answer replaces them
    // in place as well.
    ENTITY_MODEL(RP_MyInfo_S)
    ENTITY_FIELD(entity::Text, loginId, setLoginId)
    ENTITY_FIELD(entity::Text, pwd, setPwd)
    ENTITY_FIELD(entity::Text, mob1, setMob1)
    ENTITY_FIELD(entity::Text, eml1, setEml1)
    ENTITY_FIELD(entity::Text, eml2, setEml2)
    ENTITY_FIELD(entity::Text, biz, setBiz)
    ENTITY_FIELD(entity::Text, poz, setPoz)
    ENTITY_FIELD(entity::Text, pic, setPic)

  public:
    static const entity::FieldTable<RP_MyInfo_S>& fields();
};

// Changes the user's password.
class RP_Password_S : public entity::ModelBase<RP_Password_S> {
  public:
    // prePwd and pwd are separate text members, so both travel in one request next to loginId.
    ENTITY_MODEL(RP_Password_S)
    ENTITY_FIELD(entity::Text, loginId, setLoginId)
    ENTITY_FIELD(entity::Text, prePwd, setPrePwd)
    ENTITY_FIELD(entity::Text, pwd, setPwd)

  public:
    static const entity::FieldTable<RP_Password_S>& fields();
};

// Registers the device for server push; an empty token switches push off.
class RP_SetUserMobileInfo_S : public entity::ModelBase<RP_SetUserMobileInfo_S> {
  public:
    // Both members are text, so an empty deviceToken is just an empty string in this class.
    ENTITY_MODEL(RP_SetUserMobileInfo_S)
    ENTITY_FIELD(entity::Text, deviceType, setDeviceType)
    ENTITY_FIELD(entity::Text, deviceToken, setDeviceToken)

  public:
    static const entity::FieldTable<RP_SetUserMobileInfo_S>& fields();
};

// Registers the local simple login (PIN, pattern or biometrics).
class RP_SetMobileSimpleLogin_S : public entity::ModelBase<RP_SetMobileSimpleLogin_S> {
  public:
    // mobileAuthType and mobileAuthHash match, by name and type, the pair in RP_Login_Reconnect_S.
    ENTITY_MODEL(RP_SetMobileSimpleLogin_S)
    ENTITY_FIELD(entity::Text, loginId, setLoginId)
    ENTITY_FIELD(entity::Text, mobileAuthType, setMobileAuthType)
    ENTITY_FIELD(entity::Text, mobileAuthHash, setMobileAuthHash)

  public:
    static const entity::FieldTable<RP_SetMobileSimpleLogin_S>& fields();
};

// The investment-information notice of a read message; "Y" in emerYN marks it urgent.
class RP_InvestInfo_R : public entity::ModelBase<RP_InvestInfo_R> {
  public:
    // Has five text members. emerYN and noRedistribYN keep their letter as text rather than as
    // bool, so a check for urgency compares strings.
    ENTITY_MODEL(RP_InvestInfo_R)
    ENTITY_FIELD(entity::Text, title, setTitle)
    ENTITY_FIELD(entity::Text, div, setDiv)
    ENTITY_FIELD(entity::Text, emerYN, setEmerYN)
    ENTITY_FIELD(entity::Text, noRedistribYN, setNoRedistribYN)
    ENTITY_FIELD(entity::Text, eventCode, setEventCode)

  public:
    static const entity::FieldTable<RP_InvestInfo_R>& fields();
};
