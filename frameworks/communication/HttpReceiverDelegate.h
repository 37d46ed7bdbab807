#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// What a receiver of HttpRequest answers implement. Called once per request, on the main thread.
//   status      transport status: 0 answered (whatever the HTTP status), 995 time-out,
//               999 no connection, 996 any other failure
//   statusCode  the HTTP status (0 without an answer)
//   data        the body; none without an answer
//   headers     the answer's header fields (repeated fields joined by ", "); none without an answer
//   cookies     the values of its "Set-Cookie" fields; none without an answer
class HttpReceiverDelegate {
  public:
    virtual ~HttpReceiverDelegate() = default;

    virtual void responseHttpData(std::int32_t status, std::int32_t statusCode, std::int32_t requestType,
                                  const std::optional<std::string>& data, bool isCached,
                                  const std::optional<std::map<std::string, std::string>>& headers,
                                  const std::optional<std::vector<std::string>>& cookies,
                                  const std::optional<std::string>& cacheKey,
                                  const ui::Value& requestKey) = 0;
};
