/*
 * Builds the field tables of the organisation and buddy models, together with the sort-number rule
 * they use. Each fields() makes its table once as a function-local static and returns a reference
 * to it. Each entry pairs a member pointer with the wire key it is read and written under. Members
 * marked local in the header appear in no table, so reading and writing through these tables
 * leaves them out. RP_DptUser_R and RP_TinyUserInfoItem_R call sortNumberOrLast from
 * didReadFields, so a yNo of 0 becomes 9999.
 */
#include "entity/models/OrganisationModels.h"

using entity::field;
using entity::formDecodedField;

// For example, 0 gives 9999 and 7 gives 7. Only 0 is replaced, so negative numbers pass through
// unchanged, and a real 9999 ties with every unsorted member. Applying the function twice gives
// the same result as applying it once.
int32_t entity::sortNumberOrLast(int32_t yNo) {
    return yNo == 0 ? 9999 : yNo;
}

const entity::FieldTable<RP_DptList_S>& RP_DptList_S::fields() {
    using M = RP_DptList_S;
    // The static is built on the first call, only once even across threads under C++11 rules, and
    // every later call returns that same table. Keys must match the server's spelling exactly.
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),     field<&M::gID_>("gID"),     field<&M::parent_>("parent"),
        field<&M::child_>("child"), field<&M::schTY_>("schTY"), field<&M::sch_>("sch"),
    };
    return table;
}

const entity::FieldTable<RP_DptGrp_R>& RP_DptGrp_R::fields() {
    // Lists the seven wire members. isCheck and itemIdx are left out, so they take no part in
    // reading or writing.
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
    // Every wire member of the class appears here, but isCheck, isSaved, itemIdx, addMemberType
    // and msgRecvType do not. Removing the ruID entry would leave ruID_ unread from the wire, so
    // getUserId would see only what the client had set.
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

// Rewrites the yNo that was just read: a member read with yNo 0 ends up with 9999, while one read
// with 12 keeps 12.
void RP_DptUser_R::didReadFields() {
    yNo_ = entity::sortNumberOrLast(yNo_);
}

const entity::FieldTable<RP_DptList_R>& RP_DptList_R::fields() {
    // grps and users are nested model lists, and each element is read through its own class's
    // table.
    static const entity::FieldTable<RP_DptList_R> table{
        field<&RP_DptList_R::grps_>("grps"),
        field<&RP_DptList_R::users_>("users"),
    };
    return table;
}

const entity::FieldTable<RP_TinyUserInfoList_S>& RP_TinyUserInfoList_S::fields() {
    using M = RP_TinyUserInfoList_S;
    // userIds is an OptionalValueList, so the ids travel as a list of values rather than as the
    // comma-joined Text used by the join and delete requests.
    static const entity::FieldTable<M> table{
        field<&M::userIds_>("userIds"),
    };
    return table;
}

const entity::FieldTable<RP_TinyUserInfoItem_R>& RP_TinyUserInfoItem_R::fields() {
    using M = RP_TinyUserInfoItem_R;
    // personalNotiInfo is the only entry in this file built with formDecodedField instead of
    // field, so its text goes through that helper; every other member uses plain field.
    static const entity::FieldTable<M> table{
        field<&M::userId_>("userId"),
        field<&M::userName_>("userName"),
        field<&M::alias_>("alias"),
        field<&M::teamName_>("teamName"),
        field<&M::position_>("position"),
        field<&M::yNo_>("yNo"),
        field<&M::telephone1_>("telephone1"),
        field<&M::picture_>("picture"),
        field<&M::userType_>("userType"),
        field<&M::status_>("status"),
        field<&M::phoneStatus_>("phoneStatus"),
        formDecodedField<&M::personalNotiInfo_>("personalNotiInfo"),
        field<&M::userInfoUrl_>("userInfoUrl"),
    };
    return table;
}

// Applies the same mapping as RP_DptUser_R: a read yNo of 0 becomes 9999.
void RP_TinyUserInfoItem_R::didReadFields() {
    yNo_ = entity::sortNumberOrLast(yNo_);
}

const entity::FieldTable<RP_TinyUserInfoList_R>& RP_TinyUserInfoList_R::fields() {
    using M = RP_TinyUserInfoList_R;
    static const entity::FieldTable<M> table{
        field<&M::users_>("users"),
    };
    return table;
}

const entity::FieldTable<RP_GroupAdd_S>& RP_GroupAdd_S::fields() {
    using M = RP_GroupAdd_S;
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),
        field<&M::gNM_>("gNM"),
        field<&M::pID_>("pID"),
    };
    return table;
}

