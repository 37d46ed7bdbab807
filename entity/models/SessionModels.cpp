/*
 * Defines the field tables for the sign-in, session and account-change models, and the two
 * overridden steps of the traced base that the session record uses. Each fields() builds a static
 * table once, pairing member pointers with the text names they are stored under. RP_Login_R's
 * table holds members that are themselves models or lists of models: authority, userConfig, links,
 * wordLinks and additionalPosition. The tables of those nested models are defined earlier in this
 * file. The traced base runs Model's own step and then writes a fixed log line.
 */
#include "entity/models/SessionModels.h"

#include "entity/Log.h"

using entity::field;

// Renaming a header member breaks compilation here until its pointer is updated. The quoted text
// is separate: it stays the external name and changes only when it is edited here. The 23 entries
// list every permission member, in the header's order.
const entity::FieldTable<RP_Login_Authority_R>& RP_Login_Authority_R::fields() {
    using M = RP_Login_Authority_R;
    static const entity::FieldTable<M> table{
        field<&M::secretary_>("secretary"),
        field<&M::voiceBrodcast_>("voiceBrodcast"),
        field<&M::audit_>("audit"),
        field<&M::vms_>("vms"),
        field<&M::ars_>("ars"),
        field<&M::sms_>("sms"),
        field<&M::voiceRecord_>("voiceRecord"),
        field<&M::nameCard_>("nameCard"),
        field<&M::nightDuty_>("nightDuty"),
        field<&M::groupManager_>("groupManager"),
        field<&M::counselor_>("counselor"),
        field<&M::fileTransfer_>("fileTransfer"),
        field<&M::contactExpImp_>("contactExpImp"),
        field<&M::onlyPersonalUserExport_>("onlyPersonalUserExport"),
        field<&M::personalUserTab_>("personalUserTab"),
        field<&M::remote_>("remote"),
        field<&M::screenShare_>("screenShare"),
        field<&M::chat_>("chat"),
        field<&M::message_>("message"),
        field<&M::showUserInfo_>("showUserInfo"),
        field<&M::organization_>("organization"),
        field<&M::telephoneMode_>("telephoneMode"),
        field<&M::saveAndPrint_>("saveAndPrint"),
    };
    return table;
}

// Unlike the model lists elsewhere, bannedwordList is an entity::OptionalValueList, so it has no
// element class with a fields() of its own.
const entity::FieldTable<RP_Login_UserConfig_R>& RP_Login_UserConfig_R::fields() {
    using M = RP_Login_UserConfig_R;
    static const entity::FieldTable<M> table{
        field<&M::chatUserLimit_>("chatUserLimit"),
        field<&M::messageUserLimit_>("messageUserLimit"),
        field<&M::noticeUserLimit_>("noticeUserLimit"),
        field<&M::smsMode_>("smsMode"),
        field<&M::chatUseableTime_>("chatUseableTime"),
        field<&M::mobileNumDisplay_>("mobileNumDisplay"),
        field<&M::prefix_>("prefix"),
        field<&M::bannedwordList_>("bannedwordList"),
    };
    return table;
}

// type is the only numeric member of a link; name, url and param are text.
const entity::FieldTable<RP_Login_Link_R>& RP_Login_Link_R::fields() {
    using M = RP_Login_Link_R;
    static const entity::FieldTable<M> table{
        field<&M::name_>("name"),
        field<&M::url_>("url"),
        field<&M::param_>("param"),
        field<&M::type_>("type"),
    };
    return table;
}

const entity::FieldTable<RP_Login_WordLink_R>& RP_Login_WordLink_R::fields() {
    using M = RP_Login_WordLink_R;
    static const entity::FieldTable<M> table{
        field<&M::word_>("word"),
        field<&M::link_>("link"),
    };
    return table;
}

