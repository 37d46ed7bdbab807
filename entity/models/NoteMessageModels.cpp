/*
 * Declares the key tables for the note messages: sending, reading, marking read, listing,
 * receivers, deleting, recovering, favourites and categories. Each fields() returns a
 * function-local static table built on its first call. Most rows bind a member to the key of the
 * same name. The main exceptions are the message body members sent as "msg", and one nested model
 * row built by fieldWrittenWhenSet. That row skips the key when writing if the member tests false,
 * while reading stays the plain field behaviour.
 */
#include "entity/models/NoteMessageModels.h"

#include <string_view>

using entity::field;

namespace {

// A nested model that is left out entirely when none, instead of being written as an empty object.
template <auto P>
entity::Field<typename entity::MemberTraits<decltype(P)>::Owner> fieldWrittenWhenSet(std::string_view key) {
    using M = typename entity::MemberTraits<decltype(P)>::Owner;
    using T = typename entity::MemberTraits<decltype(P)>::Type;
    // The row starts as the plain field, so its read and key are unchanged; only the writer is
    // replaced below.
    entity::Field<M> row = field<P>(key);
    row.write = [](const M& m, entity::Json& d, std::string_view k) {
        // When the member tests false, nothing is written and the key is absent from d. Otherwise
        // the member is written through the type's own codec, exactly as the plain field would.
        if (m.*P) {
            entity::FieldCodec<T>::write(m.*P, d, k);
        }
    };
    return row;
}

}  // namespace

const entity::FieldTable<RP_SendMessage_S>& RP_SendMessage_S::fields() {
    using M = RP_SendMessage_S;
    // The send table holds the recipients (rcvID, ccID), the group lists, the message, the reply
    // reference refMsgID, the attachments and the rich and plain text forms.
    static const entity::FieldTable<M> table{
        field<&M::rcvID_>("rcvID"),
        field<&M::ccID_>("ccID"),
        field<&M::toGroupIdList_>("toGroupIdList"),
        field<&M::ccGroupIdList_>("ccGroupIdList"),
        field<&M::refMsgID_>("refMsgID"),
        field<&M::msgID_>("msgID"),
        field<&M::msgTY_>("msgTY"),
        field<&M::msgContent_>("msg"),
        field<&M::msgCls_>("msgCls"),
        field<&M::receipt_>("receipt"),
        field<&M::files_>("files"),
        field<&M::contentTY_>("contentTY"),
        field<&M::msgRtf_>("msgRtf"),
        field<&M::msgText_>("msgText"),
    };
    return table;
}

const entity::FieldTable<RP_SendMessage_R>& RP_SendMessage_R::fields() {
    // The answer to a send carries only the msgID.
    static const entity::FieldTable<RP_SendMessage_R> table{
        field<&RP_SendMessage_R::msgID_>("msgID"),
    };
    return table;
}

const entity::FieldTable<RP_ReadMessage_S>& RP_ReadMessage_S::fields() {
    // isFull goes with msgID in the read request.
    static const entity::FieldTable<RP_ReadMessage_S> table{
        field<&RP_ReadMessage_S::msgID_>("msgID"),
        field<&RP_ReadMessage_S::isFull_>("isFull"),
    };
    return table;
}

const entity::FieldTable<RP_GetMessageListItem_File_R>& RP_GetMessageListItem_File_R::fields() {
    using M = RP_GetMessageListItem_File_R;
    // File rows carry name, size, sta and isMobile.
    static const entity::FieldTable<M> table{
        field<&M::name_>("name"),
        field<&M::size_>("size"),
        field<&M::sta_>("sta"),
        field<&M::isMobile_>("isMobile"),
    };
    return table;
}

const entity::FieldTable<RP_ReadMessage_R>& RP_ReadMessage_R::fields() {
    using M = RP_ReadMessage_R;
    static const entity::FieldTable<M> table{
        field<&M::msgID_>("msgID"),
        field<&M::sndID_>("sndID"),
        field<&M::sndNM_>("sndNM"),
        field<&M::sndPoz_>("sndPoz"),
        field<&M::sndGrp_>("sndGrp"),
        field<&M::contentMsg_>("msg"),
        field<&M::files_>("files"),
        field<&M::isRead_>("isRead"),
        field<&M::date_>("date"),
        field<&M::msgCls_>("msgCls"),
        field<&M::receipt_>("receipt"),
        field<&M::recvType_>("recvType"),
        fieldWrittenWhenSet<&M::investInfo_>("investInfo"),
        field<&M::reciverTONames_>("reciverTONames"),
        field<&M::reciverCCNames_>("reciverCCNames"),
        field<&M::reciverTOToolTip_>("reciverTOToolTip"),
        field<&M::reciverCCToolTip_>("reciverCCToolTip"),
    };
    return table;
}

const entity::FieldTable<RP_SetReadMessage_S>& RP_SetReadMessage_S::fields() {
    // Marking a message as read needs only its msgID.
    static const entity::FieldTable<RP_SetReadMessage_S> table{
        field<&RP_SetReadMessage_S::msgID_>("msgID"),
    };
    return table;
}

