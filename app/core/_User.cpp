/*
 * Reads the signed-in user's id from the app delegate's login manager on every call, keeping no
 * copy.
 */
#include "core/_User.h"

#include "core/AppDelegate.h"
#include "frameworks/communication/LoginManager.h"

_User& _User::shared() {
    static _User* user = new _User;
    return *user;
}

std::string _User::userId() const {
    auto delegate = AppDelegate::shared();
    // A missing delegate or login manager, or an id the manager lacks, all give the empty string.
    if (!delegate || !delegate->loginManager)
        return {};
    return delegate->loginManager->getUserId().value_or("");
}
