/*
 * Builds the field tables for the server-settings and notification models declared in
 * ServerSettingModels.h. Each fields() pairs a member pointer with the text name that member is
 * stored under, in a fixed order. A nested list such as uSentences, countItems or pushNotiConfigs
 * is one entry here, and its element class has a table of its own.
 */
#include "entity/models/ServerSettingModels.h"

using entity::field;

const entity::FieldTable<RP_NotifyAttachment_R>& RP_NotifyAttachment_R::fields() {
    using M = RP_NotifyAttachment_R;
    // The table is a function-local static, so it is built once on the first call, with
    // thread-safe initialization. The returned reference stays valid for the rest of the program.
    static const entity::FieldTable<M> table{
        field<&M::dTY_>("dTY"),
        field<&M::msgSize_>("msgSize"),
        field<&M::msgCnt_>("msgCnt"),
        field<&M::chatSize_>("chatSize"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyUsefulSentence_R>& RP_NotifyUsefulSentence_R::fields() {
    using M = RP_NotifyUsefulSentence_R;
    static const entity::FieldTable<M> table{
        field<&M::hKey_>("hKey"),
        field<&M::kWord_>("kWord"),
        field<&M::aTY_>("aTY"),
        field<&M::dTY_>("dTY"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyUsefulSentences_R>& RP_NotifyUsefulSentences_R::fields() {
    using M = RP_NotifyUsefulSentences_R;
    // The whole list of sentences is a single entry; the fields of each sentence are in
    // RP_NotifyUsefulSentence_R's table above.
    static const entity::FieldTable<M> table{
        field<&M::uSentences_>("uSentences"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyCountChanged_Item_R>& RP_NotifyCountChanged_Item_R::fields() {
    using M = RP_NotifyCountChanged_Item_R;
    static const entity::FieldTable<M> table{
        field<&M::name_>("name"),
        field<&M::cnt_>("cnt"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyCountChanged_R>& RP_NotifyCountChanged_R::fields() {
    using M = RP_NotifyCountChanged_R;
    static const entity::FieldTable<M> table{
        field<&M::countItems_>("countItems"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyPushNotiConfigItem>& RP_NotifyPushNotiConfigItem::fields() {
    using M = RP_NotifyPushNotiConfigItem;
    static const entity::FieldTable<M> table{
        field<&M::type_>("type"),
        field<&M::pushOff_>("pushOff"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyPushNotiConfig>& RP_NotifyPushNotiConfig::fields() {
    using M = RP_NotifyPushNotiConfig;
    static const entity::FieldTable<M> table{
        field<&M::pushNotiConfigs_>("pushNotiConfigs"),
    };
    return table;
}
