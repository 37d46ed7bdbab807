#include "entity/Model.h"

#include "entity/CommonAPIModel.h"

void Model::setDataFromDic(const entity::Json* dic) {
    const entity::Json* value = CommonAPIModel::member(dic, "msg");
    msg_ = value ? std::optional<entity::Json>(*value) : std::nullopt;
}

void Model::setDataToDic(entity::Json& dic) const {
    if (msg_) {
        dic["msg"] = *msg_;
    }
}
