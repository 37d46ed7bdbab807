/*
 * Implements the base model, which reads and writes only "msg" and gives the direct reading plan
 * for it.
 */
#include "entity/Model.h"

#include "entity/CommonAPIModel.h"
#include "entity/ReadingPlan.h"

void Model::setDataFromDic(const entity::Json* dic) {
    // No object at all still runs the class chain, so each field reads as absent.
    if (!dic) {
        setDataFromValue(nullptr);
        return;
    }
    // The Json is copied into a JsonValue so both entry points share one reading path.
    const entity::JsonValue value = entity::toValue(*dic);
    setDataFromValue(&value);
}

void Model::setDataFromValue(const entity::JsonValue* dic) {
    const entity::JsonValue* value = CommonAPIModel::member(dic, "msg");
    // An absent key gives none; a JSON null is held as null.
    msg_ = value ? std::optional<entity::Json>(entity::toJson(*value)) : std::nullopt;
}

void Model::setDataToDic(entity::Json& dic) const {
    if (msg_) {
        dic["msg"] = *msg_;
    }
}

const entity::ReadingPlan& Model::classPlan() {
    // Built once on first use and marked direct.
    static const entity::ReadingPlan plan = [] {
        entity::ReadingPlan value(true);
        entity::ReadingRow msg;
        msg.key = "msg";
        msg.read = [](Model& model, const entity::JsonValue* value, std::string_view) {
            model.msg_ = value ? std::optional<entity::Json>(entity::toJson(*value)) : std::nullopt;
        };
        value.add(msg);
        value.index();
        return value;
    }();
    return plan;
}

const entity::ReadingPlan& Model::readingPlan() const {
    return classPlan();
}
