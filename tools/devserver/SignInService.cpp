/*
 * Answers the framework's sign-in commands and keeps each post's presence. Every sign-in first
 * passes gate (maintenance, minimum client version). checkThen then verifies the secret on a
 * worker thread behind a per-login-id throttle, and its finish step calls signInPerson.
 * signInPerson either binds a session and answers through signedIn, or parks the person on the
 * connection's SignInState until positionLogin names a main post. Presence changes from a sign-in,
 * setMyStatus, logout or a closed connection go through setPresence after the answer. One
 * SignInService, shared by every registered command closure, owns the throttle.
 */
#include "tools/devserver/SignInService.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "entity/models/OrganisationModels.h"
#include "entity/models/SessionModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/HotlistService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

// The one refusal for both an unknown login id and a wrong password. An unknown id still goes
// through checkThen with no record, so it is throttled and answered like a wrong password.
constexpr char kWrongCredentials[] = "아이디 또는 비밀번호가 올바르지 않습니다";

// Splits a dotted version into numbers, taking only the leading digits of each part: "1.10.3"
// gives {1, 10, 3}, "2.3b" gives {2, 3}, and an empty part gives 0. An empty string gives no parts
// at all.
std::vector<long> versionParts(const std::string& version) {
    std::vector<long> parts;
    std::stringstream in(version);
    std::string part;
    while (std::getline(in, part, '.')) {
        long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                break;
            // Each part is clamped at 1,000,000, so a long run of digits cannot overflow the long.
            value = std::min(value * 10 + (c - '0'), 1'000'000L);
        }
        parts.push_back(value);
    }
    return parts;
}

// Compares part by part after padding the shorter list with zeros, so "1.2" equals "1.2.0".
// Numbers, not text, decide: "1.9" is older than "1.10" because {1, 9} < {1, 10}.
bool olderThan(const std::string& version, const std::string& minimum) {
    auto a = versionParts(version);
    auto b = versionParts(minimum);
    const std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    // std::vector's operator< is lexicographic, which gives the part-by-part order once both lists
    // have the same length.
    return a < b;
}

// One entry of the additional-positions list sent with a sign-in record. The department name stays
// unset when the post's department is not found.
std::shared_ptr<RP_Login_AdditionalPosition_R> positionOf(const Member& post, const CompanyData& data) {
    auto position = std::make_shared<RP_Login_AdditionalPosition_R>();
    position->setUserId(post.userId);
    position->setUserName(post.name);
    position->setPoz(post.position);
    if (const Department* d = data.department(post.deptId))
        position->setDeptName(d->name);
    position->setTel(post.tel);
    position->setMail(post.email);
    position->setBiz(post.biz);
    // A main position is sent without a master: the client offers only those for the choice.
    position->setMasterUserId(post.isMainPosition() ? std::string() : post.masterUserId);
    return position;
}

