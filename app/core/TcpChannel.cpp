/*
 * Routes core's TCP requests through a replaceable channel. The base methods pass their arguments
 * unchanged to CommHandler's static calls. current() returns the installed channel if there is
 * one, else a static base instance. A subclass installed with setCurrent() therefore receives
 * every call made through current() until a null channel restores the default. The installed
 * pointer sits in a heap static that is never destroyed, so it stays valid during process exit.
 */
#include "core/TcpChannel.h"

#include "frameworks/communication/CommHandler.h"

namespace {

std::shared_ptr<TcpChannel>& installedChannel() {
    static auto* channel = new std::shared_ptr<TcpChannel>;
    return *channel;
}

}  // namespace

bool TcpChannel::requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                            std::int32_t requestType, const std::optional<std::string>& data,
                            const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                            bool isListener) {
    return CommHandler::requestTcp(receiver, commandCode, requestType, data, cacheKey, requestKey,
                                   isListener);
}

bool TcpChannel::registerTcpListener(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                     std::uint32_t commandCode, std::int32_t requestType,
                                     const RequestKey& requestKey) {
    return CommHandler::registerTcpListener(receiver, commandCode, requestType, requestKey);
}

void TcpChannel::resetTcpRequestWithReceiver(const TcpReceiverDelegate* receiver) {
    CommHandler::resetTcpRequestWithReceiver(receiver);
}

TcpChannel& TcpChannel::current() {
    static TcpChannel commHandler;
    auto& channel = installedChannel();
    // With nothing installed, the static base instance is used, which forwards straight to
    // CommHandler.
    return channel ? *channel : commHandler;
}

void TcpChannel::setCurrent(std::shared_ptr<TcpChannel> channel) {
    installedChannel() = std::move(channel);
}
