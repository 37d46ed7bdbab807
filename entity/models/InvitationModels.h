#pragma once

// Room membership: inviting users, the pushes that announce invitations, departures and read positions,
// and the invitation that the user accepts or rejects.

#include <cstdint>

#include "entity/Fields.h"

// Request: invite users into a room.
class RP_ChatterInvite_S : public entity::ModelBase<RP_ChatterInvite_S> {
  public:
    ENTITY_MODEL(RP_ChatterInvite_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::OptionalValueList, chatterList, setChatterList)

  public:
    static const entity::FieldTable<RP_ChatterInvite_S>& fields();
};

// Request: invite users who must confirm.
class RP_ChatterInviteWithConfirm_S : public entity::ModelBase<RP_ChatterInviteWithConfirm_S> {
  public:
    ENTITY_MODEL(RP_ChatterInviteWithConfirm_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::OptionalValueList, chatterList, setChatterList)

  public:
    static const entity::FieldTable<RP_ChatterInviteWithConfirm_S>& fields();
};

// One invited user.
class RP_NotiInvitedChatter_Item_R : public entity::ModelBase<RP_NotiInvitedChatter_Item_R> {
  public:
    ENTITY_MODEL(RP_NotiInvitedChatter_Item_R)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(entity::Text, chatterInfo, setChatterInfo)

  public:
    static const entity::FieldTable<RP_NotiInvitedChatter_Item_R>& fields();
};

// Push: users were invited into a room.
class RP_NotiInvitedChatter_R : public entity::ModelBase<RP_NotiInvitedChatter_R> {
  public:
    ENTITY_MODEL(RP_NotiInvitedChatter_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::OptionalModelList<RP_NotiInvitedChatter_Item_R>, chatterList, setChatterList)

  public:
    static const entity::FieldTable<RP_NotiInvitedChatter_R>& fields();
};

// Push: a member left a room.
class RP_NotiExitChatRoom_R : public entity::ModelBase<RP_NotiExitChatRoom_R> {
  public:
    ENTITY_MODEL(RP_NotiExitChatRoom_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(entity::Text, chatterInfo, setChatterInfo)
    ENTITY_FIELD(int32_t, exitedSequence, setExitedSequence)

  public:
    static const entity::FieldTable<RP_NotiExitChatRoom_R>& fields();
};

// Push: a member has read a room up to a sequence.
class RP_NotiUnreadChatterCount_R : public entity::ModelBase<RP_NotiUnreadChatterCount_R> {
  public:
    ENTITY_MODEL(RP_NotiUnreadChatterCount_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(int32_t, readSequence, setReadSequence)

  public:
    static const entity::FieldTable<RP_NotiUnreadChatterCount_R>& fields();
};

// Push: the user is invited into a room and must accept or reject.
class RP_NotiInvitationWithConfirm_R : public entity::ModelBase<RP_NotiInvitationWithConfirm_R> {
  public:
    ENTITY_MODEL(RP_NotiInvitationWithConfirm_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, inviteChatterId, setInviteChatterId)
    ENTITY_FIELD(entity::Text, inviteChatterInfo, setInviteChatterInfo)

  public:
    static const entity::FieldTable<RP_NotiInvitationWithConfirm_R>& fields();
};

// Request: accept an invitation.
class RP_NotiAcceptedInvitation_S : public entity::ModelBase<RP_NotiAcceptedInvitation_S> {
  public:
    ENTITY_MODEL(RP_NotiAcceptedInvitation_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(entity::Text, inviteChatterId, setInviteChatterId)

  public:
    static const entity::FieldTable<RP_NotiAcceptedInvitation_S>& fields();
};

// Request: reject an invitation; also the push that tells a room an invitation was rejected.
class RP_NotiRejectedInvitation_S : public entity::ModelBase<RP_NotiRejectedInvitation_S> {
  public:
    ENTITY_MODEL(RP_NotiRejectedInvitation_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(entity::Text, chatterInfo, setChatterInfo)
    ENTITY_FIELD(entity::Text, inviteChatterId, setInviteChatterId)

  public:
    static const entity::FieldTable<RP_NotiRejectedInvitation_S>& fields();
};