// The session record of a post.
RP_Login_R recordOf(const Member& post, const CompanyData& data) {
    RP_Login_R record;
    // pathTo yields the departments from the top group down to the post's own one, so front() is
    // the top and back() is the post's department.
    const auto path = data.pathTo(post.deptId);
    record.setTopGroupId(path.empty() ? 0 : path.front()->id);
    record.setUserId(post.userId);
    record.setUserName(post.name);
    if (!path.empty()) {
        const Department* own = path.back();
        record.setGroupId(own->id);
        record.setGroupName(own->name);
        // The parent is the second-to-last entry, and it exists only when the post is not directly
        // in a top group.
        if (path.size() > 1) {
            record.setParentGroupId(path[path.size() - 2]->id);
            record.setParentGroupName(path[path.size() - 2]->name);
        }
        std::string full;
        for (const Department* d : path)
            full += (full.empty() ? "" : " > ") + d->name;
        record.setFullGroupPath(full);
    }
    record.setCompanyName(data.companyName);
    record.setPosition(post.position);
    record.setAreaCode("02");
    record.setOfficeNumber(post.tel);
    record.setExtensionNumber(post.extension);
    record.setMobile(post.mobile);
    record.setEmail1(post.email);
    record.setBiz(post.biz);
    record.setPicturePath(post.picture);
    record.setStatus(post.status);
    record.setPhoneStatus(post.phoneStatus);
    record.setChatMode("0");
    record.setVersion(data.clientVersion);

    // Every sign-in grants all of these authorities and the same limits of 100. The banned-word
    // list is always sent empty.
    auto authority = std::make_shared<RP_Login_Authority_R>();
    authority->setChat(1);
    authority->setMessage(1);
    authority->setOrganization(1);
    authority->setShowUserInfo(1);
    authority->setFileTransfer(1);
    authority->setPersonalUserTab(1);
    authority->setSms(1);
    record.setAuthority(authority);
    auto config = std::make_shared<RP_Login_UserConfig_R>();
    config->setChatUserLimit(100);
    config->setMessageUserLimit(100);
    config->setNoticeUserLimit(100);
    config->setMobileNumDisplay(1);
    config->setBannedwordList(entity::ValueList{});
    record.setUserConfig(config);

    // The person is the post itself when it has no master, else the master member. When the master
    // is not found, no positions are listed.
    const Member* person = post.masterUserId.empty() ? &post : data.member(post.masterUserId);
    if (person) {
        const auto posts = data.postsOf(*person);
        // The list is sent only when the person holds more than one post, and it includes every
        // post of the person, including the one being signed in.
        if (posts.size() > 1) {
            entity::ModelList<RP_Login_AdditionalPosition_R> positions;
            for (const Member* p : posts)
                positions.push_back(positionOf(*p, data));
            record.setAdditionalPositions(std::move(positions));
        }
    }
    return record;
}

}  // namespace

SignInService::SignInService(const Limits& limits)
    : limits_(limits),
      throttle_(limits.signInFailuresBeforeDelay, limits.signInDelayBase, limits.signInDelayCap) {}

void SignInService::registerIn(CommandTable& table, ServerWorld& world, const Limits& limits) {
    // A connection that closes while signed in (a quit, a lost network): its post has left. One taken
    // over by a newer sign-in of the person was let go before it closed.
    world.addCloseListener([&world](const ClientConnection& connection) {
        if (const auto& userId = connection.signIn().userId)
            left(world, *userId);
    });
    auto service = std::make_shared<SignInService>(limits);
    // Wraps a member function so each table entry holds a shared_ptr to the same service. The
    // service, and its throttle, therefore lives as long as any registered command.
    auto bindAction = [service](Reply (SignInService::*action)(Request&)) {
        return [service, action](Request& request) { return ((*service).*action)(request); };
    };
    using Access = CommandTable::Access;
    // The day login shares login's handler. Every sign-in command is open to connections that are
    // not signed in, while logout, status and simple-login registration keep the table's default
    // access.
    table.add(FrameworkCommand::kLogin, bindAction(&SignInService::login), Access::Anyone);
    table.add(FrameworkCommand::kCheckLogin, bindAction(&SignInService::checkLogin), Access::Anyone);
    table.add(FrameworkCommand::kReLogin, bindAction(&SignInService::reLogin), Access::Anyone);
    table.add(FrameworkCommand::kDayLogin, bindAction(&SignInService::login), Access::Anyone);
    table.add(FrameworkCommand::kPositionLogin, bindAction(&SignInService::positionLogin), Access::Anyone);
    table.add(FrameworkCommand::kCheckReLogin, bindAction(&SignInService::checkReLogin), Access::Anyone);
    table.add(FrameworkCommand::kLogout, bindAction(&SignInService::logout));
    table.add(kSetMyStatus, bindAction(&SignInService::setMyStatus));
    table.add(kSetMobileSimpleLogin, bindAction(&SignInService::setMobileSimpleLogin));
}

// Maintenance is checked before the version, so a maintenance message refuses even clients that
// are too old. The upgrade answer carries the minimum version and the update URL under the "svup"
// code.
std::optional<CommandTable::Reply> SignInService::gate(Request& request,
                                                       const std::string& clientVersion) const {
    const auto& settings = request.world.settings();
    if (settings.maintenanceMessage)
        return Reply::refuse("sve0", *settings.maintenanceMessage);
    // A client version is compared only when a minimum is configured. An empty minimum lets every
    // version through.
    if (!settings.minimumClientVersion.empty() && olderThan(clientVersion, settings.minimumClientVersion)) {
        RP_Login_R upgrade;
        upgrade.setMsg(entity::Json("더 이상 지원하지 않는 버전입니다"));
        upgrade.setVersion(settings.minimumClientVersion);
        upgrade.setUpdateUrl(request.world.data().updateUrl);
        return Reply{"svup", bodyOf(upgrade)};
    }
    return std::nullopt;
}

