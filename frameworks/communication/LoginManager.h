#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginApplicationDelegate.h"
#include "frameworks/communication/LoginScreenDelegate.h"
#include "frameworks/communication/PasswordCipher.h"

// The inputs of the next sign-in action and the signed-in user's data. One instance, made by the
// application and handed to CommHandler::setLoginManager. Main thread only.
//
// The password input is the secure keypad's cipher data (or, from the older sign-in form, the plain
// text); it is never logged and is turned into the password only while a sign-in frame is written.
// The id of the last signed-in user and the post it signed in as are kept in a small file of the
// documents folder, so the local lock can sign in again after a restart; nothing secret is written
// there.
class LoginManager {
  public:
    using Text = std::optional<std::string>;

    LoginManager();

    void setAppVersion(Text version) { appVersion_ = std::move(version); }
    const Text& appVersion() const { return appVersion_; }

    // Delegates are held weakly.
    void setLaDelegate(const std::shared_ptr<LoginApplicationDelegate>& delegate) { laDelegate_ = delegate; }
    std::shared_ptr<LoginApplicationDelegate> laDelegate() const { return laDelegate_.lock(); }
    void setScrDelegate(const std::shared_ptr<LoginScreenDelegate>& delegate) { scrDelegate_ = delegate; }
    std::shared_ptr<LoginScreenDelegate> scrDelegate() const { return scrDelegate_.lock(); }
    // The keypad's decryption (held strongly: it is a service, not a delegate).
    void setPasswordCipher(std::shared_ptr<const PasswordCipher> cipher) { cipher_ = std::move(cipher); }

    // Inputs of the next sign-in action.
    void setInputUserId(Text v) { inputUserId_ = std::move(v); }
    const Text& inputUserId() const { return inputUserId_; }
    void setInputUserPw(Text v);
    const Text& inputUserPw() const { return inputUserPw_; }
    // "0" identifier and password, "1" PIN, "2" pattern, "3" biometrics.
    void setInputAuthType(Text v) { inputAuthType_ = std::move(v); }
    const Text& inputAuthType() const { return inputAuthType_; }
    void setInputAuthHash(Text v) { inputAuthHash_ = std::move(v); }
    const Text& inputAuthHash() const { return inputAuthHash_; }
    void setInputMobilePhone(Text v) { inputMobilePhone_ = std::move(v); }
    const Text& inputMobilePhone() const { return inputMobilePhone_; }
    void setInputBirthDate(Text v) { inputBirthDate_ = std::move(v); }
    const Text& inputBirthDate() const { return inputBirthDate_; }
    void setSelectedUserId(Text v) { selectedUserId_ = std::move(v); }
    const Text& selectedUserId() const { return selectedUserId_; }

    // While registered, the session's own events (another connection took the sign-in, a resumed
    // session was refused) are acted on; the application registers before every sign-in action.
    void registerCommandCodes() { codesRegistered_ = true; }
    void unregisterCommandCodes() { codesRegistered_ = false; }
    bool commandCodesRegistered() const { return codesRegistered_; }

    // Signs out: tells the server when the session is up, and forgets the sign-in: the person's
    // record, the inputs and the remembered user, so no silent re-sign-in follows. The last error
    // text stays for the sign-in screen.
    void logout();

    // The signed-in user's data (from the sign-in answer).
    const std::shared_ptr<RP_Login_R>& loginData() const { return loginData_; }
    void setLoginData(std::shared_ptr<RP_Login_R> data) { loginData_ = std::move(data); }
    bool isLogined() const { return logined_; }
    // True when a user signed in and did not sign out, in this run or an earlier one.
    bool isReLoginPossible() const;
    const Text& lastErrorMessage() const { return lastErrorMessage_; }
    void setLastErrorMessage(Text message) { lastErrorMessage_ = std::move(message); }

    Text getUserId() const;
    Text getUserName() const;
    std::int32_t getStatus() const;
    void setStatus(std::int32_t status);
    Text getChatMode() const;
    Text getMobile() const;
    void setMobile(Text v);
    Text getEmail() const;
    void setEmail(Text v);
    Text getBiz() const;
    void setBiz(Text v);
    Text getPersonalNotice() const;
    void setPersonalNotice(Text v);
    Text getPicturePath() const;
    std::int32_t getGroupId() const;
    Text getGroupName() const;
    Text getFullGroupPath() const;
    Text getExtensionNumber() const;
    Text getPosition() const;
    Text getAesPw1() const;

    // The last signed-in login id and its session (cleared on an upgrade demand).
    void setLastUserId(Text id);
    const Text& lastUserId() const { return lastUserId_; }
    void setLastSessionId(Text id) { lastSessionId_ = std::move(id); }
    const Text& lastSessionId() const { return lastSessionId_; }
    // The post the last sign-in was made as (a person with several posts chooses one); none before
    // a sign-in.
    const Text& lastPostId() const { return lastPostId_; }

    // For the framework: the login id the next action uses (the input, else the remembered one),
    // the installation's device id, and the password for exactly one frame (see above).
    Text signInLoginId() const;
    // The post the next re-sign-in or resume names: the remembered post of the remembered user,
    // else the login id itself.
    Text signInPostId() const;
    const std::string& mobileGuid() const { return mobileGuid_; }
    Text passwordForSending() const;
    // For the framework: the session is signed in with this record / has ended.
    void beginSession(std::shared_ptr<RP_Login_R> record, Text sessionId, Text loginId);
    void endSession();

  private:
    std::filesystem::path stateFile() const;
    void loadState();
    void saveState() const;
    RP_Login_R& record();

    Text appVersion_;
    std::weak_ptr<LoginApplicationDelegate> laDelegate_;
    std::weak_ptr<LoginScreenDelegate> scrDelegate_;
    std::shared_ptr<const PasswordCipher> cipher_;
    Text inputUserId_, inputUserPw_, inputAuthType_, inputAuthHash_, inputMobilePhone_, inputBirthDate_,
        selectedUserId_;
    bool codesRegistered_ = false;
    std::shared_ptr<RP_Login_R> loginData_;
    bool logined_ = false;
    Text lastErrorMessage_;
    Text lastUserId_;
    Text lastPostId_;
    Text lastSessionId_;
    std::string mobileGuid_;
};