// The entries are laid two to a line only for layout. The table order still runs left to right and
// top to bottom, from userId to masterUserId.
const entity::FieldTable<RP_Login_AdditionalPosition_R>& RP_Login_AdditionalPosition_R::fields() {
    using M = RP_Login_AdditionalPosition_R;
    static const entity::FieldTable<M> table{
        field<&M::userId_>("userId"), field<&M::userName_>("userName"),
        field<&M::poz_>("poz"),       field<&M::deptName_>("deptName"),
        field<&M::tel_>("tel"),       field<&M::mail_>("mail"),
        field<&M::biz_>("biz"),       field<&M::masterUserId_>("masterUserId"),
    };
    return table;
}

// Model's step runs first, so every field is filled before the fixed text setDataFromDic is
// logged. No field value goes into the line.
void entity::detail::TracedLoginBase::setDataFromValue(const entity::JsonValue* dic) {
    Model::setDataFromValue(dic);
    entity::logLine("setDataFromDic");
}

// The write side keeps the same order: the base fills dic completely, and only then is the fixed
// line logged. Being const, this step leaves the record unchanged.
void entity::detail::TracedLoginBase::setDataToDic(entity::Json& dic) const {
    Model::setDataToDic(dic);
    entity::logLine("setDataToDic");
}

// In the longest table, the last entry maps additionalPositions_ to the singular name
// additionalPosition, so the member name and the external name differ there. authority and
// userConfig each point to one nested model, while links, wordLinks and additionalPosition hold
// lists of models.
const entity::FieldTable<RP_Login_R>& RP_Login_R::fields() {
    using M = RP_Login_R;
    static const entity::FieldTable<M> table{
        field<&M::topGroupId_>("topGroupId"),
        field<&M::userId_>("userId"),
        field<&M::userName_>("userName"),
        field<&M::parentGroupId_>("parentGroupId"),
        field<&M::parentGroupName_>("parentGroupName"),
        field<&M::groupId_>("groupId"),
        field<&M::groupName_>("groupName"),
        field<&M::fullGroupPath_>("fullGroupPath"),
        field<&M::companyName_>("companyName"),
        field<&M::position_>("position"),
        field<&M::areaCode_>("areaCode"),
        field<&M::officeNumber_>("officeNumber"),
        field<&M::extensionNumber_>("extensionNumber"),
        field<&M::mobile_>("mobile"),
        field<&M::email1_>("email1"),
        field<&M::biz_>("biz"),
        field<&M::picturePath_>("picturePath"),
        field<&M::status_>("status"),
        field<&M::phoneStatus_>("phoneStatus"),
        field<&M::macAddress_>("macAddress"),
        field<&M::isInvestInfo_>("isInvestInfo"),
        field<&M::chatMode_>("chatMode"),
        field<&M::aesPwFull_>("aesPwFull"),
        field<&M::aesPw1_>("aesPw1"),
        field<&M::aesPw2_>("aesPw2"),
        field<&M::personalNotice_>("personalNotice"),
        field<&M::authority_>("authority"),
        field<&M::userConfig_>("userConfig"),
        field<&M::links_>("links"),
        field<&M::wordLinks_>("wordLinks"),
        field<&M::version_>("version"),
        field<&M::checkSum_>("checkSum"),
        field<&M::updateUrl_>("updateUrl"),
        field<&M::additionalPositions_>("additionalPosition"),
    };
    return table;
}

// Nine text entries: the credentials first, then the two version fields, then the device data,
// matching the header's order.
const entity::FieldTable<RP_Login_S>& RP_Login_S::fields() {
    using M = RP_Login_S;
    static const entity::FieldTable<M> table{
        field<&M::loginId_>("loginId"),
        field<&M::pwd_>("pwd"),
        field<&M::ver_>("ver"),
        field<&M::oVer_>("oVer"),
        field<&M::logTp_>("logTp"),
        field<&M::birthDate_>("birthDate"),
        field<&M::mobilePhone_>("mobilePhone"),
        field<&M::mobileGuid_>("mobileGuid"),
        field<&M::mobileType_>("mobileType"),
    };
    return table;
}

// This table is written without the M alias; the result is the same one-entry table.
const entity::FieldTable<RP_Login_Position_S>& RP_Login_Position_S::fields() {
    static const entity::FieldTable<RP_Login_Position_S> table{
        field<&RP_Login_Position_S::userId_>("userId"),
    };
    return table;
}

