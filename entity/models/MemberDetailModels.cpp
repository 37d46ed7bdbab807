/*
 * Declares the key tables for the member profile, its memo, and the memo and notice requests. Two
 * rows replace the plain field behaviour. A keyless row logs a trace on each read and write, and
 * the profile's memo reader always builds a memo model. The set-memo request reads back either a
 * text or a memo object. personalNotiInfo and noti are both bound through formDecodedField instead
 * of field.
 */
#include "entity/models/MemberDetailModels.h"

#include "entity/Log.h"

using entity::field;
using entity::formDecodedField;

const entity::FieldTable<RP_UserDetail_S>& RP_UserDetail_S::fields() {
    using M = RP_UserDetail_S;
    static const entity::FieldTable<M> table{
        field<&M::uID_>("uID"),
        field<&M::uTY_>("uTY"),
    };
    return table;
}

const entity::FieldTable<RP_UserDetail_Memo_R>& RP_UserDetail_Memo_R::fields() {
    using M = RP_UserDetail_Memo_R;
    static const entity::FieldTable<M> table{
        field<&M::postItId_>("postItId"),
        field<&M::memo_>("memo"),
    };
    return table;
}

const entity::FieldTable<RP_UserDetail_R>& RP_UserDetail_R::fields() {
    using M = RP_UserDetail_R;
    // The trace lines (fixed texts, no message content) come right after the base step, before any field.
    entity::Field<M> traceRow{""};
    traceRow.read = [](M&, const entity::JsonValue*, std::string_view) {
        entity::logLine("setDataFromDic at RP_UserDetail_R");
    };
    // Writing logs the fixed prefix with nothing appended.
    traceRow.write = [](const M&, entity::Json&, std::string_view) { entity::logLine("setDataToDic at "); };

    // Always a memo model after reading: an object fills it, anything else is its text. Never a failure.
    entity::Field<M> memo = field<&M::memo_>("memo");
    memo.read = [](M& model, const entity::JsonValue* dic, std::string_view key) {
        // One unit is taken from ModelBudget before the nested memo model is created.
        entity::ModelBudget::take(1);
        // A fresh model replaces any earlier memo on each read, so a postItId from a previous read
        // never survives.
        model.memo_ = std::make_shared<RP_UserDetail_Memo_R>();
        const entity::JsonValue* value = CommonAPIModel::member(dic, key);
        if (value && value->is_object()) {
            model.memo_->setDataFromValue(value);
        } else {
            // For example, "memo": "call back" gives a memo model whose memo is "call back" and
            // whose postItId is left as constructed. Writing is not overridden, so the plain field
            // writer sends the model.
            model.memo_->setMemo(CommonAPIModel::getString(dic, key));
        }
    };

    static const entity::FieldTable<M> table{
        traceRow,
        field<&M::uID_>("uID"),
        field<&M::uNM_>("uNM"),
        field<&M::cNM_>("cNM"),
        field<&M::dept_>("dept"),
        field<&M::gNM_>("gNM"),
        field<&M::nickNM_>("nickNM"),
        field<&M::teamNM_>("teamNM"),
        field<&M::poz_>("poz"),
        field<&M::biz_>("biz"),
        field<&M::tel1_>("tel1"),
        field<&M::tel2_>("tel2"),
        field<&M::mob1_>("mob1"),
        field<&M::eml1_>("eml1"),
        field<&M::eml2_>("eml2"),
        field<&M::fax1_>("fax1"),
        field<&M::pic_>("pic"),
        field<&M::ip_>("ip"),
        memo,
        field<&M::uTY_>("uTY"),
        field<&M::telTY_>("telTY"),
        field<&M::sta_>("sta"),
        field<&M::telSta_>("telSta"),
        field<&M::isDel_>("isDel"),
        field<&M::infoUrl_>("infoUrl"),
        formDecodedField<&M::personalNotiInfo_>("personalNotiInfo"),
    };
    return table;
}

const entity::FieldTable<RP_SetUserMemo_S>& RP_SetUserMemo_S::fields() {
    using M = RP_SetUserMemo_S;
    // The answer may carry the memo object itself: then its inner "memo" is the text.
    entity::Field<M> memo = field<&M::memo_>("memo");
    memo.read = [](M& model, const entity::JsonValue* dic, std::string_view key) {
        const entity::JsonValue* value = CommonAPIModel::member(dic, key);
        // Both {"memo":{"postItId":"7","memo":"x"}} and {"memo":"x"} store "x". The object's
        // postItId is dropped.
        model.memo_ = CommonAPIModel::getString(value && value->is_object() ? value : dic, key);
    };
    static const entity::FieldTable<M> table{
        field<&M::uTY_>("uTY"),
        field<&M::uID_>("uID"),
        memo,
    };
    return table;
}

const entity::FieldTable<RP_PersonalNoti_S>& RP_PersonalNoti_S::fields() {
    using M = RP_PersonalNoti_S;
    static const entity::FieldTable<M> table{
        field<&M::uID_>("uID"),
        formDecodedField<&M::noti_>("noti"),
    };
    return table;
}