CommandTable::Reply SignInService::signedIn(Request& request, const Member& post,
                                            const std::string& sessionId) const {
    // Builds the session record the client keeps. The session id is written both into aesPw1 and
    // as a top-level "sessionId" field of the JSON body.
    RP_Login_R record = recordOf(post, request.world.data());
    // Whoever signs in (or resumes) is present: a post last seen leaving (or never seen) is online,
    // for the person and the others alike; a presence the person chose (busy, in a meeting) stays.
    const bool arrives = post.status == kSignedOutStatus || post.status == 0;
    // Only the answer is changed here; the stored member keeps its status until the queued
    // setPresence below saves it.
    if (arrives)
        record.setStatus(kOnlineStatus);
    record.setAesPw1(sessionId);
    // The person's own notice, shown under their name from the sign-in on.
    record.setPersonalNotice(HotlistService::personalNotice(request.world.store(), post.userId));
    entity::Json body = jsonOf(record);
    body["sessionId"] = sessionId;
    request.world.log("signed in: " + post.userId);
    // Queued on afterAnswer instead of run now, so the world records the sign-in and pushes the
    // presence after the reply is formed. world is captured by reference and userId by copy, since
    // the request's post reference need not outlive the call.
    request.afterAnswer.push_back([&world = request.world, userId = post.userId, arrives] {
        world.signedIn(userId);
        if (arrives)
            setPresence(world, userId, kOnlineStatus);
    });
    return Reply::ok(dumpBody(body));
}

// A connection already signed in (a password re-check, a position choice after resuming) is never
// refused here. Otherwise the person's signed-in connections are counted against maxConnections:
// with a limit of 3 and 3 connections, a fourth is refused.
std::optional<CommandTable::Reply> SignInService::full(Request& request, const std::string& personId) const {
    if (request.client.signIn().signedIn() || request.world.signedInCount(personId) < limits_.maxConnections)
        return std::nullopt;
    return Reply::refuse("sve1", "동시에 접속할 수 있는 인원을 넘었습니다");
}

CommandTable::Reply SignInService::checkThen(Request& request, const std::string& loginId,
                                             std::optional<PasswordHash> record, std::string secret,
                                             std::string refusal, std::function<Reply(Request&)> signIn) {
    using std::chrono::steady_clock;
    // A throttled id is refused before any hashing. The wait is rounded up to whole seconds for
    // the message, so 1500 ms reads as 2 seconds.
    if (const auto wait = throttle_.waitFor(loginId, steady_clock::now()); wait.count() > 0) {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        return Reply::refuse(
            "sve1", "로그인에 여러 번 실패했습니다. " + std::to_string(seconds) + "초 후에 다시 시도하세요");
    }
    // The result travels from the worker-thread step to the finish step through this shared flag,
    // because both lambdas must own it.
    auto matched = std::make_shared<bool>(false);
    // The lambda is mutable so it can wipe its own copy of the secret after the check. A missing
    // record counts as no match.
    request.work = [matched, record = std::move(record), secret = std::move(secret)]() mutable {
        *matched = record && record->verify(secret);
        OPENSSL_cleanse(secret.data(), secret.size());
    };
    // The finish step holds the service through shared_from_this. A failure is counted against the
    // login id and answered with the caller's refusal; a success clears the id's failures before
    // signIn runs.
    request.finish = [self = shared_from_this(), matched, loginId, refusal = std::move(refusal),
                      signIn = std::move(signIn)](Request& r) {
        if (!*matched) {
            self->throttle_.failed(loginId, steady_clock::now());
            return Reply::refuse("sve1", refusal);
        }
        self->throttle_.succeeded(loginId);
        return signIn(r);
    };
    // The real answer comes from request.finish once request.work has run.
    return Reply::later();
}