// Carries both loginId and userId. The mobileAuthType and mobileAuthHash pair has the same names
// as in RP_SetMobileSimpleLogin_S, and aesPw1 has the same name as in RP_Login_R.
const entity::FieldTable<RP_Login_Reconnect_S>& RP_Login_Reconnect_S::fields() {
    using M = RP_Login_Reconnect_S;
    static const entity::FieldTable<M> table{
        field<&M::loginId_>("loginId"),
        field<&M::userId_>("userId"),
        field<&M::pwd_>("pwd"),
        field<&M::version_>("version"),
        field<&M::mobileGuid_>("mobileGuid"),
        field<&M::mobileAuthType_>("mobileAuthType"),
        field<&M::mobileAuthHash_>("mobileAuthHash"),
        field<&M::mobileType_>("mobileType"),
        field<&M::aesPw1_>("aesPw1"),
    };
    return table;
}

// Two entries; the names are the member names without the trailing underscore, as in most tables
// here.
const entity::FieldTable<RP_CheckLogin_S>& RP_CheckLogin_S::fields() {
    static const entity::FieldTable<RP_CheckLogin_S> table{
        field<&RP_CheckLogin_S::userId_>("userId"),
        field<&RP_CheckLogin_S::pwd_>("pwd"),
    };
    return table;
}

const entity::FieldTable<RP_MyStatus_S>& RP_MyStatus_S::fields() {
    static const entity::FieldTable<RP_MyStatus_S> table{
        field<&RP_MyStatus_S::uID_>("uID"),
        field<&RP_MyStatus_S::sta_>("sta"),
    };
    return table;
}

// Eight text entries laid three to a line; loginId and pwd come first, then the remaining six.
const entity::FieldTable<RP_MyInfo_S>& RP_MyInfo_S::fields() {
    using M = RP_MyInfo_S;
    static const entity::FieldTable<M> table{
        field<&M::loginId_>("loginId"), field<&M::pwd_>("pwd"),   field<&M::mob1_>("mob1"),
        field<&M::eml1_>("eml1"),       field<&M::eml2_>("eml2"), field<&M::biz_>("biz"),
        field<&M::poz_>("poz"),         field<&M::pic_>("pic"),
    };
    return table;
}

// Three entries in the header's order: loginId, prePwd, pwd.
const entity::FieldTable<RP_Password_S>& RP_Password_S::fields() {
    using M = RP_Password_S;
    static const entity::FieldTable<M> table{
        field<&M::loginId_>("loginId"),
        field<&M::prePwd_>("prePwd"),
        field<&M::pwd_>("pwd"),
    };
    return table;
}

const entity::FieldTable<RP_SetUserMobileInfo_S>& RP_SetUserMobileInfo_S::fields() {
    using M = RP_SetUserMobileInfo_S;
    static const entity::FieldTable<M> table{
        field<&M::deviceType_>("deviceType"),
        field<&M::deviceToken_>("deviceToken"),
    };
    return table;
}

// Uses the same three names as the mobile-auth part of the reconnect table, so both requests
// describe the simple login alike.
const entity::FieldTable<RP_SetMobileSimpleLogin_S>& RP_SetMobileSimpleLogin_S::fields() {
    using M = RP_SetMobileSimpleLogin_S;
    static const entity::FieldTable<M> table{
        field<&M::loginId_>("loginId"),
        field<&M::mobileAuthType_>("mobileAuthType"),
        field<&M::mobileAuthHash_>("mobileAuthHash"),
    };
    return table;
}

// emerYN and noRedistribYN are entered like any other text member; the table does no Y/N
// conversion.
const entity::FieldTable<RP_InvestInfo_R>& RP_InvestInfo_R::fields() {
    using M = RP_InvestInfo_R;
    static const entity::FieldTable<M> table{
        field<&M::title_>("title"),         field<&M::div_>("div"),
        field<&M::emerYN_>("emerYN"),       field<&M::noRedistribYN_>("noRedistribYN"),
        field<&M::eventCode_>("eventCode"),
    };
    return table;
}
