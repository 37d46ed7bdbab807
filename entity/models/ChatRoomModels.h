#pragma once

// Chat rooms: the room list, creating a room and its full description, the small room requests, and
// the stored chat logs.

#include <cstdint>
#include <memory>

#include "entity/Fields.h"
#include "entity/models/ChatMessageModels.h"

// Request: a page of the user's chat rooms.
class RP_ChatRoomList_S : public entity::ModelBase<RP_ChatRoomList_S> {
  public:
    ENTITY_MODEL(RP_ChatRoomList_S)
    ENTITY_FIELD(int32_t, currentCount, setCurrentCount)
    ENTITY_FIELD(int32_t, requestCount, setRequestCount)

  public:
    static const entity::FieldTable<RP_ChatRoomList_S>& fields();
};

// One room of the list, with its last message.
class RP_ChatRoomListItem_R : public entity::ModelBase<RP_ChatRoomListItem_R> {
  public:
    ENTITY_MODEL(RP_ChatRoomListItem_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, roomName, setRoomName)
    ENTITY_FIELD(int32_t, lastChatType, setLastChatType)
    ENTITY_FIELD(entity::Text, lastChatContent, setLastChatContent)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_File_R>, lastChatContent_TypeFile, setLastChatContent_TypeFile)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Image_R>, lastChatContent_TypeImage,
                 setLastChatContent_TypeImage)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_UserEmoticon_R>, lastChatContent_TypeUserEmoticon,
                 setLastChatContent_TypeUserEmoticon)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Emoticon_R>, lastChatContent_TypeEmoticon,
                 setLastChatContent_TypeEmoticon)  // local
    ENTITY_FIELD(entity::Text, lastChatTime, setLastChatTime)
    ENTITY_FIELD(int32_t, lastChatSequence, setLastChatSequence)
    ENTITY_FIELD(int32_t, favorite, setFavorite)
    ENTITY_FIELD(int32_t, noti, setNoti)
    ENTITY_FIELD(int32_t, chatterCount, setChatterCount)
    ENTITY_FIELD(int32_t, enteredSquence, setEnteredSquence)
    ENTITY_FIELD(int32_t, newChatCount, setNewChatCount)
    ENTITY_FIELD(int32_t, readSequence, setReadSequence)
    ENTITY_FIELD(entity::OptionalValueList, dispUserIds, setDispUserIds)
    ENTITY_FIELD(entity::Text, userIds, setUserIds)  // local
    ENTITY_FIELD(bool, isCheck, setIsCheck)          // local

  public:
    static const entity::FieldTable<RP_ChatRoomListItem_R>& fields();
};

// Answer: a page of the user's chat rooms.
class RP_ChatRoomList_R : public entity::ModelBase<RP_ChatRoomList_R> {
  public:
    ENTITY_MODEL(RP_ChatRoomList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_ChatRoomListItem_R>, roomList, setRoomList)

  public:
    static const entity::FieldTable<RP_ChatRoomList_R>& fields();
};

// Request: create a room with users and groups.
class RP_CreateChatRoom_S : public entity::ModelBase<RP_CreateChatRoom_S> {
  public:
    ENTITY_MODEL(RP_CreateChatRoom_S)
    ENTITY_FIELD(entity::OptionalValueList, chatterList, setChatterList)
    ENTITY_FIELD(entity::OptionalValueList, groupIdList, setGroupIdList)

  public:
    static const entity::FieldTable<RP_CreateChatRoom_S>& fields();
};

// Request: create a room; the users of autoInviteChatterList join at once, the others are invited.
class RP_CreateChatRoomWithConfirm_S : public entity::ModelBase<RP_CreateChatRoomWithConfirm_S> {
  public:
    ENTITY_MODEL(RP_CreateChatRoomWithConfirm_S)
    ENTITY_FIELD(entity::OptionalValueList, chatterList, setChatterList)
    ENTITY_FIELD(entity::OptionalValueList, groupIdList, setGroupIdList)
    ENTITY_FIELD(entity::OptionalValueList, autoInviteChatterList, setAutoInviteChatterList)