std::function<CommandTable::Reply(CommandTable::Request&)> SignInService::signInLater(
    const std::string& loginId, const std::string& post, const std::string& deviceId) {
    // The person is looked up again here, when the check has finished, rather than reusing a
    // pointer taken before the worker ran. A person gone by then gets the wrong-credentials
    // refusal.
    return [self = shared_from_this(), loginId, post, deviceId](Request& request) {
        const Member* person = request.world.data().memberByLogin(loginId);
        if (!person)
            return Reply::refuse("sve1", kWrongCredentials);
        return self->signInPerson(request, *person, post, deviceId);
    };
}

CommandTable::Reply SignInService::signInPerson(Request& request, const Member& person,
                                                const std::string& post, const std::string& deviceId) {
    auto& data = request.world.data();
    const auto posts = data.postsOf(person);
    const Member* chosen = nullptr;
    // Only a main position can be chosen; an additional one is offered for information.
    for (const Member* p : posts)
        if (!post.empty() && p->userId == post && p->isMainPosition())
            chosen = p;
    // A person with a single post signs in as it whatever post was named.
    if (!chosen && posts.size() == 1)
        chosen = posts.front();
    auto self = request.client.shared_from_this();
    if (chosen) {
        if (auto refusal = full(request, person.userId))
            return *refusal;
        // bind returns the session id, which signedIn hands to the client. The limit check uses
        // the person's id, not the chosen post's.
        return signedIn(request, *chosen, request.world.bind(person.userId, chosen->userId, deviceId, self));
    }

    // Several posts and none named: the client must choose with positionLogin on this connection.
    SignInState& state = request.client.signIn();
    // The pending person, device and offered main posts stay on the connection, so positionLogin
    // can only finish a choice made on this same connection. Any earlier offer is replaced.
    state.personPending = person.userId;
    state.deviceId = deviceId;
    state.offeredPosts.clear();
    for (const Member* p : posts)
        if (p->isMainPosition())
            state.offeredPosts.push_back(p->userId);
    // The "svps" answer is the person's own record, whose additional-positions list shows the
    // posts to choose from.
    return Reply{"svps", bodyOf(recordOf(person, data))};
}

CommandTable::Reply SignInService::login(Request& request) {
    auto body = parseBody<RP_Login_S>(request.frame);
    if (auto refusal = gate(request, body->ver().value_or("")))
        return *refusal;
    const std::string loginId = body->loginId().value_or("");
    const Member* person = request.world.data().memberByLogin(loginId);
    // A fresh login takes the device from mobileGuid and names no post, so a person with several
    // posts is always offered the choice.
    return checkThen(request, loginId, person ? person->password : std::nullopt, body->pwd().value_or(""),
                     kWrongCredentials, signInLater(loginId, {}, body->mobileGuid().value_or("")));
}

CommandTable::Reply SignInService::checkLogin(Request& request) {
    auto body = parseBody<RP_CheckLogin_S>(request.frame);
    if (auto refusal = gate(request, {}))
        return *refusal;
    const std::string loginId = body->userId().value_or("");
    const Member* person = request.world.data().memberByLogin(loginId);
    // A password re-check keeps the device of the connection's sign-in.
    return checkThen(request, loginId, person ? person->password : std::nullopt, body->pwd().value_or(""),
                     kWrongCredentials, signInLater(loginId, {}, request.client.signIn().deviceId));
}