const entity::FieldTable<RP_GetMessageList_S>& RP_GetMessageList_S::fields() {
    using M = RP_GetMessageList_S;
    // The paging rows are currentCount and requestCount, and the date range is sDate and eDate.
    // The remaining rows filter by class, type, read mode, search, category, favourite and
    // deletion.
    static const entity::FieldTable<M> table{
        field<&M::messageClass_>("messageClass"),
        field<&M::messageType_>("messageType"),
        field<&M::readMode_>("readMode"),
        field<&M::sDate_>("sDate"),
        field<&M::eDate_>("eDate"),
        field<&M::currentCount_>("currentCount"),
        field<&M::requestCount_>("requestCount"),
        field<&M::searchType_>("searchType"),
        field<&M::filter_>("filter"),
        field<&M::catId_>("catId"),
        field<&M::favType_>("favType"),
        field<&M::isDel_>("isDel"),
    };
    return table;
}

const entity::FieldTable<RP_GetMessageListItem_R>& RP_GetMessageListItem_R::fields() {
    using M = RP_GetMessageListItem_R;
    // Here the member is named messageId, with key "messageId", unlike msgID in the read models.
    static const entity::FieldTable<M> table{
        field<&M::messageId_>("messageId"),
        field<&M::messageClass_>("messageClass"),
        field<&M::messageType_>("messageType"),
        field<&M::title_>("title"),
        field<&M::displayName_>("displayName"),
        field<&M::isReceipt_>("isReceipt"),
        field<&M::isRead_>("isRead"),
        field<&M::recvType_>("recvType"),
        field<&M::favType_>("favType"),
        field<&M::date_>("date"),
        field<&M::files_>("files"),
        field<&M::senderName_>("senderName"),
        field<&M::receiverNames_>("receiverNames"),
        field<&M::ccNames_>("ccNames"),
        field<&M::sndId_>("sndId"),
        field<&M::sndNM_>("sndNM"),
        field<&M::sndPoz_>("sndPoz"),
        field<&M::sndGrp_>("sndGrp"),
    };
    return table;
}

const entity::FieldTable<RP_GetMessageList_R>& RP_GetMessageList_R::fields() {
    // The list answer holds its items under "messages".
    static const entity::FieldTable<RP_GetMessageList_R> table{
        field<&RP_GetMessageList_R::messages_>("messages"),
    };
    return table;
}

const entity::FieldTable<RP_GetMessageReceivers_S>& RP_GetMessageReceivers_S::fields() {
    static const entity::FieldTable<RP_GetMessageReceivers_S> table{
        field<&RP_GetMessageReceivers_S::msgID_>("msgID"),
    };
    return table;
}

const entity::FieldTable<RP_Receivers_R>& RP_Receivers_R::fields() {
    using M = RP_Receivers_R;
    // Each receiver has one row in the receivers answer: identity, read and recall state, receive
    // type, readTime and isDel.
    static const entity::FieldTable<M> table{
        field<&M::rcvID_>("rcvID"),       field<&M::rcvNM_>("rcvNM"),       field<&M::rcvPoz_>("rcvPoz"),
        field<&M::rcvGrp_>("rcvGrp"),     field<&M::isRead_>("isRead"),     field<&M::isRecall_>("isRecall"),
        field<&M::recvType_>("recvType"), field<&M::readTime_>("readTime"), field<&M::isDel_>("isDel"),
    };
    return table;
}

const entity::FieldTable<RP_GetMessageReceivers_R>& RP_GetMessageReceivers_R::fields() {
    // The answer repeats msgID next to its receivers.
    static const entity::FieldTable<RP_GetMessageReceivers_R> table{
        field<&RP_GetMessageReceivers_R::msgID_>("msgID"),
        field<&RP_GetMessageReceivers_R::receivers_>("receivers"),
    };
    return table;
}

const entity::FieldTable<RP_DeleteMessage_S>& RP_DeleteMessage_S::fields() {
    using M = RP_DeleteMessage_S;
    // The delete request can name a single msgID or a class, type and date range, with delType.
    static const entity::FieldTable<M> table{
        field<&M::msgCls_>("msgCls"), field<&M::msgType_>("msgType"), field<&M::delType_>("delType"),
        field<&M::sDate_>("sDate"),   field<&M::eDate_>("eDate"),     field<&M::msgID_>("msgID"),
    };
    return table;
}

const entity::FieldTable<RP_RecoverMessage_S>& RP_RecoverMessage_S::fields() {
    using M = RP_RecoverMessage_S;
    // Recovering takes the same date range and msgID rows as deleting.
    static const entity::FieldTable<M> table{
        field<&M::sDate_>("sDate"),
        field<&M::eDate_>("eDate"),
        field<&M::msgID_>("msgID"),
    };
    return table;
}

const entity::FieldTable<RP_SetMessageFavoriteStatus_S>& RP_SetMessageFavoriteStatus_S::fields() {
    using M = RP_SetMessageFavoriteStatus_S;
    // date is sent together with msgID and favType.
    static const entity::FieldTable<M> table{
        field<&M::msgID_>("msgID"),
        field<&M::date_>("date"),
        field<&M::favType_>("favType"),
    };
    return table;
}

const entity::FieldTable<RP_MsgCatItem_R>& RP_MsgCatItem_R::fields() {
    using M = RP_MsgCatItem_R;
    // seq goes with catId and catName.
    static const entity::FieldTable<M> table{
        field<&M::catId_>("catId"),
        field<&M::catName_>("catName"),
        field<&M::seq_>("seq"),
    };
    return table;
}

const entity::FieldTable<RP_MsgCatList_R>& RP_MsgCatList_R::fields() {
    // Category entries are read under "catItems".
    static const entity::FieldTable<RP_MsgCatList_R> table{
        field<&RP_MsgCatList_R::catItems_>("catItems"),
    };
    return table;
}
