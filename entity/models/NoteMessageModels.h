/*
 * Declares the request (_S) and reply (_R) models for notes. Each class derives from
 * entity::ModelBase with itself as the template argument and declares its members through
 * ENTITY_FIELD. Each one also exposes a static fields() table that pairs those members with their
 * wire keys. Replies nest: a box page holds list items, list items and full notes share the
 * attached-file model, and the receivers reply holds one RP_Receivers_R per receiver. A single
 * note id is an int64_t, while several note ids travel as one comma-joined Text.
 */
#pragma once

// Notes: sending, reading, listing, receivers, deleting, recovering, favourites and categories.

#include <cstdint>
#include <memory>

#include "entity/Fields.h"
#include "entity/models/SessionModels.h"

// Sends a note. The body travels under "msg", replacing the base model's "msg" when it is set.
class RP_SendMessage_S : public entity::ModelBase<RP_SendMessage_S> {
  public:
    // All recipient members (rcvID, ccID, toGroupIdList, ccGroupIdList) are Text, so any list must
    // be built into a single string by the caller; files is Text as well, unlike the model lists
    // used for attachments in replies.
    ENTITY_MODEL(RP_SendMessage_S)
    ENTITY_FIELD(entity::Text, rcvID, setRcvID)
    ENTITY_FIELD(entity::Text, ccID, setCcID)
    ENTITY_FIELD(entity::Text, toGroupIdList, setToGroupIdList)
    ENTITY_FIELD(entity::Text, ccGroupIdList, setCcGroupIdList)
    ENTITY_FIELD(int64_t, refMsgID, setRefMsgID)
    ENTITY_FIELD(int64_t, msgID, setMsgID)
    ENTITY_FIELD(int32_t, msgTY, setMsgTY)
    ENTITY_FIELD(entity::Text, msgContent, setMsgContent)
    ENTITY_FIELD(int32_t, msgCls, setMsgCls)
    ENTITY_FIELD(int32_t, receipt, setReceipt)
    ENTITY_FIELD(entity::Text, files, setFiles)
    ENTITY_FIELD(int32_t, contentTY, setContentTY)
    ENTITY_FIELD(entity::Text, msgRtf, setMsgRtf)
    ENTITY_FIELD(entity::Text, msgText, setMsgText)

  public:
    // Returns one table shared by every instance; only the members it lists take part in reading
    // and writing, under the keys it names.
    static const entity::FieldTable<RP_SendMessage_S>& fields();
};

// The id the server gave a sent note.
class RP_SendMessage_R : public entity::ModelBase<RP_SendMessage_R> {
  public:
    // Only msgID comes back, as an int64_t like the msgID members of RP_SendMessage_S and
    // RP_ReadMessage_S.
    ENTITY_MODEL(RP_SendMessage_R)
    ENTITY_FIELD(int64_t, msgID, setMsgID)

  public:
    static const entity::FieldTable<RP_SendMessage_R>& fields();
};

// Asks for one note.
class RP_ReadMessage_S : public entity::ModelBase<RP_ReadMessage_S> {
  public:
    // isFull is an int32_t rather than a bool, unlike the bool flags of RP_Receivers_R.
    ENTITY_MODEL(RP_ReadMessage_S)
    ENTITY_FIELD(int64_t, msgID, setMsgID)
    ENTITY_FIELD(int32_t, isFull, setIsFull)

  public:
    static const entity::FieldTable<RP_ReadMessage_S>& fields();
};

// One attached file of a note.
class RP_GetMessageListItem_File_R : public entity::ModelBase<RP_GetMessageListItem_File_R> {
  public:
    // Shared by RP_ReadMessage_R and RP_GetMessageListItem_R through their files lists, so a
    // change here reaches both. size is int64_t, so a file larger than 2 GiB still fits.
    ENTITY_MODEL(RP_GetMessageListItem_File_R)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(int64_t, size, setSize)
    ENTITY_FIELD(int32_t, sta, setSta)
    ENTITY_FIELD(bool, isMobile, setIsMobile)
    ENTITY_FIELD(bool, isCheck, setIsCheck)  // local
    ENTITY_FIELD(bool, isNew, setIsNew)      // local