CommandTable::Reply SignInService::reLogin(Request& request) {
    auto body = parseBody<RP_Login_Reconnect_S>(request.frame);
    if (auto refusal = gate(request, body->version().value_or("")))
        return *refusal;
    const std::string loginId = body->loginId().value_or("");
    const Member* person = request.world.data().memberByLogin(loginId);
    // reLogin may name the post to sign in as, through userId.
    auto signIn = signInLater(loginId, body->userId().value_or(""), body->mobileGuid().value_or(""));
    const std::string type = body->mobileAuthType().value_or("0");
    // A type of "0" or empty, or an unknown login id, falls back to the password check. An unknown
    // id is still throttled and refused like a wrong password.
    if (!person || type.empty() || type == "0")
        return checkThen(request, loginId, person ? person->password : std::nullopt, body->pwd().value_or(""),
                         kWrongCredentials, std::move(signIn));
    const auto registered = simpleLoginOf(request, person->userId, type);
    if (!registered)
        return Reply::refuse("sve1", "이 간편 로그인이 등록되어 있지 않습니다");
    // A lock registered on one device does not open the account on another.
    if (registered->deviceId != body->mobileGuid().value_or(""))
        return Reply::refuse("sve1", "간편 로그인이 다른 기기에 등록되어 있습니다");
    // The simple login's secret is checked like a password, against its own stored hash, with the
    // same throttle per login id.
    return checkThen(request, loginId, registered->hash, body->mobileAuthHash().value_or(""),
                     "the simple login does not match", std::move(signIn));
}

std::optional<SignInService::SimpleLogin> SignInService::simpleLoginOf(Request& request,
                                                                       const std::string& personId,
                                                                       const std::string& type) {
    // The primary key (person_id, type) allows at most one row, so only the first step is read.
    auto rows = request.world.store().query(
        "SELECT record, device_id FROM simple_logins WHERE person_id = ? AND type = ?", personId, type);
    if (!rows.next())
        return std::nullopt;
    // The JSON is parsed without exceptions. A record that cannot be turned back into a hash
    // counts as not registered.
    auto hash = PasswordHash::fromJson(nlohmann::json::parse(rows.text(0), nullptr, false));
    if (!hash)
        return std::nullopt;
    return SimpleLogin{std::move(*hash), rows.text(1)};
}

CommandTable::Reply SignInService::positionLogin(Request& request) {
    auto body = parseBody<RP_Login_Position_S>(request.frame);
    SignInState& state = request.client.signIn();
    if (state.personPending.empty())
        return Reply::refuse("sve2", "선택할 수 있는 겸직이 없습니다");
    const std::string chosen = body->userId().value_or("");
    // Only a post offered by the last signInPerson on this connection is accepted, which excludes
    // additional positions and other people's posts.
    if (std::find(state.offeredPosts.begin(), state.offeredPosts.end(), chosen) == state.offeredPosts.end())
        return Reply::refuse("sve1", "선택할 수 없는 겸직입니다");
    // The pending person is looked up again and may have been removed since the offer.
    const Member* person = request.world.data().member(state.personPending);
    if (!person)
        return Reply::refuse("sve2", "로그인이 더 이상 유효하지 않습니다");
    // Passing the chosen post back through signInPerson repeats the main-position check and the
    // connection limit before binding.
    return signInPerson(request, *person, chosen, state.deviceId);
}

CommandTable::Reply SignInService::checkReLogin(Request& request) {
    auto body = parseBody<RP_Login_Reconnect_S>(request.frame);
    if (auto refusal = gate(request, body->version().value_or("")))
        return *refusal;
    auto& data = request.world.data();
    const Member* person = data.memberByLogin(body->loginId().value_or(""));
    const std::string sessionId = body->aesPw1().value_or("");
    // Without a userId in the request, the post to resume is the person's own member entry.
    const std::string post = body->userId().value_or(person ? person->userId : std::string());
    const Member* postMember = data.member(post);
    // A resume needs no secret, but it needs a known person, a known post and a non-empty session
    // id. All three failures share one refusal.
    if (!person || !postMember || sessionId.empty())
        return Reply::refuse("sve2", "세션이 더 이상 유효하지 않습니다");
    if (auto refusal = full(request, person->userId))
        return *refusal;
    // resume checks the session id and returns the renewed one, or none when the session cannot be
    // resumed.
    const auto renewed = request.world.resume(
        person->userId, post, sessionId, body->mobileGuid().value_or(""), request.client.shared_from_this());
    if (!renewed)
        return Reply::refuse("sve2", "세션이 더 이상 유효하지 않습니다");
    return signedIn(request, *postMember, *renewed);
}

