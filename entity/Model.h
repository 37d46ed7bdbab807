#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "entity/Json.h"
#include "entity/JsonValue.h"
#include "entity/ModelClass.h"

namespace entity {
class ReadingPlan;
}

// The protocol of every model: fill from a JSON object (or from no object at all) and write into one.
class IModel {
  public:
    virtual ~IModel() = default;
    virtual void setDataFromDic(const entity::Json* dic) = 0;
    virtual void setDataToDic(entity::Json& dic) const = 0;
};

// Base of every message. Holds "msg" exactly as it arrived: a held JSON null is not the same as none.
// A received message is read from its JsonValue tree (setDataFromValue, which every class extends);
// setDataFromDic reads a Json object the same way.
class Model : public IModel, public std::enable_shared_from_this<Model> {
  public:
    static constexpr std::string_view className = "Model";

    Model() = default;
    Model(const Model&) = default;
    Model& operator=(const Model&) = default;
    ~Model() override = default;

    void setDataFromDic(const entity::Json* dic) override;
    void setDataToDic(entity::Json& dic) const override;
    // Fills the model from a received value (nullptr: no object at all).
    virtual void setDataFromValue(const entity::JsonValue* dic);

    const std::optional<entity::Json>& msg() const { return msg_; }
    void setMsg(std::optional<entity::Json> msg) { msg_ = std::move(msg); }

    virtual const entity::ModelClass& modelClass() const { return entity::ModelClass::of<Model>(); }
    // How the model's class reads a received object (see ReadingPlan); the base reads "msg".
    static const entity::ReadingPlan& classPlan();
    virtual const entity::ReadingPlan& readingPlan() const;

  private:
    std::optional<entity::Json> msg_;
};
