#pragma once

// Messages of the device-management server: an envelope of a header object "head" and a body object
// "body". Part of the library's interface; the application itself does not use them.

#include <memory>
#include <string>
#include <string_view>

#include "entity/Fields.h"

// The envelope's header. Texts start empty, not none.
class ZEveru_Head : public entity::ModelBase<ZEveru_Head> {
  public:
    ENTITY_MODEL(ZEveru_Head)
    ENTITY_FIELD(entity::Text, responseCode, setResponseCode, std::string())
    ENTITY_FIELD(bool, error, setError)
    ENTITY_FIELD(entity::Text, errorType, setErrorType, std::string())
    ENTITY_FIELD(entity::Text, requestTime, setRequestTime, std::string())
    ENTITY_FIELD(entity::Text, command, setCommand, std::string())
    ENTITY_FIELD(entity::Text, service, setService, std::string())
    ENTITY_FIELD(entity::Text, responseMsg, setResponseMsg, std::string())
    ENTITY_FIELD(entity::Text, responseTime, setResponseTime, std::string())

  public:
    static const entity::FieldTable<ZEveru_Head>& fields();
};

// The envelope without a body. Reading fills the header it already holds.
class ZEveru_Model : public entity::ModelBase<ZEveru_Model> {
  public:
    ENTITY_MODEL(ZEveru_Model)
    ENTITY_FIELD(std::shared_ptr<ZEveru_Head>, head, setHead, std::make_shared<ZEveru_Head>())

  public:
    static const entity::FieldTable<ZEveru_Model>& fields();
};

namespace zeveru {

// The row under "body": M::bodyFields() read from and written into the body object. An absent or null
// body leaves the fields as they are; the body object is always written.
template <class M>
entity::Field<M> bodyField() {
    entity::Field<M> row{"body"};
    row.read = [](M& model, const entity::JsonValue* dic, std::string_view key) {
        const entity::JsonValue* body = CommonAPIModel::member(dic, key);
        if (!body || body->is_null()) {
            return;
        }
        if (!body->is_object()) {
            throw entity::ConversionFailure("the body is a " + std::string(entity::typeName(*body)) +
                                            ", not an object");
        }
        M::bodyFields().read(model, body);
    };
    row.write = [](const M& model, entity::Json& dic, std::string_view key) {
        entity::Json body = entity::Json::object();
        M::bodyFields().write(model, body);
        dic[std::string(key)] = std::move(body);
    };
    return row;
}

// The row under "msg" inside a response body: read as text into Model's msg (none when absent), written
// when msg holds a text.
template <class M>
entity::Field<M> bodyMsgField() {
    entity::Field<M> row{"msg"};
    row.read = [](M& model, const entity::JsonValue* body, std::string_view key) {
        entity::Text text = CommonAPIModel::getString(body, key);
        model.setMsg(text ? std::optional<entity::Json>(*text) : std::nullopt);
    };
    row.write = [](const M& model, entity::Json& body, std::string_view key) {
        if (model.msg() && model.msg()->is_string()) {
            body[std::string(key)] = *model.msg();
        }
    };
    return row;
}

}  // namespace zeveru

// Asks whether the device's agent is signed in.
class ZEveru_CheckAgentLogin_S : public entity::ModelBase<ZEveru_CheckAgentLogin_S, ZEveru_Model> {
  public:
    ENTITY_MODEL(ZEveru_CheckAgentLogin_S)
    ENTITY_FIELD(entity::Text, DEVICE_ID, setDEVICE_ID)

  public:
    static const entity::FieldTable<ZEveru_CheckAgentLogin_S>& fields();
    static const entity::FieldTable<ZEveru_CheckAgentLogin_S>& bodyFields();
};

class ZEveru_CheckAgentLogin_R : public entity::ModelBase<ZEveru_CheckAgentLogin_R, ZEveru_Model> {
  public:
    ENTITY_MODEL(ZEveru_CheckAgentLogin_R)
    ENTITY_FIELD(bool, success, setSuccess)
    ENTITY_FIELD(entity::Text, responseCode, setResponseCode)
    ENTITY_FIELD(entity::Text, iosProfileUrl, setIosProfileUrl)
    ENTITY_FIELD(entity::Text, iosProfileScheme, setIosProfileScheme)
    ENTITY_FIELD(entity::Text, androidUrl, setAndroidUrl)
    ENTITY_FIELD(entity::Text, androidPackage, setAndroidPackage)

  public:
    static const entity::FieldTable<ZEveru_CheckAgentLogin_R>& fields();
    static const entity::FieldTable<ZEveru_CheckAgentLogin_R>& bodyFields();
};

class ZEveru_SetPolicyCode_S : public entity::ModelBase<ZEveru_SetPolicyCode_S, ZEveru_Model> {
  public:
    ENTITY_MODEL(ZEveru_SetPolicyCode_S)
    ENTITY_FIELD(entity::Text, DEVICE_ID, setDEVICE_ID)
    ENTITY_FIELD(entity::Text, POLICY_CODE, setPOLICY_CODE)

  public:
    static const entity::FieldTable<ZEveru_SetPolicyCode_S>& fields();
    static const entity::FieldTable<ZEveru_SetPolicyCode_S>& bodyFields();
};

class ZEveru_SetPolicyCode_R : public entity::ModelBase<ZEveru_SetPolicyCode_R, ZEveru_Model> {
  public:
    ENTITY_MODEL(ZEveru_SetPolicyCode_R)
    ENTITY_FIELD(bool, success, setSuccess)

  public:
    static const entity::FieldTable<ZEveru_SetPolicyCode_R>& fields();
    static const entity::FieldTable<ZEveru_SetPolicyCode_R>& bodyFields();
};

// Signs in to the service.
class ZEveru_Login_S : public entity::ModelBase<ZEveru_Login_S, ZEveru_Model> {
  public:
    ENTITY_MODEL(ZEveru_Login_S)
    ENTITY_FIELD(entity::Text, userid, setUserid)
    ENTITY_FIELD(entity::Text, password, setPassword)

  public:
    static const entity::FieldTable<ZEveru_Login_S>& fields();
    static const entity::FieldTable<ZEveru_Login_S>& bodyFields();
};
