/*
 * Holds the inputs for the next sign-in and the signed-in record, and persists the last user id,
 * the last post id and a per-installation guid to login.json. The constructor loads that file, and
 * setLastUserId and beginSession write it back. Secret inputs are overwritten with OPENSSL_cleanse
 * before they are dropped. beginSession and endSession only switch logined_, which decides whether
 * logout tells the server.
 */
#include "frameworks/communication/LoginManager.h"

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>

#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/SessionHooks.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"

namespace {

// Overwrites the bytes in place before the reset so the released buffer no longer holds the text;
// an empty string needs no wiping.
void wipe(std::optional<std::string>& text) {
    if (text && !text->empty())
        OPENSSL_cleanse(text->data(), text->size());
    text.reset();
}

}  // namespace

LoginManager::LoginManager() {
    loadState();
}

void LoginManager::setInputUserPw(Text v) {
    // The old value is erased before the new one replaces it.
    wipe(inputUserPw_);
    inputUserPw_ = std::move(v);
}

void LoginManager::logout() {
    // The server is told before endSession clears logined_, which this check relies on.
    if (logined_)
        communication_detail::sendLogout();
    endSession();
    loginData_.reset();
    for (Text* input : {&inputUserId_, &inputUserPw_, &inputAuthType_, &inputAuthHash_, &inputMobilePhone_,
                        &inputBirthDate_, &selectedUserId_})
        wipe(*input);
    // The post is cleared before setLastUserId saves, so the written file holds neither value and
    // a restart offers no re-sign-in; mobileGuid_ is kept.
    lastPostId_.reset();
    setLastUserId(std::nullopt);
    lastSessionId_.reset();
}

bool LoginManager::isReLoginPossible() const {
    return lastUserId_ && !lastUserId_->empty();
}

// Creates an empty record on first use, so the setters work before any sign-in.
RP_Login_R& LoginManager::record() {
    if (!loginData_)
        loginData_ = std::make_shared<RP_Login_R>();
    return *loginData_;
}

// Without a record these getters answer empty, or 0 for numbers.
LoginManager::Text LoginManager::getUserId() const {
    return loginData_ ? loginData_->userId() : std::nullopt;
}
LoginManager::Text LoginManager::getUserName() const {
    return loginData_ ? loginData_->userName() : std::nullopt;
}
std::int32_t LoginManager::getStatus() const {
    return loginData_ ? loginData_->status() : 0;
}
void LoginManager::setStatus(std::int32_t status) {
    record().setStatus(status);
}
LoginManager::Text LoginManager::getChatMode() const {
    return loginData_ ? loginData_->chatMode() : std::nullopt;
}
LoginManager::Text LoginManager::getMobile() const {
    return loginData_ ? loginData_->mobile() : std::nullopt;
}
void LoginManager::setMobile(Text v) {
    record().setMobile(std::move(v));
}
LoginManager::Text LoginManager::getEmail() const {
    return loginData_ ? loginData_->email1() : std::nullopt;
}
void LoginManager::setEmail(Text v) {
    record().setEmail1(std::move(v));
}
LoginManager::Text LoginManager::getBiz() const {
    return loginData_ ? loginData_->biz() : std::nullopt;
}
void LoginManager::setBiz(Text v) {
    record().setBiz(std::move(v));
}
LoginManager::Text LoginManager::getPersonalNotice() const {
    return loginData_ ? loginData_->personalNotice() : std::nullopt;
}
void LoginManager::setPersonalNotice(Text v) {
    record().setPersonalNotice(std::move(v));
}
LoginManager::Text LoginManager::getPicturePath() const {
    return loginData_ ? loginData_->picturePath() : std::nullopt;
}
std::int32_t LoginManager::getGroupId() const {
    return loginData_ ? loginData_->groupId() : 0;
}
LoginManager::Text LoginManager::getGroupName() const {
    return loginData_ ? loginData_->groupName() : std::nullopt;
}
LoginManager::Text LoginManager::getFullGroupPath() const {
    return loginData_ ? loginData_->fullGroupPath() : std::nullopt;
}
LoginManager::Text LoginManager::getExtensionNumber() const {
    return loginData_ ? loginData_->extensionNumber() : std::nullopt;
}
LoginManager::Text LoginManager::getPosition() const {
    return loginData_ ? loginData_->position() : std::nullopt;
}
LoginManager::Text LoginManager::getAesPw1() const {
    return loginData_ ? loginData_->aesPw1() : std::nullopt;
}

