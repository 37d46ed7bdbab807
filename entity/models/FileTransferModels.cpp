/*
 * Declares the JSON key table of each file-transfer model. Each fields() builds its table once, as
 * a function-local static, and returns that same table on every later call. Most rows bind a
 * member to the key of the same name, but uId_ travels as "id". The answer file model keeps its
 * "msg" in the base's Json member and exposes it as a text through msg() and setMsg(). The custom
 * "msg" row uses that pair on both read and write, so any kind of JSON value is handled as a text.
 */
#include "entity/models/FileTransferModels.h"

using entity::field;

const entity::FieldTable<RP_FileUpDownLoad_DestInfo_S>& RP_FileUpDownLoad_DestInfo_S::fields() {
    using M = RP_FileUpDownLoad_DestInfo_S;
    static const entity::FieldTable<M> table{
        field<&M::msgID_>("msgID"),
        field<&M::uID_>("uID"),
        field<&M::gTY_>("gTY"),
        field<&M::gID_>("gID"),
    };
    return table;
}

const entity::FieldTable<RP_FileUpDownLoad_File_S>& RP_FileUpDownLoad_File_S::fields() {
    using M = RP_FileUpDownLoad_File_S;
    // Both uId_ and fId_ exist; only uId_ maps to "id", while fId_ keeps its own key.
    static const entity::FieldTable<M> table{
        field<&M::uId_>("id"),      field<&M::fId_>("fId"),
        field<&M::name_>("name"),   field<&M::path_>("path"),
        field<&M::sType_>("sType"), field<&M::tSize_>("tSize"),
        field<&M::idx_>("idx"),     field<&M::sLen_>("sLen"),
        field<&M::len_>("len"),     field<&M::isMobile_>("isMobile"),
    };
    return table;
}

const entity::FieldTable<RP_FileUpDownLoadRequest_S>& RP_FileUpDownLoadRequest_S::fields() {
    using M = RP_FileUpDownLoadRequest_S;
    static const entity::FieldTable<M> table{
        field<&M::dest_>("dest"),
        field<&M::destInfo_>("destInfo"),
        field<&M::files_>("files"),
    };
    return table;
}

entity::Text RP_FileUpDownLoad_File_R::msg() const {
    // Whatever the base holds reads by the one text rule.
    const auto& held = Model::msg();
    // An absent base value returns none without calling textOf.
    return held ? CommonAPIModel::textOf(*held) : std::nullopt;
}

void RP_FileUpDownLoad_File_R::setMsg(entity::Text value) {
    // None clears the base member, while a text is moved into a Json, so a later msg() gives it
    // back through textOf.
    Model::setMsg(value ? std::optional<entity::Json>(std::move(*value)) : std::nullopt);
}

const entity::FieldTable<RP_FileUpDownLoad_File_R>& RP_FileUpDownLoad_File_R::fields() {
    using M = RP_FileUpDownLoad_File_R;
    // After the base has taken "msg" unconverted, it is read and written again as a text.
    entity::Field<M> msgAsText{"msg"};
    msgAsText.read = [](M& m, const entity::JsonValue* d, std::string_view k) {
        // The read goes through setMsg, so the base member ends up holding the text, not the
        // original JSON kind.
        m.setMsg(CommonAPIModel::getString(d, k));
    };
    msgAsText.write = [](const M& m, entity::Json& d, std::string_view k) {
        CommonAPIModel::setString(d, m.msg(), k);
    };
    static const entity::FieldTable<M> table{
        field<&M::uId_>("id"),
        field<&M::ip_>("ip"),
        field<&M::port_>("port"),
        field<&M::res_>("res"),
        msgAsText,
    };
    return table;
}

const entity::FieldTable<RP_FileUpDownLoadRequest_R>& RP_FileUpDownLoadRequest_R::fields() {
    using M = RP_FileUpDownLoadRequest_R;
    static const entity::FieldTable<M> table{
        field<&M::files_>("files"),
    };
    return table;
}

const entity::FieldTable<RP_FileUpLoad_Result_R>& RP_FileUpLoad_Result_R::fields() {
    using M = RP_FileUpLoad_Result_R;
    static const entity::FieldTable<M> table{
        field<&M::uniqueFileName_>("uniqueFileName"),
        field<&M::rLen_>("rLen"),
        field<&M::errCode_>("errCode"),
        field<&M::errMsg_>("errMsg"),
    };
    return table;
}