const entity::FieldTable<RP_GroupModify_S>& RP_GroupModify_S::fields() {
    using M = RP_GroupModify_S;
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),
        field<&M::gID_>("gID"),
        field<&M::gNM_>("gNM"),
    };
    return table;
}

const entity::FieldTable<RP_GroupAddModify_R>& RP_GroupAddModify_R::fields() {
    using M = RP_GroupAddModify_R;
    // Answers both RP_GroupAdd_S and RP_GroupModify_S, so it carries the union of their keys (gTY,
    // gID, gNM, pID) plus aTY and seq.
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"), field<&M::gID_>("gID"), field<&M::gNM_>("gNM"),
        field<&M::pID_>("pID"), field<&M::aTY_>("aTY"), field<&M::seq_>("seq"),
    };
    return table;
}

const entity::FieldTable<RP_GroupDelete_S>& RP_GroupDelete_S::fields() {
    using M = RP_GroupDelete_S;
    // gID is Text here and holds comma-joined ids, while RP_GroupModify_S sends a single int32_t
    // gID under the same key.
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),
        field<&M::gID_>("gID"),
    };
    return table;
}

const entity::FieldTable<RP_GroupDelete_R>& RP_GroupDelete_R::fields() {
    using M = RP_GroupDelete_R;
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),
        field<&M::gID_>("gID"),
        field<&M::aTY_>("aTY"),
    };
    return table;
}

const entity::FieldTable<RP_GroupJoin_S>& RP_GroupJoin_S::fields() {
    using M = RP_GroupJoin_S;
    static const entity::FieldTable<M> table{
        field<&M::gID_>("gID"),
        field<&M::gTY_>("gTY"),
        field<&M::groups_>("groups"),
    };
    return table;
}

const entity::FieldTable<RP_UserJoin_S>& RP_UserJoin_S::fields() {
    using M = RP_UserJoin_S;
    static const entity::FieldTable<M> table{
        field<&M::uID_>("uID"),
        field<&M::gID_>("gID"),
    };
    return table;
}

const entity::FieldTable<RP_UserAddModify_S>& RP_UserAddModify_S::fields() {
    using M = RP_UserAddModify_S;
    // pgID and uTY are OptionalNumber and can be left unset, while gID and gTY always hold a
    // number.
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),   field<&M::uID_>("uID"),   field<&M::uNM_>("uNM"),
        field<&M::gID_>("gID"),   field<&M::pgID_>("pgID"), field<&M::gNM_>("gNM"),
        field<&M::cNM_>("cNM"),   field<&M::dept_>("dept"), field<&M::poz_>("poz"),
        field<&M::biz_>("biz"),   field<&M::tel1_>("tel1"), field<&M::tel2_>("tel2"),
        field<&M::mob1_>("mob1"), field<&M::eml1_>("eml1"), field<&M::eml2_>("eml2"),
        field<&M::fax1_>("fax1"), field<&M::memo_>("memo"), field<&M::pic_>("pic"),
        field<&M::uTY_>("uTY"),
    };
    return table;
}

const entity::FieldTable<RP_UserDelete_S>& RP_UserDelete_S::fields() {
    using M = RP_UserDelete_S;
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),
        field<&M::uID_>("uID"),
    };
    return table;
}

const entity::FieldTable<RP_UserDelete_R>& RP_UserDelete_R::fields() {
    using M = RP_UserDelete_R;
    // The answer uses the key "ID" while RP_UserDelete_S sends "uID". Spelling it "uID" here would
    // leave uID_ unread.
    static const entity::FieldTable<M> table{
        field<&M::gTY_>("gTY"),
        field<&M::uID_>("ID"),
        field<&M::aTY_>("aTY"),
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

const entity::FieldTable<RP_NotifyStatusChanged_R>& RP_NotifyStatusChanged_R::fields() {
    using M = RP_NotifyStatusChanged_R;
    // sta and uTY reuse the same keys as the matching members of RP_DptUser_R.
    static const entity::FieldTable<M> table{
        field<&M::uID_>("uID"),
        field<&M::sta_>("sta"),
        field<&M::uTY_>("uTY"),
    };
    return table;
}
