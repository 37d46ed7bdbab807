#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "entity/EntityHandler.h"
#include "entity/Json.h"
#include "entity/Model.h"
#include "frameworks/communication/WireFrame.h"

namespace devserver {

// A request body that is not the JSON its command expects; answered "svbr".
class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The request's body read as model T through the entity converter; throws BadRequest when there is
// none or it is not an object of that shape.
template <class T>
std::shared_ptr<T> parseBody(const WireFrame& frame) {
    if (frame.body.empty())
        throw BadRequest("the request has no body");
    // Only a JSON object goes on to the converter, whatever it makes of other text.
    if (!entity::Json::accept(frame.body) || frame.body.find_first_not_of(" \t\r\n") == std::string::npos ||
        frame.body[frame.body.find_first_not_of(" \t\r\n")] != '{')
        throw BadRequest("the body is not a JSON object");
    auto model = EntityHandler::forClass<T>().template convert<T>(std::string_view(frame.body));
    if (!model)
        throw BadRequest("the body is not a " + std::string(T::className));
    return model;
}

// The JSON form of a model.
entity::Json jsonOf(const Model& model);
// JSON text as it goes on the wire; texts that are not UTF-8 are repaired rather than refused.
std::string dumpBody(const entity::Json& value);
std::string bodyOf(const Model& model);
// {"msg": text}
std::string messageBody(const std::string& text);

// The form encoding the client undoes on room names: unreserved bytes stay, every other byte is %XX.
std::string formEncode(const std::string& text);

}  // namespace devserver
