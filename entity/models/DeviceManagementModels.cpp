/*
 * Builds the field tables of the device-management envelope. ZEveru_Head maps its eight header
 * members to keys of the same names. ZEveru_Model gives "head" a custom row that fills the header
 * in place. Each request or answer model has a fields() table of one "body" row, which reads and
 * writes through that model's bodyFields() table. All tables are function-local statics built on
 * the first call.
 */
#include "entity/models/DeviceManagementModels.h"

using entity::field;
using zeveru::bodyField;
using zeveru::bodyMsgField;

const entity::FieldTable<ZEveru_Head>& ZEveru_Head::fields() {
    using M = ZEveru_Head;
    static const entity::FieldTable<M> table{
        field<&M::responseCode_>("responseCode"), field<&M::error_>("error"),
        field<&M::errorType_>("errorType"),       field<&M::requestTime_>("requestTime"),
        field<&M::command_>("command"),           field<&M::service_>("service"),
        field<&M::responseMsg_>("responseMsg"),   field<&M::responseTime_>("responseTime"),
    };
    return table;
}

const entity::FieldTable<ZEveru_Model>& ZEveru_Model::fields() {
    using M = ZEveru_Model;
    // Not the plain nested-model rule: the header already held is filled, not replaced.
    entity::Field<M> head{"head"};
    // Looks up the member under key. Only when it is present, not null, and head_ is set does it
    // fill the existing header in place. An absent or null head, or a null head_, leaves the model
    // as it was rather than resetting it.
    head.read = [](M& model, const entity::JsonValue* dic, std::string_view key) {
        const entity::JsonValue* value = CommonAPIModel::member(dic, key);
        if (value && !value->is_null() && model.head_) {
            model.head_->setDataFromValue(value);
        }
    };
    // Writing uses the generic codec for the header pointer, so only reading differs from the
    // plain nested-model row.
    head.write = [](const M& model, entity::Json& dic, std::string_view key) {
        entity::FieldCodec<std::shared_ptr<ZEveru_Head>>::write(model.head_, dic, key);
    };
    // The table keeps a copy of the row built on the first call; rows built on later calls are
    // discarded.
    static const entity::FieldTable<M> table{head};
    return table;
}

const entity::FieldTable<ZEveru_CheckAgentLogin_S>& ZEveru_CheckAgentLogin_S::fields() {
    // Each envelope model's table is this one body row, and its lambdas call bodyFields(), so the
    // body's members are listed only in that second table.
    static const entity::FieldTable<ZEveru_CheckAgentLogin_S> table{bodyField<ZEveru_CheckAgentLogin_S>()};
    return table;
}

const entity::FieldTable<ZEveru_CheckAgentLogin_S>& ZEveru_CheckAgentLogin_S::bodyFields() {
    using M = ZEveru_CheckAgentLogin_S;
    static const entity::FieldTable<M> table{
        field<&M::DEVICE_ID_>("DEVICE_ID"),
    };
    return table;
}

const entity::FieldTable<ZEveru_CheckAgentLogin_R>& ZEveru_CheckAgentLogin_R::fields() {
    static const entity::FieldTable<ZEveru_CheckAgentLogin_R> table{bodyField<ZEveru_CheckAgentLogin_R>()};
    return table;
}

const entity::FieldTable<ZEveru_CheckAgentLogin_R>& ZEveru_CheckAgentLogin_R::bodyFields() {
    using M = ZEveru_CheckAgentLogin_R;
    // The answer body carries its own responseCode beside success and msg, separate from the
    // responseCode in ZEveru_Head. bodyMsgField stores msg as a JSON string or none.
    static const entity::FieldTable<M> table{
        field<&M::success_>("success"),
        bodyMsgField<M>(),
        field<&M::responseCode_>("responseCode"),
        field<&M::iosProfileUrl_>("iosProfileUrl"),
        field<&M::iosProfileScheme_>("iosProfileScheme"),
        field<&M::androidUrl_>("androidUrl"),
        field<&M::androidPackage_>("androidPackage"),
    };
    return table;
}

const entity::FieldTable<ZEveru_SetPolicyCode_S>& ZEveru_SetPolicyCode_S::fields() {
    static const entity::FieldTable<ZEveru_SetPolicyCode_S> table{bodyField<ZEveru_SetPolicyCode_S>()};
    return table;
}

const entity::FieldTable<ZEveru_SetPolicyCode_S>& ZEveru_SetPolicyCode_S::bodyFields() {
    using M = ZEveru_SetPolicyCode_S;
    static const entity::FieldTable<M> table{
        field<&M::DEVICE_ID_>("DEVICE_ID"),
        field<&M::POLICY_CODE_>("POLICY_CODE"),
    };
    return table;
}

const entity::FieldTable<ZEveru_SetPolicyCode_R>& ZEveru_SetPolicyCode_R::fields() {
    static const entity::FieldTable<ZEveru_SetPolicyCode_R> table{bodyField<ZEveru_SetPolicyCode_R>()};
    return table;
}

const entity::FieldTable<ZEveru_SetPolicyCode_R>& ZEveru_SetPolicyCode_R::bodyFields() {
    using M = ZEveru_SetPolicyCode_R;
    static const entity::FieldTable<M> table{
        field<&M::success_>("success"),
        bodyMsgField<M>(),
    };
    return table;
}

const entity::FieldTable<ZEveru_Login_S>& ZEveru_Login_S::fields() {
    static const entity::FieldTable<ZEveru_Login_S> table{bodyField<ZEveru_Login_S>()};
    return table;
}

// userid and password are plain rows inside the body object.
const entity::FieldTable<ZEveru_Login_S>& ZEveru_Login_S::bodyFields() {
    using M = ZEveru_Login_S;
    static const entity::FieldTable<M> table{
        field<&M::userid_>("userid"),
        field<&M::password_>("password"),
    };
    return table;
}
