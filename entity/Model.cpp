#include "entity/Model.h"

#include "entity/CommonAPIModel.h"

void Model::setDataFromDic(const entity::Json* dic) {
    if (!dic) {
        setDataFromValue(nullptr);
        return;
    }
    const entity::JsonValue value = entity::toValue(*dic);
    setDataFromValue(&value);
}

void Model::setDataFromValue(const entity::JsonValue* dic) {
    const entity::JsonValue* value = CommonAPIModel::member(dic, "msg");
    msg_ = value ? std::optional<entity::Json>(entity::toJson(*value)) : std::nullopt;
}

void Model::setDataToDic(entity::Json& dic) const {
    if (msg_) {
        dic["msg"] = *msg_;
    }
}
