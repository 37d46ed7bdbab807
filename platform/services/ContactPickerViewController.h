#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/Contact.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class ContactPickerViewController;

class ContactPickerDelegate {
  public:
    virtual ~ContactPickerDelegate() = default;
    // The delegate dismisses the picker.
    virtual void didSelectContact(ContactPickerViewController& picker, const Contact& contact) {}
    // The default dismisses the picker, as for a delegate that does not answer a cancel.
    virtual void contactPickerDidCancel(ContactPickerViewController& picker);
};

// Lists the contacts of the store (ContactStore) by name; the chosen one goes to the delegate. Like
// the platform's picker it needs no contacts permission. Without a delegate it dismisses itself.
// Escape cancels, as the Cancel button does.
class ContactPickerViewController : public ViewController {
  public:
    std::shared_ptr<ContactPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactPickerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The contacts on offer, as listed.
    const std::vector<Contact>& contacts();
    // The user's choice; false when no listed contact has the identifier.
    bool select(const std::string& identifier);
    void cancel();

    void viewDidLoad() override;
    std::vector<KeyCommand> keyCommands() override;
    // A row's text: the full name, else the organisation, else "No Name" (in the device's language).
    static std::string displayName(const Contact& contact);

  private:
    std::weak_ptr<ContactPickerDelegate> delegate_;
    std::vector<Contact> contacts_;
    bool loaded_ = false;
};

}  // namespace ui
