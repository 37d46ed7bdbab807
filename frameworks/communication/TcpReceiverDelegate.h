#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// The key a caller gives a request or listener and gets back with its answer: "any object" (a text
// in nearly every caller, or a shared object), compared by value.
using RequestKey = ui::Value;

// What receivers of CommHandler's requests and pushes implement. Called on the main thread.
//   status        transport status: 0 answered, 994 file not found, 995 time-out, 999 no
//                 connection, 990 a framework action refused, 996 any other failure
//   requestType   as given with the request or listener
//   responseCode  the server's result code ("svok", "sve0", "sve1", "sve2" ...); none without an answer
//   data          the answer's body; none without one
class TcpReceiverDelegate {
  public:
    virtual ~TcpReceiverDelegate() = default;

    virtual void responseTcpData(std::int32_t status, std::int32_t requestType,
                                 const std::optional<std::string>& responseCode,
                                 const std::optional<std::string>& data, bool isCached,
                                 const std::optional<std::string>& cacheKey,
                                 const RequestKey& requestKey) = 0;
};