  public:
    static const entity::FieldTable<RP_CreateChatRoomWithConfirm_S>& fields();
};

// One member of a room with the member's read position. Note the full spelling "enteredSequence".
class RP_CreateChatRoom_ChatterId_R : public entity::ModelBase<RP_CreateChatRoom_ChatterId_R> {
  public:
    ENTITY_MODEL(RP_CreateChatRoom_ChatterId_R)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(int32_t, enteredSequence, setEnteredSequence)
    ENTITY_FIELD(int32_t, readSequence, setReadSequence)
    ENTITY_FIELD(int32_t, exitedSequence, setExitedSequence)
    ENTITY_FIELD(int32_t, isExited, setIsExited)

  public:
    static const entity::FieldTable<RP_CreateChatRoom_ChatterId_R>& fields();
};

// One room in full: the answer of room creation and of room information.
class RP_CreateChatRoom_R : public entity::ModelBase<RP_CreateChatRoom_R> {
  public:
    ENTITY_MODEL(RP_CreateChatRoom_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, roomName, setRoomName)
    ENTITY_FIELD(int32_t, lastChatType, setLastChatType)
    ENTITY_FIELD(entity::Text, lastChatContent, setLastChatContent)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_File_R>, lastChatContent_TypeFile, setLastChatContent_TypeFile)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Image_R>, lastChatContent_TypeImage,
                 setLastChatContent_TypeImage)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_UserEmoticon_R>, lastChatContent_TypeUserEmoticon,
                 setLastChatContent_TypeUserEmoticon)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Emoticon_R>, lastChatContent_TypeEmoticon,
                 setLastChatContent_TypeEmoticon)  // local
    ENTITY_FIELD(entity::Text, lastChatTime, setLastChatTime)
    ENTITY_FIELD(int32_t, lastChatSequence, setLastChatSequence)
    ENTITY_FIELD(int32_t, favorite, setFavorite)
    ENTITY_FIELD(int32_t, noti, setNoti)
    ENTITY_FIELD(int32_t, enteredSquence, setEnteredSquence)
    ENTITY_FIELD(int32_t, readSequence, setReadSequence)
    ENTITY_FIELD(entity::OptionalModelList<RP_CreateChatRoom_ChatterId_R>, chatterIdList, setChatterIdList)
    ENTITY_FIELD(int32_t, totalChatCount, setTotalChatCount)

  public:
    static const entity::FieldTable<RP_CreateChatRoom_R>& fields();
};

// Request: the full description of one room. historyId is kept for the caller but never sent.
class RP_ChatRoomInfo_S : public entity::ModelBase<RP_ChatRoomInfo_S> {
  public:
    ENTITY_MODEL(RP_ChatRoomInfo_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, historyId, setHistoryId)  // local

  public:
    static const entity::FieldTable<RP_ChatRoomInfo_S>& fields();
};

// Request: rename a room. The name travels as typed, without form encoding.
class RP_ChangeRoomName_S : public entity::ModelBase<RP_ChangeRoomName_S> {
  public:
    ENTITY_MODEL(RP_ChangeRoomName_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, roomName, setRoomName)

  public:
    static const entity::FieldTable<RP_ChangeRoomName_S>& fields();
};

// Request: leave a room; the answer reads back into this class.
class RP_ExitChatRoom_S : public entity::ModelBase<RP_ExitChatRoom_S> {
  public:
    ENTITY_MODEL(RP_ExitChatRoom_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, isSave, setIsSave)

  public:
    static const entity::FieldTable<RP_ExitChatRoom_S>& fields();
};

// Request: add a room to the favourites (isAdd 1) or remove it (0); the answer reads back into this class.
class RP_SetFavorite_S : public entity::ModelBase<RP_SetFavorite_S> {
  public:
    ENTITY_MODEL(RP_SetFavorite_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, isAdd, setIsAdd)