  public:
    static const entity::FieldTable<RP_GetMessageListItem_File_R>& fields();
};

// One note in full. The body arrives under "msg"; the investment notice is written only when held.
class RP_ReadMessage_R : public entity::ModelBase<RP_ReadMessage_R> {
  public:
    // files is an OptionalModelList, so it can be absent as well as empty. investInfo is a
    // shared_ptr that may be null, so check it before use. RP_InvestInfo_R comes in through the
    // SessionModels.h include.
    ENTITY_MODEL(RP_ReadMessage_R)
    ENTITY_FIELD(int64_t, msgID, setMsgID)
    ENTITY_FIELD(entity::Text, sndID, setSndID)
    ENTITY_FIELD(entity::Text, sndNM, setSndNM)
    ENTITY_FIELD(entity::Text, sndPoz, setSndPoz)
    ENTITY_FIELD(entity::Text, sndGrp, setSndGrp)
    ENTITY_FIELD(entity::Text, contentMsg, setContentMsg)
    ENTITY_FIELD(entity::OptionalModelList<RP_GetMessageListItem_File_R>, files, setFiles)
    ENTITY_FIELD(int32_t, isRead, setIsRead)
    ENTITY_FIELD(entity::Text, date, setDate)
    ENTITY_FIELD(int32_t, msgCls, setMsgCls)
    ENTITY_FIELD(int32_t, receipt, setReceipt)
    ENTITY_FIELD(int32_t, recvType, setRecvType)
    ENTITY_FIELD(std::shared_ptr<RP_InvestInfo_R>, investInfo, setInvestInfo)
    ENTITY_FIELD(entity::Text, reciverTONames, setReciverTONames)
    ENTITY_FIELD(entity::Text, reciverCCNames, setReciverCCNames)
    ENTITY_FIELD(entity::Text, reciverTOToolTip, setReciverTOToolTip)
    ENTITY_FIELD(entity::Text, reciverCCToolTip, setReciverCCToolTip)

  public:
    static const entity::FieldTable<RP_ReadMessage_R>& fields();
};

// Marks a note as read.
class RP_SetReadMessage_S : public entity::ModelBase<RP_SetReadMessage_S> {
  public:
    ENTITY_MODEL(RP_SetReadMessage_S)
    ENTITY_FIELD(int64_t, msgID, setMsgID)

  public:
    static const entity::FieldTable<RP_SetReadMessage_S>& fields();
};

// Asks for one page of a box.
class RP_GetMessageList_S : public entity::ModelBase<RP_GetMessageList_S> {
  public:
    // currentCount and requestCount are plain int32_t counts. sDate and eDate are Text, so their
    // format is whatever the caller writes. catId is an OptionalNumber and can be left unset,
    // unlike the int32_t catId of RP_MsgCatItem_R.
    ENTITY_MODEL(RP_GetMessageList_S)
    ENTITY_FIELD(int32_t, messageClass, setMessageClass)
    ENTITY_FIELD(int32_t, messageType, setMessageType)
    ENTITY_FIELD(int32_t, readMode, setReadMode)
    ENTITY_FIELD(entity::Text, sDate, setSDate)
    ENTITY_FIELD(entity::Text, eDate, setEDate)
    ENTITY_FIELD(int32_t, currentCount, setCurrentCount)
    ENTITY_FIELD(int32_t, requestCount, setRequestCount)
    ENTITY_FIELD(int32_t, searchType, setSearchType)
    ENTITY_FIELD(entity::Text, filter, setFilter)
    ENTITY_FIELD(entity::OptionalNumber, catId, setCatId)
    ENTITY_FIELD(int32_t, favType, setFavType)
    ENTITY_FIELD(int32_t, isDel, setIsDel)

