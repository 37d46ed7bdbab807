#pragma once

class SecureKeypadField;

// What an inline secure field tells its screen; every call has an empty default.
class SecureKeypadFieldDelegate {
  public:
    virtual ~SecureKeypadFieldDelegate() = default;

    // The keypad is about to open. The field opens it even when the screen asks it to resign from
    // here.
    virtual void secureKeypadFieldWillBeginEditing(SecureKeypadField& field) {}
    virtual void secureKeypadFieldDidBeginEditing(SecureKeypadField& field) {}
    virtual void secureKeypadFieldWillEndEditing(SecureKeypadField& field) {}
    virtual void secureKeypadFieldDidEndEditing(SecureKeypadField& field) {}
    // The completion key, once at least the minimum length is typed. Yes: the keypad closes (when
    // it is still open after the call).
    virtual bool secureKeypadFieldShouldReturn(SecureKeypadField& field) { return true; }
    // A tap on the field, before its keypad opens.
    virtual void secureKeypadFieldTouched(SecureKeypadField& field) {}
};
