/*
 * Declares the message models for IP-phone texts, the call history, missed-call pushes and call
 * forwarding, each a model built on the CRTP base entity::ModelBase with one ENTITY_FIELD line per
 * value and a getter and setter named in it. The send request carries its receivers as an optional
 * list of RP_SendShortMessage_To_S, and a call-history page carries its calls as an optional list
 * of RP_GetCallListItem_R. An absent list and a present but empty one are different values:
 * XmlModelHelper::readList creates the list only when it is absent, and writeList writes nothing
 * for an absent one.
 */
#pragma once

// The office telephone: IP-phone short messages, the call history, missed calls and call forwarding.

#include <cstdint>

#include "entity/Fields.h"

// One receiver of a short message.
class RP_SendShortMessage_To_S : public entity::ModelBase<RP_SendShortMessage_To_S> {
  public:
    ENTITY_MODEL(RP_SendShortMessage_To_S)
    ENTITY_FIELD(entity::Text, nm, setNm)
    ENTITY_FIELD(entity::Text, no, setNo)

  public:
    // Each class declares its own static fields() table; it is returned by const reference, so a
    // caller gets no copy of it.
    static const entity::FieldTable<RP_SendShortMessage_To_S>& fields();
};

// Sends a short message. The text travels under "msg", replacing the base model's "msg" when it is set.
class RP_SendShortMessage_S : public entity::ModelBase<RP_SendShortMessage_S> {
  public:
    // The receivers in to are an optional list, so a message with no to value and one with an
    // empty receiver list stay distinct.
    ENTITY_MODEL(RP_SendShortMessage_S)
    ENTITY_FIELD(entity::Text, fromNM, setFromNM)
    ENTITY_FIELD(entity::Text, fromNo, setFromNo)
    ENTITY_FIELD(int32_t, type, setType)
    ENTITY_FIELD(entity::Text, msgContent, setMsgContent)
    ENTITY_FIELD(entity::Text, time, setTime)
    ENTITY_FIELD(entity::OptionalModelList<RP_SendShortMessage_To_S>, to, setTo)

  public:
    static const entity::FieldTable<RP_SendShortMessage_S>& fields();
};

// Asks for one page of the call history.
class RP_GetCallList_S : public entity::ModelBase<RP_GetCallList_S> {
  public:
    ENTITY_MODEL(RP_GetCallList_S)
    ENTITY_FIELD(int32_t, callType, setCallType)
    ENTITY_FIELD(int32_t, readMode, setReadMode)
    ENTITY_FIELD(entity::Text, sDate, setSDate)
    ENTITY_FIELD(entity::Text, eDate, setEDate)
    ENTITY_FIELD(int32_t, currentCount, setCurrentCount)
    ENTITY_FIELD(int32_t, requestCount, setRequestCount)
    ENTITY_FIELD(int32_t, searchType, setSearchType)
    ENTITY_FIELD(entity::Text, filter, setFilter)

  public:
    static const entity::FieldTable<RP_GetCallList_S>& fields();
};

// One call of the history.
class RP_GetCallListItem_R : public entity::ModelBase<RP_GetCallListItem_R> {
  public:
    // Describes two parties with the same five fields each, the user* group and the pickup* group
    // (id, type, name, position, phone number); isRead is an int32_t while the local isCheck is a
    // bool.
    ENTITY_MODEL(RP_GetCallListItem_R)
    ENTITY_FIELD(int64_t, callSeq, setCallSeq)
    ENTITY_FIELD(int32_t, callType, setCallType)
    ENTITY_FIELD(entity::Text, callId, setCallId)
    ENTITY_FIELD(entity::Text, userId, setUserId)
    ENTITY_FIELD(int32_t, userType, setUserType)
    ENTITY_FIELD(entity::Text, userName, setUserName)
    ENTITY_FIELD(entity::Text, userPosition, setUserPosition)
    ENTITY_FIELD(entity::Text, phoneNumber, setPhoneNumber)
    ENTITY_FIELD(int32_t, isRead, setIsRead)
    ENTITY_FIELD(entity::Text, date, setDate)
    ENTITY_FIELD(entity::Text, duration, setDuration)
    ENTITY_FIELD(entity::Text, memo, setMemo)
    ENTITY_FIELD(entity::Text, pickupUserId, setPickupUserId)
    ENTITY_FIELD(int32_t, pickupUserType, setPickupUserType)
    ENTITY_FIELD(entity::Text, pickupUserName, setPickupUserName)
    ENTITY_FIELD(entity::Text, pickupUserPosition, setPickupUserPosition)
    ENTITY_FIELD(entity::Text, pickupPhoneNumber, setPickupPhoneNumber)
    ENTITY_FIELD(bool, isCheck, setIsCheck)  // local

  public:
    static const entity::FieldTable<RP_GetCallListItem_R>& fields();
};

// One page of the call history.
class RP_GetCallList_R : public entity::ModelBase<RP_GetCallList_R> {
  public:
    ENTITY_MODEL(RP_GetCallList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_GetCallListItem_R>, calls, setCalls)

  public:
    static const entity::FieldTable<RP_GetCallList_R>& fields();
};

// Deletes calls (their callSeq values joined by commas).
class RP_DeleteCall_S : public entity::ModelBase<RP_DeleteCall_S> {
  public:
    // callSeq is text here but int64_t in RP_GetCallListItem_R, so each item's number has to
    // become decimal text before joining: items 12 and 40 give "12,40".
    ENTITY_MODEL(RP_DeleteCall_S)
    ENTITY_FIELD(int32_t, callType, setCallType)
    ENTITY_FIELD(int32_t, delType, setDelType)
    ENTITY_FIELD(entity::Text, sDate, setSDate)
    ENTITY_FIELD(entity::Text, eDate, setEDate)
    ENTITY_FIELD(entity::Text, callSeq, setCallSeq)

  public:
    static const entity::FieldTable<RP_DeleteCall_S>& fields();
};

// The push of a missed call.
class RP_NotifyMissedCall_R : public entity::ModelBase<RP_NotifyMissedCall_R> {
  public:
    // All fields are text, including the two parallel party groups, s* and p* (ID, NM, Tel, Grp).
    ENTITY_MODEL(RP_NotifyMissedCall_R)
    ENTITY_FIELD(entity::Text, cID, setCID)
    ENTITY_FIELD(entity::Text, sID, setSID)
    ENTITY_FIELD(entity::Text, sNM, setSNM)
    ENTITY_FIELD(entity::Text, sTel, setSTel)
    ENTITY_FIELD(entity::Text, sGrp, setSGrp)
    ENTITY_FIELD(entity::Text, pID, setPID)
    ENTITY_FIELD(entity::Text, pNM, setPNM)
    ENTITY_FIELD(entity::Text, pTel, setPTel)
    ENTITY_FIELD(entity::Text, pGrp, setPGrp)
    ENTITY_FIELD(entity::Text, date, setDate)

  public:
    static const entity::FieldTable<RP_NotifyMissedCall_R>& fields();
};

// Sets call forwarding; both forwarding answers are read into this class.
class RP_CallForwarding_S : public entity::ModelBase<RP_CallForwarding_S> {
  public:
    // Since both forwarding answers are read into this class, any field added here is open to both
    // of them.
    ENTITY_MODEL(RP_CallForwarding_S)
    ENTITY_FIELD(int32_t, act, setAct)
    ENTITY_FIELD(entity::Text, tel, setTel)

  public:
    static const entity::FieldTable<RP_CallForwarding_S>& fields();
};