  public:
    static const entity::FieldTable<RP_GetMessageList_S>& fields();
};

// One note of a list; also the body of the new-note push.
class RP_GetMessageListItem_R : public entity::ModelBase<RP_GetMessageListItem_R> {
  public:
    // Serves both as an element of RP_GetMessageList_R pages and as the new-note push body, so any
    // change to its members or table affects both paths. The id member is spelled messageId here
    // but msgID in the other note models.
    ENTITY_MODEL(RP_GetMessageListItem_R)
    ENTITY_FIELD(int64_t, messageId, setMessageId)
    ENTITY_FIELD(int32_t, messageClass, setMessageClass)
    ENTITY_FIELD(int32_t, messageType, setMessageType)
    ENTITY_FIELD(entity::Text, title, setTitle)
    ENTITY_FIELD(entity::Text, displayName, setDisplayName)
    ENTITY_FIELD(int32_t, isReceipt, setIsReceipt)
    ENTITY_FIELD(int32_t, isRead, setIsRead)
    ENTITY_FIELD(int32_t, recvType, setRecvType)
    ENTITY_FIELD(int32_t, favType, setFavType)
    ENTITY_FIELD(entity::Text, date, setDate)
    ENTITY_FIELD(entity::OptionalModelList<RP_GetMessageListItem_File_R>, files, setFiles)
    ENTITY_FIELD(entity::Text, senderName, setSenderName)
    ENTITY_FIELD(entity::Text, receiverNames, setReceiverNames)
    ENTITY_FIELD(entity::Text, ccNames, setCcNames)
    ENTITY_FIELD(entity::Text, sndId, setSndId)
    ENTITY_FIELD(entity::Text, sndNM, setSndNM)
    ENTITY_FIELD(entity::Text, sndPoz, setSndPoz)
    ENTITY_FIELD(entity::Text, sndGrp, setSndGrp)
    ENTITY_FIELD(bool, isCheck, setIsCheck)  // local

  public:
    static const entity::FieldTable<RP_GetMessageListItem_R>& fields();
};

// One page of a box.
class RP_GetMessageList_R : public entity::ModelBase<RP_GetMessageList_R> {
  public:
    // As an OptionalModelList, messages can be absent and not only empty.
    ENTITY_MODEL(RP_GetMessageList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_GetMessageListItem_R>, messages, setMessages)

  public:
    static const entity::FieldTable<RP_GetMessageList_R>& fields();
};

// Asks for the receivers of a note.
class RP_GetMessageReceivers_S : public entity::ModelBase<RP_GetMessageReceivers_S> {
  public:
    ENTITY_MODEL(RP_GetMessageReceivers_S)
    ENTITY_FIELD(int64_t, msgID, setMsgID)

  public:
    static const entity::FieldTable<RP_GetMessageReceivers_S>& fields();
};

// One receiver of a note with its read state.
class RP_Receivers_R : public entity::ModelBase<RP_Receivers_R> {
  public:
    // isRead, isRecall and isDel are bool here, while the list and read models keep isRead as an
    // int32_t; readTime is Text.
    ENTITY_MODEL(RP_Receivers_R)
    ENTITY_FIELD(entity::Text, rcvID, setRcvID)
    ENTITY_FIELD(entity::Text, rcvNM, setRcvNM)
    ENTITY_FIELD(entity::Text, rcvPoz, setRcvPoz)
    ENTITY_FIELD(entity::Text, rcvGrp, setRcvGrp)
    ENTITY_FIELD(bool, isRead, setIsRead)
    ENTITY_FIELD(bool, isRecall, setIsRecall)
    ENTITY_FIELD(int32_t, recvType, setRecvType)
    ENTITY_FIELD(entity::Text, readTime, setReadTime)
    ENTITY_FIELD(bool, isDel, setIsDel)

