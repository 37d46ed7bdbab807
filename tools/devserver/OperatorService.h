#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

class ServerWorld;
struct OperatorState;

// What people other than the members cause: the IP-phone system reporting a missed call, and an
// administrator changing the attachment limits, the useful sentences or a member's alias. Each action
// changes the server's state (in the store) and pushes what a client hears of it to those signed in. Also
// follows the chats and calls to push each member's changed counters.
//
// The actions may be called from any thread while the server runs: they run on its I/O thread and
// return once their pushes are queued. They throw std::invalid_argument for an unknown member or a
// value out of range, and std::logic_error when the server is not running.
class OperatorService {
  public:
    static constexpr std::uint32_t kNotifyBuddyAlias = 0x03000006;
    static constexpr std::uint32_t kNotifyMissedCall = 0x08000008;
    static constexpr std::uint32_t kNotifyAttachment = 0x0800000A;
    static constexpr std::uint32_t kNotifyUsefulSentences = 0x0800000B;
    static constexpr std::uint32_t kNotifyCountChanged = 0x0800000C;

    // Counter names in the counters' push.
    static constexpr char kUnreadChatCounter[] = "unreadChat";
    static constexpr char kMissedCallCounter[] = "missedCall";

    struct AttachmentLimits {
        std::int32_t dTY = 0;
        std::string msgSize;
        std::int32_t msgCnt = 0;
        std::string chatSize;
    };
    struct UsefulSentence {
        std::string hKey;
        std::string kWord;
        std::int32_t aTY = 0;
        std::int32_t dTY = 0;
    };

    // Runs a job on the server's I/O thread and waits for it; false when the server is not running.
    using Runner = std::function<bool(const std::function<void()>&)>;

    // Starts following chats and calls for the counters (on the I/O thread's world).
    OperatorService(ServerWorld& world, Runner runner);

    // The phone system: a call to `calleeId` from `caller` (a member's user id, or a phone number)
    // went unanswered. It enters the callee's call history; the callee hears the call and the
    // missed-call counter. The number of connections told.
    std::size_t missedCall(const std::string& calleeId, const std::string& caller);
    // An administrator: new limits for every member signed in.
    std::size_t setAttachmentLimits(const AttachmentLimits& limits);
    // An administrator: the whole list of useful sentences, to every member signed in.
    std::size_t setUsefulSentences(const std::vector<UsefulSentence>& sentences);
    // An administrator: a member's alias (empty clears it), to the members who keep them as a buddy.
    std::size_t setAlias(const std::string& userId, const std::string& alias);

    // One operator command line (see help()); the reply to print. Never throws for bad input.
    std::string command(const std::string& line);
    static std::string help();

  private:
    template <class Result>
    Result run(const std::function<Result()>& job);
    // The sentences set last (on the I/O thread).
    std::vector<UsefulSentence> usefulSentences();

    ServerWorld& world_;
    Runner runner_;
    std::shared_ptr<OperatorState> state_;
};

}  // namespace devserver
