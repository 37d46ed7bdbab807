#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"

// The way core's requests and listeners reach the communication framework. The one in use is
// CommHandler itself; tests put a recording channel in its place to read what would go out.
class TcpChannel {
  public:
    virtual ~TcpChannel() = default;

    virtual bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                            std::int32_t requestType, const std::optional<std::string>& data,
                            const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                            bool isListener);
    virtual bool registerTcpListener(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                     std::uint32_t commandCode, std::int32_t requestType,
                                     const RequestKey& requestKey);
    virtual void resetTcpRequestWithReceiver(const TcpReceiverDelegate* receiver);

    static TcpChannel& current();
    // None puts CommHandler back.
    static void setCurrent(std::shared_ptr<TcpChannel> channel);
};
