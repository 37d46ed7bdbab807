/*
 * Turns models and messages into the JSON text the server sends back, and form-encodes text.
 * jsonOf fills an empty object through the model's setDataToDic, bodyOf dumps that, and
 * messageBody puts one text under "msg".
 */
#include "tools/devserver/WireBody.h"

namespace devserver {

entity::Json jsonOf(const Model& model) {
    entity::Json value = entity::Json::object();
    model.setDataToDic(value);
    return value;
}

std::string dumpBody(const entity::Json& value) {
    return value.dump(-1, ' ', false, entity::Json::error_handler_t::replace);
}

std::string bodyOf(const Model& model) {
    return dumpBody(jsonOf(model));
}

std::string messageBody(const std::string& text) {
    return dumpBody(entity::Json{{"msg", text}});
}

// Each byte outside A-Z, a-z, 0-9 and -_.~ becomes % and two upper-case hex digits; a space gives
// %20.
std::string formEncode(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xF]);
        }
    }
    return out;
}

}  // namespace devserver
