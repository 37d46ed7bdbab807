/*
 * Defines the field tables for sending a short message and for the call history. These cover a
 * send request and its recipient entries, a call-list query with its answer and item type, a
 * deletion request, the missed-call notice and a call-forwarding request. Each fields() builds a
 * function-local static table once and returns a reference to it. Nested entries such as to and
 * calls are single members here; where the element class is in this file, it has a table of its
 * own.
 */
#include "entity/models/ShortMessageCallModels.h"

using entity::field;

// A recipient entry has just two names, nm and no.
const entity::FieldTable<RP_SendShortMessage_To_S>& RP_SendShortMessage_To_S::fields() {
    static const entity::FieldTable<RP_SendShortMessage_To_S> table{
        field<&RP_SendShortMessage_To_S::nm_>("nm"),
        field<&RP_SendShortMessage_To_S::no_>("no"),
    };
    return table;
}

// msgContent_ is stored under the shorter name msg, so its member name and external name differ.
// The six entries are laid three to a line, left to right.
const entity::FieldTable<RP_SendShortMessage_S>& RP_SendShortMessage_S::fields() {
    using M = RP_SendShortMessage_S;
    static const entity::FieldTable<M> table{
        field<&M::fromNM_>("fromNM"),  field<&M::fromNo_>("fromNo"), field<&M::type_>("type"),
        field<&M::msgContent_>("msg"), field<&M::time_>("time"),     field<&M::to_>("to"),
    };
    return table;
}

// The query carries a date range (sDate, eDate) and two counts, currentCount and requestCount,
// next to the type, mode and filter members.
const entity::FieldTable<RP_GetCallList_S>& RP_GetCallList_S::fields() {
    using M = RP_GetCallList_S;
    static const entity::FieldTable<M> table{
        field<&M::callType_>("callType"),
        field<&M::readMode_>("readMode"),
        field<&M::sDate_>("sDate"),
        field<&M::eDate_>("eDate"),
        field<&M::currentCount_>("currentCount"),
        field<&M::requestCount_>("requestCount"),
        field<&M::searchType_>("searchType"),
        field<&M::filter_>("filter"),
    };
    return table;
}

// Each item describes two parties with the same five kinds of data. The first group runs from
// userId to phoneNumber, and the second repeats these with a pickup prefix. The call data
// (callSeq, isRead, date, duration, memo) sits in between.
const entity::FieldTable<RP_GetCallListItem_R>& RP_GetCallListItem_R::fields() {
    using M = RP_GetCallListItem_R;
    static const entity::FieldTable<M> table{
        field<&M::callSeq_>("callSeq"),
        field<&M::callType_>("callType"),
        field<&M::callId_>("callId"),
        field<&M::userId_>("userId"),
        field<&M::userType_>("userType"),
        field<&M::userName_>("userName"),
        field<&M::userPosition_>("userPosition"),
        field<&M::phoneNumber_>("phoneNumber"),
        field<&M::isRead_>("isRead"),
        field<&M::date_>("date"),
        field<&M::duration_>("duration"),
        field<&M::memo_>("memo"),
        field<&M::pickupUserId_>("pickupUserId"),
        field<&M::pickupUserType_>("pickupUserType"),
        field<&M::pickupUserName_>("pickupUserName"),
        field<&M::pickupUserPosition_>("pickupUserPosition"),
        field<&M::pickupPhoneNumber_>("pickupPhoneNumber"),
    };
    return table;
}

// The answer is one entry, calls; the members of each item come from RP_GetCallListItem_R's table
// above.
const entity::FieldTable<RP_GetCallList_R>& RP_GetCallList_R::fields() {
    static const entity::FieldTable<RP_GetCallList_R> table{
        field<&RP_GetCallList_R::calls_>("calls"),
    };
    return table;
}

// Carries a date range and a callSeq in the same table as delType, and lists all five whatever a
// given request fills in.
const entity::FieldTable<RP_DeleteCall_S>& RP_DeleteCall_S::fields() {
    using M = RP_DeleteCall_S;
    static const entity::FieldTable<M> table{
        field<&M::callType_>("callType"), field<&M::delType_>("delType"), field<&M::sDate_>("sDate"),
        field<&M::eDate_>("eDate"),       field<&M::callSeq_>("callSeq"),
    };
    return table;
}

// Ten entries, four to a line. The s-prefixed and p-prefixed groups each have ID, NM, Tel and Grp,
// and date closes the table.
const entity::FieldTable<RP_NotifyMissedCall_R>& RP_NotifyMissedCall_R::fields() {
    using M = RP_NotifyMissedCall_R;
    static const entity::FieldTable<M> table{
        field<&M::cID_>("cID"),   field<&M::sID_>("sID"),   field<&M::sNM_>("sNM"), field<&M::sTel_>("sTel"),
        field<&M::sGrp_>("sGrp"), field<&M::pID_>("pID"),   field<&M::pNM_>("pNM"), field<&M::pTel_>("pTel"),
        field<&M::pGrp_>("pGrp"), field<&M::date_>("date"),
    };
    return table;
}

// Two entries, act and tel, written with the full class name instead of the M alias.
const entity::FieldTable<RP_CallForwarding_S>& RP_CallForwarding_S::fields() {
    static const entity::FieldTable<RP_CallForwarding_S> table{
        field<&RP_CallForwarding_S::act_>("act"),
        field<&RP_CallForwarding_S::tel_>("tel"),
    };
    return table;
}
