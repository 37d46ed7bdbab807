/*
 * Supplies the field tables that map each chat-room request and answer model to its JSON members.
 * Each fields() builds a function-local static table on its first call and returns it by
 * reference, so all calls share one table per model. A row pairs a member pointer with a wire key.
 * Room names in answers go through formDecodedField, and last-message content goes through a typed
 * row that also takes the message type. Members without a row, such as those marked local in the
 * header, are not part of these tables.
 */
#include "entity/models/ChatRoomModels.h"

using entity::field;
using entity::formDecodedField;

// Paging request for the room list: currentCount and requestCount go out under keys equal to the
// member names, and these two rows are the whole request.
const entity::FieldTable<RP_ChatRoomList_S>& RP_ChatRoomList_S::fields() {
    using M = RP_ChatRoomList_S;
    // The language makes initialization of this static thread-safe, so concurrent first calls
    // still build the table only once.
    static const entity::FieldTable<M> table{
        field<&M::currentCount_>("currentCount"),
        field<&M::requestCount_>("requestCount"),
    };
    return table;
}

// Rows of one room list entry. Keys must match the wire names exactly, including enteredSquence,
// whereas RP_CreateChatRoom_ChatterId_R uses enteredSequence. lastChatContent_TypeEmoticon,
// userIds and isCheck have no row, so this table neither reads nor writes them.
const entity::FieldTable<RP_ChatRoomListItem_R>& RP_ChatRoomListItem_R::fields() {
    using M = RP_ChatRoomListItem_R;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        formDecodedField<&M::roomName_>("roomName"),
        field<&M::lastChatType_>("lastChatType"),
        entity::typedChatContentField<&M::lastChatType_, &M::lastChatContent_, &M::lastChatContent_TypeFile_,
                                      &M::lastChatContent_TypeImage_, &M::lastChatContent_TypeUserEmoticon_,
                                      entity::UntypedContent::OwnMember>("lastChatContent"),
        field<&M::lastChatTime_>("lastChatTime"),
        field<&M::lastChatSequence_>("lastChatSequence"),
        field<&M::favorite_>("favorite"),
        field<&M::noti_>("noti"),
        field<&M::chatterCount_>("chatterCount"),
        field<&M::enteredSquence_>("enteredSquence"),
        field<&M::newChatCount_>("newChatCount"),
        field<&M::readSequence_>("readSequence"),
        field<&M::dispUserIds_>("dispUserIds"),
    };
    return table;
}

// The answer holds only roomList, an optional list whose entries are RP_ChatRoomListItem_R.
const entity::FieldTable<RP_ChatRoomList_R>& RP_ChatRoomList_R::fields() {
    using M = RP_ChatRoomList_R;
    static const entity::FieldTable<M> table{
        field<&M::roomList_>("roomList"),
    };
    return table;
}

const entity::FieldTable<RP_CreateChatRoom_S>& RP_CreateChatRoom_S::fields() {
    using M = RP_CreateChatRoom_S;
    static const entity::FieldTable<M> table{
        field<&M::chatterList_>("chatterList"),
        field<&M::groupIdList_>("groupIdList"),
    };
    return table;
}

// Same rows as RP_CreateChatRoom_S plus autoInviteChatterList; all three are optional value lists.
const entity::FieldTable<RP_CreateChatRoomWithConfirm_S>& RP_CreateChatRoomWithConfirm_S::fields() {
    using M = RP_CreateChatRoomWithConfirm_S;
    static const entity::FieldTable<M> table{
        field<&M::chatterList_>("chatterList"),
        field<&M::groupIdList_>("groupIdList"),
        field<&M::autoInviteChatterList_>("autoInviteChatterList"),
    };
    return table;
}

// Per-member rows; the key here is enteredSequence, not the enteredSquence used by the room rows.
const entity::FieldTable<RP_CreateChatRoom_ChatterId_R>& RP_CreateChatRoom_ChatterId_R::fields() {
    using M = RP_CreateChatRoom_ChatterId_R;
    static const entity::FieldTable<M> table{
        field<&M::chatterId_>("chatterId"),       field<&M::enteredSequence_>("enteredSequence"),
        field<&M::readSequence_>("readSequence"), field<&M::exitedSequence_>("exitedSequence"),
        field<&M::isExited_>("isExited"),
    };
    return table;
}