  public:
    static const entity::FieldTable<RP_Receivers_R>& fields();
};

// The receivers of a note.
class RP_GetMessageReceivers_R : public entity::ModelBase<RP_GetMessageReceivers_R> {
  public:
    // Both the request and this reply carry an int64_t msgID next to the receivers list.
    ENTITY_MODEL(RP_GetMessageReceivers_R)
    ENTITY_FIELD(int64_t, msgID, setMsgID)
    ENTITY_FIELD(entity::OptionalModelList<RP_Receivers_R>, receivers, setReceivers)

  public:
    static const entity::FieldTable<RP_GetMessageReceivers_R>& fields();
};

// Deletes notes (ids joined by commas).
class RP_DeleteMessage_S : public entity::ModelBase<RP_DeleteMessage_S> {
  public:
    // msgID is Text here, unlike the int64_t msgID elsewhere, so several ids go into one string,
    // for example "12,34". It sits beside the class, type, delete type and the two dates.
    ENTITY_MODEL(RP_DeleteMessage_S)
    ENTITY_FIELD(int32_t, msgCls, setMsgCls)
    ENTITY_FIELD(int32_t, msgType, setMsgType)
    ENTITY_FIELD(int32_t, delType, setDelType)
    ENTITY_FIELD(entity::Text, sDate, setSDate)
    ENTITY_FIELD(entity::Text, eDate, setEDate)
    ENTITY_FIELD(entity::Text, msgID, setMsgID)

  public:
    static const entity::FieldTable<RP_DeleteMessage_S>& fields();
};

// Recovers deleted notes (ids joined by commas).
class RP_RecoverMessage_S : public entity::ModelBase<RP_RecoverMessage_S> {
  public:
    // Uses the same comma-joined Text msgID and date range as RP_DeleteMessage_S, but has no
    // class, type or delete-type members.
    ENTITY_MODEL(RP_RecoverMessage_S)
    ENTITY_FIELD(entity::Text, sDate, setSDate)
    ENTITY_FIELD(entity::Text, eDate, setEDate)
    ENTITY_FIELD(entity::Text, msgID, setMsgID)

  public:
    static const entity::FieldTable<RP_RecoverMessage_S>& fields();
};

// Sets or clears a note's favourite mark; the answer is read back into this class.
class RP_SetMessageFavoriteStatus_S : public entity::ModelBase<RP_SetMessageFavoriteStatus_S> {
  public:
    // The same three members serve for the request and for the answer, so this one fields() table
    // governs both directions.
    ENTITY_MODEL(RP_SetMessageFavoriteStatus_S)
    ENTITY_FIELD(int64_t, msgID, setMsgID)
    ENTITY_FIELD(entity::Text, date, setDate)
    ENTITY_FIELD(int32_t, favType, setFavType)

  public:
    static const entity::FieldTable<RP_SetMessageFavoriteStatus_S>& fields();
};

// One message category.
class RP_MsgCatItem_R : public entity::ModelBase<RP_MsgCatItem_R> {
  public:
    // catId is an int32_t here, while RP_GetMessageList_S carries its catId as an OptionalNumber.
    ENTITY_MODEL(RP_MsgCatItem_R)
    ENTITY_FIELD(int32_t, catId, setCatId)
    ENTITY_FIELD(entity::Text, catName, setCatName)
    ENTITY_FIELD(int32_t, seq, setSeq)
    ENTITY_FIELD(bool, isUserCategory, setIsUserCategory)  // local

  public:
    static const entity::FieldTable<RP_MsgCatItem_R>& fields();
};

// The message categories.
class RP_MsgCatList_R : public entity::ModelBase<RP_MsgCatList_R> {
  public:
    // catItems is optional, like the other list members in this header.
    ENTITY_MODEL(RP_MsgCatList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_MsgCatItem_R>, catItems, setCatItems)

  public:
    static const entity::FieldTable<RP_MsgCatList_R>& fields();
};
