#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "entity/EntityHandler.h"
#include "frameworks/communication/TcpReceiverDelegate.h"

// How a receiver reads an answer: the transport delivered it and the server accepted ("svok").
inline bool answeredOk(std::int32_t status, const std::optional<std::string>& responseCode) {
    return status == 0 && responseCode == "svok";
}

// The answer came back under this request key.
inline bool isRequestKey(const RequestKey& requestKey, std::string_view key) {
    return requestKey == RequestKey(std::string(key));
}

// An answer's body as its model; none without a body or when it is not one (the handler logs why).
template <class T>
std::shared_ptr<T> decodeAnswer(const std::optional<std::string>& data) {
    return EntityHandler::forClass<T>().template convert<T>(data);
}

// As decodeAnswer, but a body that is not JSON gives none instead of a model with its defaults.
template <class T>
std::shared_ptr<T> decodeJsonAnswer(const std::optional<std::string>& data) {
    if (!data || !nlohmann::json::accept(*data))
        return nullptr;
    return decodeAnswer<T>(data);
}