  public:
    static const entity::FieldTable<RP_SetFavorite_S>& fields();
};

// Request: switch a room's alerts; the answer reads back into this class.
class RP_SetNoti_S : public entity::ModelBase<RP_SetNoti_S> {
  public:
    ENTITY_MODEL(RP_SetNoti_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, noti, setNoti)

  public:
    static const entity::FieldTable<RP_SetNoti_S>& fields();
};

// Request and answer: the user's chat mode.
class RP_SetChatMode : public entity::ModelBase<RP_SetChatMode> {
  public:
    ENTITY_MODEL(RP_SetChatMode)
    ENTITY_FIELD(entity::Text, chatMode, setChatMode)

  public:
    static const entity::FieldTable<RP_SetChatMode>& fields();
};

// A room's alarm state.
class RP_ChatRoomAlarmState : public entity::ModelBase<RP_ChatRoomAlarmState> {
  public:
    ENTITY_MODEL(RP_ChatRoomAlarmState)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, alarmStatus, setAlarmStatus)

  public:
    static const entity::FieldTable<RP_ChatRoomAlarmState>& fields();
};

// Request: a page of stored chat logs.
class RP_ChatLogList_S : public entity::ModelBase<RP_ChatLogList_S> {
  public:
    ENTITY_MODEL(RP_ChatLogList_S)
    ENTITY_FIELD(int32_t, roomType, setRoomType)
    ENTITY_FIELD(int32_t, orderBy, setOrderBy)
    ENTITY_FIELD(int32_t, currentCount, setCurrentCount)
    ENTITY_FIELD(int32_t, requestCount, setRequestCount)
    ENTITY_FIELD(entity::Text, sDate, setSDate)
    ENTITY_FIELD(entity::Text, eDate, setEDate)
    ENTITY_FIELD(int32_t, searchType, setSearchType)
    ENTITY_FIELD(entity::Text, filter, setFilter)

  public:
    static const entity::FieldTable<RP_ChatLogList_S>& fields();
};

// One stored chat log.
class RP_ChatLogListItem_R : public entity::ModelBase<RP_ChatLogListItem_R> {
  public:
    ENTITY_MODEL(RP_ChatLogListItem_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, historyId, setHistoryId)
    ENTITY_FIELD(entity::Text, roomName, setRoomName)
    ENTITY_FIELD(entity::Text, createdDate, setCreatedDate)
    ENTITY_FIELD(entity::Text, lastChatDate, setLastChatDate)
    ENTITY_FIELD(int32_t, lastChatSequence, setLastChatSequence)
    ENTITY_FIELD(int32_t, chatterCount, setChatterCount)
    ENTITY_FIELD(entity::OptionalValueList, dispUserIds, setDispUserIds)
    ENTITY_FIELD(bool, isCheck, setIsCheck)  // local

  public:
    static const entity::FieldTable<RP_ChatLogListItem_R>& fields();
};

// Answer: a page of stored chat logs.
class RP_ChatLogList_R : public entity::ModelBase<RP_ChatLogList_R> {
  public:
    ENTITY_MODEL(RP_ChatLogList_R)
    ENTITY_FIELD(int32_t, roomType, setRoomType)
    ENTITY_FIELD(entity::OptionalModelList<RP_ChatLogListItem_R>, roomList, setRoomList)

  public:
    static const entity::FieldTable<RP_ChatLogList_R>& fields();
};

// Request: delete stored chat logs.
class RP_DeleteChatHistory_S : public entity::ModelBase<RP_DeleteChatHistory_S> {
  public:
    ENTITY_MODEL(RP_DeleteChatHistory_S)
    ENTITY_FIELD(entity::OptionalValueList, roomIdList, setRoomIdList)

  public:
    static const entity::FieldTable<RP_DeleteChatHistory_S>& fields();
};
