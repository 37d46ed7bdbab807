/*
 * Updates the signed-in person's business phone, mobile and e-mail after confirming their own
 * password. myInfo checks the login id, the password length and each value's length at once. It
 * copies the stored record into request.work for the slow verify, and leaves saving and the answer
 * to request.finish. A shared bool carries the verify result between the two stages.
 */
#include "tools/devserver/ProfileService.h"

#include <openssl/crypto.h>

#include <memory>
#include <optional>
#include <string>

#include "entity/models/SessionModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/PasswordHash.h"
#include "tools/devserver/PasswordService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

Reply myInfo(CommandTable::Request& request) {
    auto body = parseBody<RP_MyInfo_S>(request.frame);
    std::string password = body->pwd().value_or("");
    // Wipes the handler's clear password on each early refusal; once moved into work below, the
    // local is empty.
    auto refuse = [&](const std::string& text) {
        OPENSSL_cleanse(password.data(), password.size());
        return Reply::refuse("sve1", text);
    };
    const std::string personId = request.client.signIn().personId;
    const Member* person = request.world.data().member(personId);
    if (!person || body->loginId().value_or("") != person->loginId)
        return refuse("본인의 정보만 변경할 수 있습니다");
    // A missing record and an over-long password get the same answer as a wrong password.
    if (!person->password || password.size() > PasswordService::kMaxPassword)
        return refuse("비밀번호가 일치하지 않습니다");
    // Each field is optional: absent ones pass, and a present one longer than kMaxValue refuses
    // the whole request.
    for (const auto& value : {body->biz(), body->mob1(), body->eml1()})
        if (value && value->size() > ProfileService::kMaxValue)
            return refuse("값은 256바이트를 넘을 수 없습니다");

    auto matched = std::make_shared<bool>(false);
    // The record is copied so the worker reads no shared member data; the password is moved in and
    // wiped after the check.
    request.work = [matched, record = *person->password, password = std::move(password)]() mutable {
        *matched = record.verify(password);
        OPENSSL_cleanse(password.data(), password.size());
    };
    // Values are captured now, so finish applies exactly what was sent. An absent field leaves the
    // saved value as it was.
    request.finish = [matched, personId, biz = body->biz(), mob1 = body->mob1(),
                      eml1 = body->eml1()](CommandTable::Request& r) {
        if (!*matched)
            return Reply::refuse("sve1", "비밀번호가 일치하지 않습니다");
        Member* member = r.world.data().member(personId);
        if (!member)
            return Reply::refuse("sve2", "로그인이 더 이상 유효하지 않습니다");
        if (biz)
            member->biz = *biz;
        if (mob1)
            member->mobile = *mob1;
        if (eml1)
            member->email = *eml1;
        r.world.records().saveMember(*member);
        // Built from the member after saving, so fields not sent carry their stored values.
        RP_MyInfo_S answer;
        answer.setLoginId(member->loginId);
        answer.setBiz(member->biz);
        answer.setMob1(member->mobile);
        answer.setEml1(member->email);
        return Reply::ok(bodyOf(answer));
    };
    return Reply::later();
}

}  // namespace

void ProfileService::registerIn(CommandTable& table) {
    table.add(kMyInfo, myInfo);
}

}  // namespace devserver
