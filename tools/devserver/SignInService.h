#pragma once

#include <map>
#include <memory>
#include <string>

#include "tools/devserver/CommandTable.h"
#include "tools/devserver/Limits.h"
#include "tools/devserver/PasswordHash.h"
#include "tools/devserver/SignInThrottle.h"

namespace devserver {

struct Member;
class ServerWorld;

// Family 0x01: the framework's six sign-in actions, logout, presence and the simple-login
// registration that re-sign-in by PIN, pattern or biometrics checks against.
class SignInService : public std::enable_shared_from_this<SignInService> {
  public:
    static constexpr std::uint32_t kSetMyStatus = 0x01000003;
    static constexpr std::uint32_t kSetMobileSimpleLogin = 0x01000023;
    static constexpr std::uint32_t kNotifyStatusChanged = 0x08000006;
    // The presence of a post that signed out, quit or lost its connection (the client's own sign-out
    // code).
    static constexpr std::int32_t kSignedOutStatus = 13;
    static constexpr std::int32_t kOnlineStatus = 1;

    // A post that leaves (logout or a closed connection still signed in) turns signed-out for the
    // others.
    static void registerIn(CommandTable& table, ServerWorld& world, const Limits& limits);

    explicit SignInService(const Limits& limits);

  private:
    using Request = CommandTable::Request;
    using Reply = CommandTable::Reply;

    Reply login(Request& request);
    Reply checkLogin(Request& request);
    Reply reLogin(Request& request);
    Reply positionLogin(Request& request);
    Reply checkReLogin(Request& request);
    Reply logout(Request& request);
    Reply setMyStatus(Request& request);
    Reply setMobileSimpleLogin(Request& request);

    // Keeps the post's presence and tells every other signed-in connection; nothing when it does not
    // change.
    static void setPresence(ServerWorld& world, const std::string& userId, std::int32_t status);
    // The post has left: signed out (told once, also when it already said so itself first).
    static void left(ServerWorld& world, const std::string& userId);

    // What every sign-in action checks before the credentials; none when the action may go on.
    std::optional<Reply> gate(Request& request, const std::string& clientVersion) const;
    // Checks the secret against the record on a worker thread, then answers on the I/O thread:
    // `signIn` when it matches, else `refusal`. An id with too many failures in a row is refused
    // at once, unchecked, until its delay has passed.
    Reply checkThen(Request& request, const std::string& loginId, std::optional<PasswordHash> record,
                    std::string secret, std::string refusal, std::function<Reply(Request&)> signIn);
    // The credentials were right: sign in as `post` when it is one of the person's posts, else offer
    // the posts ("svps") when there are several, else sign in as the person.
    Reply signInPerson(Request& request, const Member& person, const std::string& post,
                       const std::string& deviceId);
    // signInPerson for the login id, looked up again once its check is done.
    std::function<Reply(Request&)> signInLater(const std::string& loginId, const std::string& post,
                                               const std::string& deviceId);
    // A sign-in that would pass the bound of signed-in connections; none when there is room.
    std::optional<Reply> full(Request& request, const std::string& personId) const;
    Reply signedIn(Request& request, const Member& post, const std::string& sessionId) const;

    // A registered simple login (type "1" PIN, "2" pattern, "3" biometrics): its salted hash and the
    // device (`mobileGuid`) that registered it. Kept in the store, so a restart keeps it.
    struct SimpleLogin {
        PasswordHash hash;
        std::string deviceId;
    };
    static std::optional<SimpleLogin> simpleLoginOf(Request& request, const std::string& personId,
                                                    const std::string& type);
    Limits limits_;
    SignInThrottle throttle_;
};

}  // namespace devserver
