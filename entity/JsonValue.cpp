/*
 * Converts a value tree between boost::json (received messages) and nlohmann Json (models) in both
 * directions, and names a value's JSON type. Each conversion keeps its own stack of pending
 * (source node, destination slot) pairs. It pops a pair and writes the node's scalar or an empty,
 * sized container into the slot. It then pushes one pair per child, so the whole tree is filled in
 * place without recursion.
 */
#include "entity/JsonValue.h"

#include <utility>
#include <vector>

#include <boost/json.hpp>

namespace entity {

// Both conversions walk the tree with a stack of their own: a Json built in code may nest deeper than
// the call stack allows. Containers are sized first, so the slots that are filled later never move.

Json toJson(const JsonValue& value) {
    Json result;
    // A slot is always created before its pair is pushed, so children can be filled in any order;
    // popping from the back handles the last child first.
    std::vector<std::pair<const JsonValue*, Json*>> pending{{&value, &result}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        switch (from->kind()) {
            case boost::json::kind::null:
                *to = nullptr;
                break;
            case boost::json::kind::bool_:
                *to = from->get_bool();
                break;
            case boost::json::kind::int64:
                *to = from->get_int64();
                break;
            // Unsigned stays unsigned, so a value such as 2^63, which does not fit int64, is not
            // turned negative.
            case boost::json::kind::uint64:
                *to = from->get_uint64();
                break;
            case boost::json::kind::double_:
                *to = from->get_double();
                break;
            case boost::json::kind::string:
                *to = std::string(textView(*from));
                break;
            case boost::json::kind::array: {
                const auto& array = from->get_array();
                *to = Json::array();
                // The resized elements start as null until their own pair is popped, so an empty
                // array yields [] with nothing pushed.
                to->get_ref<Json::array_t&>().resize(array.size());
                for (size_t i = 0; i < array.size(); ++i) {
                    pending.emplace_back(&array[i], &(*to)[i]);
                }
                break;
            }
            case boost::json::kind::object: {
                *to = Json::object();
                for (const auto& member : from->get_object()) {
                    // Json's default object is a std::map, whose nodes never move on insert, so a
                    // slot's address stays valid without presizing.
                    Json& slot = (*to)[std::string(member.key())];
                    pending.emplace_back(&member.value(), &slot);
                }
                break;
            }
        }
    }
    return result;
}

JsonValue toValue(const Json& value) {
    JsonValue result;
    std::vector<std::pair<const Json*, JsonValue*>> pending{{&value, &result}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        switch (from->type()) {
            case Json::value_t::boolean:
                *to = from->get<bool>();
                break;
            case Json::value_t::number_integer:
                *to = from->get<int64_t>();
                break;
            case Json::value_t::number_unsigned:
                *to = from->get<uint64_t>();
                break;
            case Json::value_t::number_float:
                *to = from->get<double>();
                break;
            case Json::value_t::string:
                *to = boost::json::string(from->get_ref<const std::string&>());
                break;
            case Json::value_t::array: {
                // emplace_array replaces whatever the slot held; resize fills it with nulls that
                // the children later overwrite.
                auto& array = to->emplace_array();
                array.resize(from->size());
                for (size_t i = 0; i < from->size(); ++i) {
                    pending.emplace_back(&(*from)[i], &array[i]);
                }
                break;
            }
            case Json::value_t::object: {
                auto& object = to->emplace_object();
                object.reserve(from->size());
                // All keys go in first, with null values; an insert may move the object's storage,
                // so slot addresses are taken only in the second pass.
                for (auto it = from->begin(); it != from->end(); ++it) {
                    object.emplace(it.key(), nullptr);
                }
                for (auto it = from->begin(); it != from->end(); ++it) {
                    pending.emplace_back(&it.value(), &object.at(it.key()));
                }
                break;
            }
            // Only null (and Json's discarded kind) reach here; both become null.
            default:
                *to = nullptr;
        }
    }
    return result;
}

std::string_view typeName(const JsonValue& value) {
    switch (value.kind()) {
        case boost::json::kind::object:
            return "object";
        case boost::json::kind::array:
            return "array";
        case boost::json::kind::string:
            return "string";
        case boost::json::kind::bool_:
            return "boolean";
        case boost::json::kind::null:
            return "null";
        // int64, uint64 and double all land here as "number".
        default:
            return "number";
    }
}

}  // namespace entity
