#pragma once

// What the lock screens report to their owner, in this order: the screen ended successfully (the
// unlock and the sign-in behind it passed, or the registration was stored), and the screen ended
// without success (attempts used up, left, or the stored secret missing). A class adopting several
// of them answers with one pair.
class PinViewControllerDelegate {
  public:
    virtual ~PinViewControllerDelegate() = default;
    virtual void onAuthSuccess() = 0;
    virtual void onAuthCancel() = 0;
};

class PatternViewControllerDelegate {
  public:
    virtual ~PatternViewControllerDelegate() = default;
    virtual void onAuthSuccess() = 0;
    virtual void onAuthCancel() = 0;
};

class FingerPrintViewControllerDelegate {
  public:
    virtual ~FingerPrintViewControllerDelegate() = default;
    virtual void onAuthSuccess() = 0;
    virtual void onAuthCancel() = 0;
};

// How a sign-in screen reports to the screen that presented it.
class LoginViewDelegate {
  public:
    virtual ~LoginViewDelegate() = default;
    // The sign-in flow has finished and the sign-in screen has dismissed itself.
    virtual void onLoginFinished() = 0;
    // The sign-in screen has just switched _Server::isNew.
    virtual void onChangeScreenGeneration() = 0;
};
