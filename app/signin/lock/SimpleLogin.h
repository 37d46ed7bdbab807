#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ScreenFactory.h"
#include "platform/render/Color.h"

class AppDelegate;
class DayLoginVCDelegate;
class LoginManager;
class LoginScreenDelegate;
class TcpReceiverDelegate;

namespace ui {
class ViewController;
}

// The rules every lock screen shares: the kinds' values, the registration request, what is stored
// after the server accepted it, the re-sign-in and the failure count that outlives the program.
namespace SimpleLogin {

// One row per lock kind: what the server and the store are given.
struct KindRow {
    const char* authType;     // LoginManager input and mobileAuthType
    const char* lastPinType;  // stored "LastPinType"
    int failureLimit;
    const char* mismatchKey;  // toast with the count and the limit
};
const KindRow& row(LockKind kind);

// The hashes the biometric screens send: the server compares these fixed texts.
inline constexpr const char* newerBiometricHash = "vaduln";
inline constexpr const char* olderBiometricHash = "";

inline constexpr const char* requestKey = "setMobileSimpleLogin";
inline constexpr std::uint32_t commandCode = 0x01000023;
// The failures of the current lock so far, kept across restarts of the program.
inline constexpr const char* failCountKey = "SimpleLoginFailCount";
inline constexpr double toastSeconds = 2.5;
inline constexpr int pinLength = 6;
// A pattern text of this length or shorter (one dot) is no drawing.
inline constexpr std::size_t patternMinimumText = 2;

// A key of the PIN pads typed on a hardware keyboard: the digit, none for anything else.
inline std::optional<int> digitValue(char key) {
    return key >= '0' && key <= '9' ? std::optional<int>(key - '0') : std::nullopt;
}

ui::Color toastBackground();
ui::Color toastText();

std::shared_ptr<AppDelegate> appDelegate();
std::shared_ptr<LoginManager> loginManager();

// Sends the registration of the kind with the hash for the last password sign-in's identifier.
void sendRegistration(const std::shared_ptr<TcpReceiverDelegate>& receiver, LockKind kind,
                      const std::string& hash);
// Whether an answer to the registration is the server's acceptance.
bool isAccepted(std::int32_t status, const std::optional<std::string>& responseCode);
// After acceptance: the stored kind and switch (the order differs by screen family), and the
// login manager's inputs for the next re-sign-in.
void storeAccepted(LockKind kind, const std::string& hash, bool switchFirst);
void setSignInInputs(LockKind kind, const std::string& hash);

// The steps before CommHandler's re-sign-in: the application's delegate and listeners, the
// command codes, this screen as the one that hears the outcome, the kind and hash.
void prepareReLogin(const std::shared_ptr<LoginScreenDelegate>& screen, LockKind kind,
                    const std::string& hash);
// CommHandler's re-sign-in, and the session started when it is not.
void startReLogin();
// The session is connected and signed in: an unlock needs no re-sign-in. A connection whose
// sign-in is still on its way, or was refused, does not count.
bool sessionStands();
// Whether the session asked for a password re-check; reading clears it.
bool takePasswordCheck();

// While the store cannot keep secrets (the keyring keeps its key to itself), a lock registered
// before is not changed: the new one would reach the server alone, and the next start would open
// with neither. The registered lock stays; a first lock is held for the run.
bool lockCannotChange();
// The choice of a new lock, refused at once while it cannot change: the presenter says why, and the
// keyring may ask to be unlocked for another try. True when refused.
bool refuseLockChange(const std::shared_ptr<ui::ViewController>& presenter);

// The failure count of the lock shown now.
int storedFailCount();
void storeFailCount(int count);
// The toast text after a failure: the count and the limit.
std::string mismatchText(LockKind kind, int count);
// The text left for the next password sign-in screen at the limit.
void setMaxCountError();
// At the limit of an unlock: the stored secret and the session's key go, so no later start offers
// the lock again (guesses must not start over with the program). Nothing else is removed.
void forgetUnlock();

// The key window's root followed along its presented controllers.
std::shared_ptr<ui::ViewController> topPresentedController();
// The sign-out alert when the server no longer accepts this device's simple login.
void alertRegisteredElsewhere();
// A stored PIN of fewer than six digits (older versions) leads back to the password sign-in.
void checkStoredPinLength();
// Over a lock screen whose secret cannot be read: the signed-in person's password, checked by the
// server, opens the lock (the daily password sign-in, reporting to the lock screen).
void presentPasswordCheck(ui::ViewController& lock, const std::shared_ptr<DayLoginVCDelegate>& delegate);

}  // namespace SimpleLogin
