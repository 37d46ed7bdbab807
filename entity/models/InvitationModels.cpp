/*
 * Declares the JSON key tables for the room-membership models: the two invite requests, the pushes
 * about invitations, exits and read positions, and the accept and reject messages. Each fields()
 * builds one function-local static table on its first call and returns it from then on. Every row
 * binds a member to the key of the same name. The wire key is the string in the row, not the
 * member name, so renaming a member keeps the protocol only if the string stays.
 */
#include "entity/models/InvitationModels.h"

using entity::field;

// This table has the same two rows as the confirm variant below, so the two requests differ only
// in their class. Here chatterList goes out as a plain value list, unlike the push, which reads a
// list of item models.
const entity::FieldTable<RP_ChatterInvite_S>& RP_ChatterInvite_S::fields() {
    using M = RP_ChatterInvite_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterList_>("chatterList"),
    };
    return table;
}

const entity::FieldTable<RP_ChatterInviteWithConfirm_S>& RP_ChatterInviteWithConfirm_S::fields() {
    using M = RP_ChatterInviteWithConfirm_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterList_>("chatterList"),
    };
    return table;
}

// Each entry of the push's chatterList is read through this table.
const entity::FieldTable<RP_NotiInvitedChatter_Item_R>& RP_NotiInvitedChatter_Item_R::fields() {
    using M = RP_NotiInvitedChatter_Item_R;
    static const entity::FieldTable<M> table{
        field<&M::chatterId_>("chatterId"),
        field<&M::chatterInfo_>("chatterInfo"),
    };
    return table;
}

const entity::FieldTable<RP_NotiInvitedChatter_R>& RP_NotiInvitedChatter_R::fields() {
    using M = RP_NotiInvitedChatter_R;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterList_>("chatterList"),
    };
    return table;
}

const entity::FieldTable<RP_NotiExitChatRoom_R>& RP_NotiExitChatRoom_R::fields() {
    using M = RP_NotiExitChatRoom_R;
    // exitedSequence is a number, while every id and info is a text.
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterId_>("chatterId"),
        field<&M::chatterInfo_>("chatterInfo"),
        field<&M::exitedSequence_>("exitedSequence"),
    };
    return table;
}

// readSequence is the position up to which chatterId has read roomId.
const entity::FieldTable<RP_NotiUnreadChatterCount_R>& RP_NotiUnreadChatterCount_R::fields() {
    using M = RP_NotiUnreadChatterCount_R;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterId_>("chatterId"),
        field<&M::readSequence_>("readSequence"),
    };
    return table;
}

const entity::FieldTable<RP_NotiInvitationWithConfirm_R>& RP_NotiInvitationWithConfirm_R::fields() {
    using M = RP_NotiInvitationWithConfirm_R;
    // The inviter appears as inviteChatterId and inviteChatterInfo. The accept and reject messages
    // echo the same inviteChatterId.
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::inviteChatterId_>("inviteChatterId"),
        field<&M::inviteChatterInfo_>("inviteChatterInfo"),
    };
    return table;
}

const entity::FieldTable<RP_NotiAcceptedInvitation_S>& RP_NotiAcceptedInvitation_S::fields() {
    using M = RP_NotiAcceptedInvitation_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterId_>("chatterId"),
        field<&M::inviteChatterId_>("inviteChatterId"),
    };
    return table;
}

const entity::FieldTable<RP_NotiRejectedInvitation_S>& RP_NotiRejectedInvitation_S::fields() {
    using M = RP_NotiRejectedInvitation_S;
    // This table extends the accept message's rows with chatterInfo.
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatterId_>("chatterId"),
        field<&M::chatterInfo_>("chatterInfo"),
        field<&M::inviteChatterId_>("inviteChatterId"),
    };
    return table;
}