void LoginManager::setLastUserId(Text id) {
    lastUserId_ = std::move(id);
    saveState();
}

LoginManager::Text LoginManager::signInLoginId() const {
    // An empty input counts as absent; for example, input "" with remembered "u1" gives "u1".
    if (inputUserId_ && !inputUserId_->empty())
        return inputUserId_;
    return lastUserId_;
}

LoginManager::Text LoginManager::signInPostId() const {
    const Text loginId = signInLoginId();
    // The remembered post is used only for the remembered user: with remembered user "u1" and post
    // "p1", login id "u1" gives "p1", while an input of "u2" gives "u2".
    if (lastPostId_ && !lastPostId_->empty() && loginId == lastUserId_)
        return lastPostId_;
    return loginId;
}

LoginManager::Text LoginManager::passwordForSending() const {
    if (!inputUserPw_)
        return std::nullopt;
    if (cipher_) {
        // An empty result from decryption falls through to the raw input.
        if (auto plain = cipher_->decrypt(*inputUserPw_))
            return plain;
    }
    // The older sign-in form hands over the plain text of a secure text field.
    return inputUserPw_;
}

void LoginManager::beginSession(std::shared_ptr<RP_Login_R> record, Text sessionId, Text loginId) {
    loginData_ = std::move(record);
    logined_ = true;
    lastSessionId_ = std::move(sessionId);
    // The record's user id is taken as the post; only a non-empty, changed value replaces
    // lastPostId_.
    const Text post = loginData_ ? loginData_->userId() : std::nullopt;
    const bool postChanged = post && !post->empty() && post != lastPostId_;
    if (postChanged)
        lastPostId_ = post;
    // The file is written at most once here: setLastUserId saves, and that save already includes a
    // changed post.
    if (loginId && !loginId->empty() && loginId != lastUserId_)
        setLastUserId(std::move(loginId));
    else if (postChanged)
        saveState();
}

void LoginManager::endSession() {
    logined_ = false;
}

std::filesystem::path LoginManager::stateFile() const {
    // Computed on each call, so it follows a change of the documents folder.
    return ui::FileManager::documentsDirectory() / ".communication" / "login.json";
}

void LoginManager::loadState() {
    const auto path = stateFile();
    if (auto text = ui::FileManager::read(path)) {
        // Parsing with exceptions disabled yields a discarded value on bad text, which is not an
        // object, so a damaged file is ignored. Fields of the wrong type are skipped.
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_object()) {
            if (auto it = json.find("lastUserId"); it != json.end() && it->is_string())
                lastUserId_ = it->get<std::string>();
            if (auto it = json.find("lastPostId"); it != json.end() && it->is_string())
                lastPostId_ = it->get<std::string>();
            if (auto it = json.find("mobileGuid"); it != json.end() && it->is_string())
                mobileGuid_ = it->get<std::string>();
        }
    }
    // A guid is made only when the file lacks one, and it is saved at once so it stays the same in
    // later runs.
    if (mobileGuid_.empty()) {
        mobileGuid_ = ui::UUID().uuidString();
        saveState();
    }
}

void LoginManager::saveState() const {
    nlohmann::json json = nlohmann::json::object();
    // Absent values are left out of the file, so loading leaves them empty.
    if (lastUserId_)
        json["lastUserId"] = *lastUserId_;
    if (lastPostId_)
        json["lastPostId"] = *lastPostId_;
    json["mobileGuid"] = mobileGuid_;
    const auto path = stateFile();
    // A failed write is only logged; the values in memory stay as they are.
    if (!ui::FileManager::createDirectory(path.parent_path()) ||
        !ui::FileManager::writeAtomically(path, json.dump()))
        ui::log("LoginManager: sign-in state not saved");
}