CommandTable::Reply SignInService::logout(Request& request) {
    SignInState& state = request.client.signIn();
    const std::string userId = state.userId.value_or("");
    // The session is ended by person id before the connection state is cleared. After that the
    // connection is no longer signed in, so its close does not report the post as leaving a second
    // time.
    request.world.endSession(state.personId);
    request.world.log("signed out: " + userId);
    // Resets the whole SignInState, including any pending position choice and the device id.
    state = {};
    // Presence is turned to signed-out only after the answer, like every other presence change
    // here.
    request.afterAnswer.push_back([&world = request.world, userId] { left(world, userId); });
    return Reply::ok();
}

void SignInService::left(ServerWorld& world, const std::string& userId) {
    // The status is 13 whichever way the post left. If the post already has it, setPresence pushes
    // nothing.
    setPresence(world, userId, kSignedOutStatus);
}

void SignInService::setPresence(ServerWorld& world, const std::string& userId, std::int32_t status) {
    Member* member = world.data().member(userId);
    // The others already show a presence that does not change (a sign-in's, then the client's own).
    if (!member || member->status == status)
        return;
    member->status = status;
    // The new status is saved before the push, so a connection that fetches members after the
    // notice sees it.
    world.records().saveMember(*member);
    RP_NotifyStatusChanged_R changed;
    changed.setUID(userId);
    changed.setSta(status);
    changed.setUTY(1);
    world.pushToOthers(userId, kNotifyStatusChanged, bodyOf(changed));
}

CommandTable::Reply SignInService::setMyStatus(Request& request) {
    auto body = parseBody<RP_MyStatus_S>(request.frame);
    // Relies on the connection being signed in, since userId is dereferenced without a check.
    const std::string me = *request.client.signIn().userId;
    // An absent or empty uID means the caller's own post; any other post is refused.
    if (body->uID() && !body->uID()->empty() && *body->uID() != me)
        return Reply::refuse("sve1", "본인의 상태만 설정할 수 있습니다");
    if (!request.world.data().member(me))
        return Reply::refuse("sve2", "로그인이 더 이상 유효하지 않습니다");
    const std::int32_t status = body->sta();
    RP_MyStatus_S answer;
    answer.setUID(me);
    answer.setSta(status);
    // The answer echoes the post and status, and the change is applied after the answer through
    // setPresence.
    request.afterAnswer.push_back([&world = request.world, me, status] { setPresence(world, me, status); });
    return Reply::ok(bodyOf(answer));
}

CommandTable::Reply SignInService::setMobileSimpleLogin(Request& request) {
    auto body = parseBody<RP_SetMobileSimpleLogin_S>(request.frame);
    const SignInState& state = request.client.signIn();
    // Registration is tied to the person signed in on this connection. The login id in the request
    // must be that person's.
    const Member* person = request.world.data().member(state.personId);
    if (!person || body->loginId().value_or("") != person->loginId)
        return Reply::refuse("sve1", "본인의 간편 로그인만 등록할 수 있습니다");
    const std::string type = body->mobileAuthType().value_or("");
    const std::string hash = body->mobileAuthHash().value_or("");
    // The older biometric screen registers type "3" with the empty hash (its fixed text).
    if ((type != "1" && type != "2" && type != "3") || (hash.empty() && type != "3"))
        throw BadRequest("mobileAuthType must be \"1\", \"2\" or \"3\" with a hash");
    // The client already hashes the secret; a lighter salted hash keeps it out of memory in the clear.
    // Made on a worker thread like every other password hash.
    auto record = std::make_shared<std::optional<PasswordHash>>();
    // Hashing runs as request.work on a worker thread. The finish step throws when no hash could
    // be made.
    request.work = [record, hash]() { *record = PasswordHash::make(hash, 10000); };
    request.finish = [record, personId = person->userId, type, deviceId = state.deviceId](Request& r) {
        if (!*record)
            throw std::runtime_error("the simple login could not be hashed");
        // One row per person and type: registering again replaces the hash and moves the lock to
        // this connection's device.
        r.world.store().run(
            "INSERT INTO simple_logins(person_id, type, record, device_id) VALUES (?, ?, ?, ?)"
            " ON CONFLICT(person_id, type)"
            " DO UPDATE SET record = excluded.record, device_id = excluded.device_id",
            personId, type, (*record)->toJson().dump(), deviceId);
        return Reply::ok();
    };
    return Reply::later();
}

}  // namespace devserver
