#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Contact.h"

namespace ui {

enum class ContactAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

struct ContactContainer {
    std::string identifier;
    std::string name;
};

struct ContactError {
    int code = 0;
    std::string localizedDescription;
};

// Changes to the store, carried out together by ContactStore::execute.
class ContactSaveRequest {
  public:
    // No container: the default one (the only one on the desktop).
    void addContact(Contact contact, std::optional<std::string> containerIdentifier = std::nullopt);
    void updateContact(Contact contact);
    void deleteContact(std::string identifier);

  private:
    friend class ContactStore;
    enum class Kind { add, update, remove };
    struct Change {
        Kind kind;
        Contact contact;
    };
    std::vector<Change> changes_;
};

// The device's contacts: one vCard 3.0 file per contact ("<identifier>.vcf") in a folder, the
// setter's, else $KAVRO_CONTACTS_DIR, else "Contacts" in the documents folder. Reading and saving
// need the user's permission; on the desktop the permission is a setting (not asked yet, and granted
// when asked). Everything runs on the main thread; only the permission answer comes later, on the
// main queue.
class ContactStore {
  public:
    static constexpr const char* defaultContainerIdentifier = "local";

    static ContactAuthorizationStatus authorizationStatus();
    // Settings: the stored decision, and what the user answers when asked.
    static void setAuthorizationStatus(ContactAuthorizationStatus status);
    static void setAccessAnswer(bool grant);
    static std::filesystem::path folder();
    static void setFolder(std::optional<std::filesystem::path> folder);
    // Tests: the settings back to their defaults.
    static void reset();

    void requestAccess(std::function<void(bool granted, std::optional<ContactError>)> completion);

    // The error is set (and the result empty) without permission.
    std::vector<ContactContainer> containers(ContactError* error = nullptr) const;
    // Sorted by family name, given name, identifier; none with an error.
    std::optional<std::vector<Contact>> unifiedContactsInContainer(const std::string& containerIdentifier,
                                                                   ContactError* error = nullptr) const;
    std::optional<Contact> unifiedContact(const std::string& identifier, ContactError* error = nullptr) const;
    // What the contact picker lists: it runs apart from the application, so it needs no permission.
    std::vector<Contact> contactsForPicker() const;

    // Added contacts get a new identifier. A change to a contact that does not exist stops the
    // request before any file is written.
    bool execute(const ContactSaveRequest& request, ContactError* error = nullptr);

  private:
    static bool permitted(ContactError* error);
    static std::vector<Contact> readAll();
    static std::optional<std::filesystem::path> fileFor(const std::string& identifier);
};

}  // namespace ui
