#include "entity/models/OrganisationModels.h"

using entity::field;

const entity::FieldTable<RP_DptGrp_R>& RP_DptGrp_R::fields() {
    static const entity::FieldTable<RP_DptGrp_R> table{
        field<&RP_DptGrp_R::gID_>("gID"),   field<&RP_DptGrp_R::gNM_>("gNM"),
        field<&RP_DptGrp_R::pID_>("pID"),   field<&RP_DptGrp_R::gTY_>("gTY"),
        field<&RP_DptGrp_R::seq_>("seq"),   field<&RP_DptGrp_R::cCnt_>("cCnt"),
        field<&RP_DptGrp_R::rgID_>("rgID"),
    };
    return table;
}

const entity::FieldTable<RP_DptUser_R>& RP_DptUser_R::fields() {
    using M = RP_DptUser_R;
    static const entity::FieldTable<M> table{
        field<&M::uID_>("uID"),       field<&M::ruID_>("ruID"),     field<&M::uNM_>("uNM"),
        field<&M::gID_>("gID"),       field<&M::gNM_>("gNM"),       field<&M::cNM_>("cNM"),
        field<&M::dept_>("dept"),     field<&M::nickNM_>("nickNM"), field<&M::teamNM_>("teamNM"),
        field<&M::poz_>("poz"),       field<&M::yNo_>("yNo"),       field<&M::biz_>("biz"),
        field<&M::tel1_>("tel1"),     field<&M::tel2_>("tel2"),     field<&M::mob1_>("mob1"),
        field<&M::eml1_>("eml1"),     field<&M::eml2_>("eml2"),     field<&M::fax1_>("fax1"),
        field<&M::pic_>("pic"),       field<&M::ip_>("ip"),         field<&M::memo_>("memo"),
        field<&M::uTY_>("uTY"),       field<&M::telTY_>("telTY"),   field<&M::sta_>("sta"),
        field<&M::telSta_>("telSta"), field<&M::isDel_>("isDel"),   field<&M::seq_>("seq"),
    };
    return table;
}

void RP_DptUser_R::didReadFields(const entity::Json*) {
    if (yNo_ == 0) {
        yNo_ = 9999;
    }
}

const entity::FieldTable<RP_DptList_R>& RP_DptList_R::fields() {
    static const entity::FieldTable<RP_DptList_R> table{
        field<&RP_DptList_R::grps_>("grps"),
        field<&RP_DptList_R::users_>("users"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyBuddyAliasItem_R>& RP_NotifyBuddyAliasItem_R::fields() {
    using M = RP_NotifyBuddyAliasItem_R;
    static const entity::FieldTable<M> table{
        field<&M::uID_>("uID"),
        field<&M::alias_>("alias"),
    };
    return table;
}

const entity::FieldTable<RP_NotifyBuddyAliasList_R>& RP_NotifyBuddyAliasList_R::fields() {
    using M = RP_NotifyBuddyAliasList_R;
    static const entity::FieldTable<M> table{
        field<&M::users_>("users"),
    };
    return table;
}
