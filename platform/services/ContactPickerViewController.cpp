/*
 * Shows the store's contacts as named rows under a bar with a Cancel button. A row tap, the button
 * or Escape becomes a call on the delegate, or a dismissal when there is no delegate. The contacts
 * are read once and kept, so the rows and select work on the same list.
 */
#include "platform/services/ContactPickerViewController.h"

#include "platform/foundation/SystemText.h"
#include "platform/services/ContactStore.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/ServiceSheet.h"

namespace ui {

void ContactPickerDelegate::contactPickerDidCancel(ContactPickerViewController& picker) {
    picker.dismiss(true);
}

std::string ContactPickerViewController::displayName(const Contact& contact) {
    if (auto name = ContactFormatter::fullName(contact)) {
        return *name;
    }
    // Reached only when both given and family name are empty.
    return contact.organizationName.empty() ? systemText("No Name") : contact.organizationName;
}

const std::vector<Contact>& ContactPickerViewController::contacts() {
    // Read on first use only, so contacts added to the store later are not listed by this picker.
    if (!loaded_) {
        contacts_ = ContactStore().contactsForPicker();
        loaded_ = true;
    }
    return contacts_;
}

bool ContactPickerViewController::select(const std::string& identifier) {
    for (const auto& contact : contacts()) {
        if (contact.identifier == identifier) {
            ServiceLog::record("contactPicker", "select", identifier);
            // Keeps the picker alive while the delegate runs, since the delegate may dismiss it
            // and drop the last other reference.
            auto keep = shared_from_this();
            if (auto d = delegate()) {
                d->didSelectContact(*this, contact);
            } else {
                dismiss(true);
            }
            return true;
        }
    }
    return false;
}

void ContactPickerViewController::cancel() {
    ServiceLog::record("contactPicker", "cancel");
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        d->contactPickerDidCancel(*this);
    } else {
        dismiss(true);
    }
}

void ContactPickerViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    double width = root->bounds().width();
    auto self = std::static_pointer_cast<ContactPickerViewController>(shared_from_this());
    root->addSubview(ServiceSheet::bar(width, systemText("Contacts"), systemText("Cancel"),
                                       ServiceSheet::whileAlive(self, &ContactPickerViewController::cancel)));
    // Each row carries only the contact's identifier and goes through select, which looks it up
    // again in the same kept list.
    std::vector<std::pair<std::string, ServiceSheet::Action>> rows;
    for (const auto& contact : contacts()) {
        rows.emplace_back(
            displayName(contact),
            ServiceSheet::whileAlive(
                self, [id = contact.identifier](ContactPickerViewController& picker) { picker.select(id); }));
    }
    // The list fills the view below the bar.
    root->addSubview(ServiceSheet::list(
        {0, ServiceSheet::barHeight, width, root->bounds().height() - ServiceSheet::barHeight}, rows));
}

std::vector<KeyCommand> ContactPickerViewController::keyCommands() {
    return {ServiceSheet::escape(&ContactPickerViewController::cancel)};
}

}  // namespace ui
