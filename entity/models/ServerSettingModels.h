#pragma once

// Settings the server pushes to the client, and the notification switches stored at the server.

#include <cstdint>

#include "entity/Fields.h"

// The limits for attachments.
class RP_NotifyAttachment_R : public entity::ModelBase<RP_NotifyAttachment_R> {
  public:
    ENTITY_MODEL(RP_NotifyAttachment_R)
    ENTITY_FIELD(int32_t, dTY, setDTY)
    ENTITY_FIELD(entity::Text, msgSize, setMsgSize)
    ENTITY_FIELD(int32_t, msgCnt, setMsgCnt)
    ENTITY_FIELD(entity::Text, chatSize, setChatSize)

  public:
    static const entity::FieldTable<RP_NotifyAttachment_R>& fields();
};

// One useful sentence.
class RP_NotifyUsefulSentence_R : public entity::ModelBase<RP_NotifyUsefulSentence_R> {
  public:
    ENTITY_MODEL(RP_NotifyUsefulSentence_R)
    ENTITY_FIELD(entity::Text, hKey, setHKey)
    ENTITY_FIELD(entity::Text, kWord, setKWord)
    ENTITY_FIELD(int32_t, aTY, setATY)
    ENTITY_FIELD(int32_t, dTY, setDTY)

  public:
    static const entity::FieldTable<RP_NotifyUsefulSentence_R>& fields();
};

// The list of useful sentences ("uSentences" in JSON, the element "uSentence" in XML).
class RP_NotifyUsefulSentences_R : public entity::ModelBase<RP_NotifyUsefulSentences_R> {
  public:
    ENTITY_MODEL(RP_NotifyUsefulSentences_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_NotifyUsefulSentence_R>, uSentences, setUSentences)

  public:
    static const entity::FieldTable<RP_NotifyUsefulSentences_R>& fields();
};

// One changed counter.
class RP_NotifyCountChanged_Item_R : public entity::ModelBase<RP_NotifyCountChanged_Item_R> {
  public:
    ENTITY_MODEL(RP_NotifyCountChanged_Item_R)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(int32_t, cnt, setCnt)

  public:
    static const entity::FieldTable<RP_NotifyCountChanged_Item_R>& fields();
};

// Push: counters that changed.
class RP_NotifyCountChanged_R : public entity::ModelBase<RP_NotifyCountChanged_R> {
  public:
    ENTITY_MODEL(RP_NotifyCountChanged_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_NotifyCountChanged_Item_R>, countItems, setCountItems)

  public:
    static const entity::FieldTable<RP_NotifyCountChanged_R>& fields();
};

// One notification switch: the kind ("1" chats, "2" messages, "3" absence, "4" phone) and whether it is off.
class RP_NotifyPushNotiConfigItem : public entity::ModelBase<RP_NotifyPushNotiConfigItem> {
  public:
    ENTITY_MODEL(RP_NotifyPushNotiConfigItem)
    ENTITY_FIELD(entity::Text, type, setType)
    ENTITY_FIELD(int32_t, pushOff, setPushOff)

  public:
    static const entity::FieldTable<RP_NotifyPushNotiConfigItem>& fields();
};

// The notification switches; sent as a request and pushed back by the server.
class RP_NotifyPushNotiConfig : public entity::ModelBase<RP_NotifyPushNotiConfig> {
  public:
    ENTITY_MODEL(RP_NotifyPushNotiConfig)
    ENTITY_FIELD(entity::OptionalModelList<RP_NotifyPushNotiConfigItem>, pushNotiConfigs, setPushNotiConfigs)

  public:
    static const entity::FieldTable<RP_NotifyPushNotiConfig>& fields();
};
