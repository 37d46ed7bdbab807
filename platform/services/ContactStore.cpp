/*
 * Keeps contacts as vCard files in one folder and answers the store's calls from them. Permission
 * is a process-wide setting, checked before reading or saving. Reads parse each file and name the
 * contact after its file. Saves first work out every file to write or remove, and only then touch
 * the disk. The settings live in one object shared by all stores, so changing them affects every
 * store at once.
 */
#include "platform/services/ContactStore.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/VCard.h"

namespace ui {

namespace {

struct ContactSettings {
    ContactAuthorizationStatus status = ContactAuthorizationStatus::notDetermined;
    bool answer = true;
    std::optional<std::filesystem::path> folder;
};

ContactSettings& contactSettings() {
    // Allocated once and never destroyed, so the settings can be read at any point of the process,
    // including during exit.
    static auto* instance = new ContactSettings;
    return *instance;
}

// Callers pass a null error when they do not want details; then only the return value tells of the
// failure.
void fail(ContactError* error, int code, std::string text) {
    if (error) {
        *error = {code, std::move(text)};
    }
}

}  // namespace

// The container is not kept: every contact goes to the one folder.
void ContactSaveRequest::addContact(Contact contact, std::optional<std::string>) {
    changes_.push_back({Kind::add, std::move(contact)});
}

void ContactSaveRequest::updateContact(Contact contact) {
    changes_.push_back({Kind::update, std::move(contact)});
}

void ContactSaveRequest::deleteContact(std::string identifier) {
    // Only the identifier matters for a removal; the rest of the contact stays empty.
    Contact contact;
    contact.identifier = std::move(identifier);
    changes_.push_back({Kind::remove, std::move(contact)});
}

ContactAuthorizationStatus ContactStore::authorizationStatus() {
    return contactSettings().status;
}

void ContactStore::setAuthorizationStatus(ContactAuthorizationStatus status) {
    contactSettings().status = status;
}

void ContactStore::setAccessAnswer(bool grant) {
    contactSettings().answer = grant;
}

std::filesystem::path ContactStore::folder() {
    if (contactSettings().folder) {
        return *contactSettings().folder;
    }
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KAVRO_CONTACTS_DIR"); env && *env) {
        return env;
    }
    return FileManager::documentsDirectory() / "Contacts";
}

void ContactStore::setFolder(std::optional<std::filesystem::path> folder) {
    contactSettings().folder = std::move(folder);
}

void ContactStore::reset() {
    // Back to not asked, granting when asked, and the default folder.
    contactSettings() = ContactSettings{};
}

void ContactStore::requestAccess(std::function<void(bool, std::optional<ContactError>)> completion) {
    ServiceLog::record("contacts", "requestAccess");
    // Only an undecided status takes the configured answer. A stored granted, denied or restricted
    // status is reported as it is, so asking again changes nothing.
    if (contactSettings().status == ContactAuthorizationStatus::notDetermined) {
        contactSettings().status = contactSettings().answer ? ContactAuthorizationStatus::authorized
                                                            : ContactAuthorizationStatus::denied;
    }
    bool granted = contactSettings().status == ContactAuthorizationStatus::authorized;
    if (completion) {
        // The answer is posted to the main queue even though it is already known, so the
        // completion never runs inside requestAccess. With no completion, nothing is posted.
        RunLoop::main().async([completion = std::move(completion), granted] {
            completion(granted, granted ? std::nullopt
                                        : std::optional<ContactError>(ContactError{100, "Access Denied"}));
        });
    }
}

bool ContactStore::permitted(ContactError* error) {
    if (contactSettings().status == ContactAuthorizationStatus::authorized) {
        return true;
    }
    fail(error, 100, "Access Denied");
    return false;
}

std::optional<std::filesystem::path> ContactStore::fileFor(const std::string& identifier) {
    // safeJoin may answer none for an identifier; callers report that as a record that does not
    // exist.
    return FileManager::safeJoin(folder(), identifier + ".vcf");
}

std::vector<ContactContainer> ContactStore::containers(ContactError* error) const {
    if (!permitted(error)) {
        return {};
    }
    return {{defaultContainerIdentifier, "Contacts"}};
}