// The full room answer has the list entry's rows, but chatterIdList and totalChatCount take the
// place of chatterCount, newChatCount and dispUserIds. Its untyped last-message content uses
// AsText rather than OwnMember. lastChatContent_TypeEmoticon has no row.
const entity::FieldTable<RP_CreateChatRoom_R>& RP_CreateChatRoom_R::fields() {
    using M = RP_CreateChatRoom_R;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        formDecodedField<&M::roomName_>("roomName"),
        field<&M::lastChatType_>("lastChatType"),
        entity::typedChatContentField<&M::lastChatType_, &M::lastChatContent_, &M::lastChatContent_TypeFile_,
                                      &M::lastChatContent_TypeImage_, &M::lastChatContent_TypeUserEmoticon_,
                                      entity::UntypedContent::AsText>("lastChatContent"),
        field<&M::lastChatTime_>("lastChatTime"),
        field<&M::lastChatSequence_>("lastChatSequence"),
        field<&M::favorite_>("favorite"),
        field<&M::noti_>("noti"),
        field<&M::enteredSquence_>("enteredSquence"),
        field<&M::readSequence_>("readSequence"),
        field<&M::chatterIdList_>("chatterIdList"),
        field<&M::totalChatCount_>("totalChatCount"),
    };
    return table;
}

const entity::FieldTable<RP_ChatRoomInfo_S>& RP_ChatRoomInfo_S::fields() {
    using M = RP_ChatRoomInfo_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
    };
    return table;
}

const entity::FieldTable<RP_ChangeRoomName_S>& RP_ChangeRoomName_S::fields() {
    using M = RP_ChangeRoomName_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::roomName_>("roomName"),
    };
    return table;
}

const entity::FieldTable<RP_ExitChatRoom_S>& RP_ExitChatRoom_S::fields() {
    using M = RP_ExitChatRoom_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::isSave_>("isSave"),
    };
    return table;
}

const entity::FieldTable<RP_SetFavorite_S>& RP_SetFavorite_S::fields() {
    using M = RP_SetFavorite_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::isAdd_>("isAdd"),
    };
    return table;
}

const entity::FieldTable<RP_SetNoti_S>& RP_SetNoti_S::fields() {
    using M = RP_SetNoti_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::noti_>("noti"),
    };
    return table;
}

const entity::FieldTable<RP_SetChatMode>& RP_SetChatMode::fields() {
    using M = RP_SetChatMode;
    static const entity::FieldTable<M> table{
        field<&M::chatMode_>("chatMode"),
    };
    return table;
}

const entity::FieldTable<RP_ChatRoomAlarmState>& RP_ChatRoomAlarmState::fields() {
    using M = RP_ChatRoomAlarmState;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::alarmStatus_>("alarmStatus"),
    };
    return table;
}

// Paging and search request for stored logs: sDate, eDate and filter are texts, and the other five
// rows are integers.
const entity::FieldTable<RP_ChatLogList_S>& RP_ChatLogList_S::fields() {
    using M = RP_ChatLogList_S;
    static const entity::FieldTable<M> table{
        field<&M::roomType_>("roomType"),
        field<&M::orderBy_>("orderBy"),
        field<&M::currentCount_>("currentCount"),
        field<&M::requestCount_>("requestCount"),
        field<&M::sDate_>("sDate"),
        field<&M::eDate_>("eDate"),
        field<&M::searchType_>("searchType"),
        field<&M::filter_>("filter"),
    };
    return table;
}

// Rows of one stored log. roomName is form-decoded as in the room list, and isCheck has no row, so
// this table neither reads nor writes it.
const entity::FieldTable<RP_ChatLogListItem_R>& RP_ChatLogListItem_R::fields() {
    using M = RP_ChatLogListItem_R;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::historyId_>("historyId"),
        formDecodedField<&M::roomName_>("roomName"),
        field<&M::createdDate_>("createdDate"),
        field<&M::lastChatDate_>("lastChatDate"),
        field<&M::lastChatSequence_>("lastChatSequence"),
        field<&M::chatterCount_>("chatterCount"),
        field<&M::dispUserIds_>("dispUserIds"),
    };
    return table;
}

// The answer repeats roomType beside the list of RP_ChatLogListItem_R entries.
const entity::FieldTable<RP_ChatLogList_R>& RP_ChatLogList_R::fields() {
    using M = RP_ChatLogList_R;
    static const entity::FieldTable<M> table{
        field<&M::roomType_>("roomType"),
        field<&M::roomList_>("roomList"),
    };
    return table;
}

// A single optional list of room ids under roomIdList.
const entity::FieldTable<RP_DeleteChatHistory_S>& RP_DeleteChatHistory_S::fields() {
    using M = RP_DeleteChatHistory_S;
    static const entity::FieldTable<M> table{
        field<&M::roomIdList_>("roomIdList"),
    };
    return table;
}
