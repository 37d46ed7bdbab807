#pragma once

// Marks the screens AppDelegate::isLockScreenShown counts as lock screens (the PIN, pattern and
// biometric screens of both generations); they derive from it beside their controller base.
class LockScreen {
  public:
    virtual ~LockScreen() = default;
};

// Marks the newer sign-in screen, which the lock check notes in the log when it is the root.
class SignInScreen {
  public:
    virtual ~SignInScreen() = default;
};