std::optional<std::vector<Contact>> ContactStore::unifiedContactsInContainer(
    const std::string& containerIdentifier, ContactError* error) const {
    if (!permitted(error)) {
        return std::nullopt;
    }
    if (containerIdentifier != defaultContainerIdentifier) {
        fail(error, 200, "Record does not exist");
        return std::nullopt;
    }
    return readAll();
}

std::vector<Contact> ContactStore::readAll() {
    std::vector<Contact> contacts;
    auto entries = FileManager::contentsOfDirectory(folder());
    // A missing or unreadable folder gives an empty list, not an error.
    if (!entries) {
        return contacts;  // no folder yet: no contacts
    }
    for (const auto& entry : *entries) {
        if (entry.isDirectory || entry.path.extension() != ".vcf") {
            continue;
        }
        auto text = FileManager::read(entry.path);
        if (!text) {
            continue;
        }
        // A file with several vCards gives only its first, and a file with none gives nothing.
        for (auto& contact : VCard::read(*text)) {
            // The file's name is the identifier the store answers to.
            contact.identifier = entry.path.stem().string();
            contacts.push_back(std::move(contact));
            break;
        }
    }
    // Ties on both names fall back to the identifier, so the order is the same on every read.
    std::sort(contacts.begin(), contacts.end(), [](const Contact& a, const Contact& b) {
        return std::tie(a.familyName, a.givenName, a.identifier) <
               std::tie(b.familyName, b.givenName, b.identifier);
    });
    return contacts;
}

std::vector<Contact> ContactStore::contactsForPicker() const {
    // Reads the folder with no permission check, whatever the status.
    return readAll();
}

std::optional<Contact> ContactStore::unifiedContact(const std::string& identifier,
                                                    ContactError* error) const {
    if (!permitted(error)) {
        return std::nullopt;
    }
    auto file = fileFor(identifier);
    std::optional<std::string> text;
    if (file) {
        text = FileManager::read(*file);
    }
    // A missing file, a read failure and a file with no vCard all give code 200.
    auto contacts = text ? VCard::read(*text) : std::vector<Contact>{};
    if (contacts.empty()) {
        fail(error, 200, "Record does not exist");
        return std::nullopt;
    }
    // The requested identifier replaces whatever the vCard holds, as readAll does with the file
    // name.
    contacts.front().identifier = identifier;
    return contacts.front();
}

bool ContactStore::execute(const ContactSaveRequest& request, ContactError* error) {
    if (!permitted(error)) {
        return false;
    }
    // Check every change before writing anything.
    std::vector<std::pair<std::filesystem::path, std::optional<std::string>>> writes;
    for (const auto& change : request.changes_) {
        Contact contact = change.contact;
        if (change.kind == ContactSaveRequest::Kind::add) {
            // Any identifier the caller set is replaced, and the new one is not handed back to the
            // caller.
            contact.identifier = UUID().uuidString();
        }
        auto file = fileFor(contact.identifier);
        // Updates and removals need an existing file, while an add needs only a usable file name.
        // Any failure here returns before the folder is created or any file is changed.
        if (!file || (change.kind != ContactSaveRequest::Kind::add && !FileManager::fileExists(*file))) {
            fail(error, 200, "Record does not exist");
            return false;
        }
        if (change.kind == ContactSaveRequest::Kind::remove) {
            writes.emplace_back(*file, std::nullopt);
        } else {
            writes.emplace_back(*file, VCard::write(contact));
        }
    }
    // Made before the first write, so that a first add finds its folder.
    if (!FileManager::createDirectory(folder())) {
        fail(error, 1, "The contacts folder cannot be written");
        return false;
    }
    // Writes run in request order, so two changes to one contact leave the later one. A failed
    // write stops the loop, and the files already written or removed stay so.
    for (const auto& [file, text] : writes) {
        bool ok = text ? FileManager::writeAtomically(file, *text) : FileManager::removeItem(file);
        // Logged for each attempt, before its result is known.
        ServiceLog::record("contacts", text ? "save" : "delete", file.stem().string());
        if (!ok) {
            fail(error, 1, "The contact cannot be written");
            return false;
        }
    }
    return true;
}

}  // namespace ui
