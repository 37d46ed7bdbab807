/*
 * Exercises the contact store against a temporary per-process folder and checks the vCard reading
 * and escaping it relies on. The fixture resets the store's shared state, points it at that folder
 * and marks access authorized. It also switches the main run loop to a virtual clock and restores
 * the real one on teardown. The round trip uses a contact full of the characters vCard must
 * escape. Other tests cover updating and deleting by identifier, the permission prompt and its
 * denial, and parsing cards written elsewhere.
 */
#include "platform/services/ContactStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/VCard.h"

namespace ui {
namespace {

class ContactStoreTest : public ::testing::Test {
  protected:
    // The order matters: the store is reset before its folder and authorization are set, so
    // earlier tests' settings never carry over.
    void SetUp() override {
        RunLoop::main().useVirtualClock();
        std::filesystem::remove_all(folder);
        ContactStore::reset();
        ContactStore::setFolder(folder);
        ContactStore::setAuthorizationStatus(ContactAuthorizationStatus::authorized);
    }
    void TearDown() override {
        ContactStore::reset();
        std::filesystem::remove_all(folder);
        RunLoop::main().useRealClock();
    }

    // Every field carries something vCard treats specially: commas, semicolons, backslashes,
    // double quotes, a line feed, Hangul, a title long enough to fold, a custom label and a
    // label-less number. The image bytes include 0 and 255.
    static Contact awkwardContact() {
        Contact c;
        c.givenName = "Min-jun; \"MJ\"";
        c.familyName = "Kim, Jr.";
        c.organizationName = "Kavro, Inc.; Seoul\\Busan office";
        c.departmentName = "플랫폼 개발팀\n2nd floor";
        c.jobTitle =
            "책임연구원 (Principal Engineer) with a title long enough to be folded over several lines";
        c.phoneNumbers = {{ContactLabel::main, "+82 2-555-0100"},
                          {ContactLabel::mobile, "010-1234-5678"},
                          {std::string("desk, 3rd \"B\""), "1234"},
                          {std::nullopt, "999"}};
        c.emailAddresses = {{ContactLabel::other, "mj.kim@example.com"},
                            {ContactLabel::work, "a,b@example.com"}};
        c.imageData = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1, 2, 3, 255};
        return c;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavro-contacts-test-" + std::to_string(::getpid()));
    ContactStore store;
};

TEST_F(ContactStoreTest, ContactSurvivesTheRoundTripThroughTheStore) {
    ContactSaveRequest save;
    save.addContact(awkwardContact());
    ContactError error;
    ASSERT_TRUE(store.execute(save, &error)) << error.localizedDescription;

    auto containers = store.containers();
    ASSERT_EQ(containers.size(), 1u);
    auto contacts = store.unifiedContactsInContainer(containers[0].identifier);
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->size(), 1u);
    Contact read = contacts->front();
    EXPECT_FALSE(read.identifier.empty());
    Contact expected = awkwardContact();
    // The store assigns the identifier, so it is copied over before comparing the whole contact.
    expected.identifier = read.identifier;
    // A label of the user's own keeps everything but its quotes.
    expected.phoneNumbers[2].label = "desk, 3rd B";
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ContactFormatter::fullName(read), "Min-jun; \"MJ\" Kim, Jr.");

    // The file is plain vCard 3.0 with folded lines of at most 75 bytes.
    auto text = FileManager::read(folder / (read.identifier + ".vcf"));
    ASSERT_TRUE(text);
    // rfind with a starting position of 0 only matches at the very start, so this requires the
    // file to begin with these two lines.
    EXPECT_EQ(text->rfind("BEGIN:VCARD\r\nVERSION:3.0\r\n", 0), 0u);
    // The structured name is family first, then given name, with the comma and semicolon escaped
    // and the double quotes left as they are.
    EXPECT_NE(text->find("N:Kim\\, Jr.;Min-jun\\; \"MJ\";;;\r\n"), std::string::npos);
    // Walks the file one CRLF-terminated line at a time; each line, continuation lines included,
    // is checked against the 75-byte limit.
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find("\r\n", start);
        EXPECT_LE(end - start, 75u);
        start = end + 2;
    }
}

TEST_F(ContactStoreTest, UpdatesAndDeletesByIdentifier) {
    ContactSaveRequest add;
    Contact c;
    c.givenName = "Ji-woo";
    add.addContact(c);
    ASSERT_TRUE(store.execute(add));
    auto id = store.unifiedContactsInContainer(ContactStore::defaultContainerIdentifier)->front().identifier;

    Contact changed = *store.unifiedContact(id);
    changed.jobTitle = "Manager";
    ContactSaveRequest update;
    update.updateContact(changed);
    ASSERT_TRUE(store.execute(update));
    EXPECT_EQ(store.unifiedContact(id)->jobTitle, "Manager");

    ContactSaveRequest unknown;
    Contact ghost;
    // An identifier that names no stored contact; the update is expected to fail with error code
    // 200 rather than touch any file.
    ghost.identifier = "../escape";
    unknown.updateContact(ghost);
    ContactError error;
    EXPECT_FALSE(store.execute(unknown, &error));
    EXPECT_EQ(error.code, 200);

    ContactSaveRequest remove;
    remove.deleteContact(id);
    ASSERT_TRUE(store.execute(remove));
    EXPECT_TRUE(store.unifiedContactsInContainer(ContactStore::defaultContainerIdentifier)->empty());
}

TEST_F(ContactStoreTest, PermissionIsAskedOnceAndGuardsTheStore) {
    // Resetting again drops the authorization SetUp granted, so the status starts undetermined and
    // the prompt's answer (false) decides it.
    ContactStore::reset();
    ContactStore::setFolder(folder);
    ContactStore::setAccessAnswer(false);
    EXPECT_EQ(ContactStore::authorizationStatus(), ContactAuthorizationStatus::notDetermined);
    std::optional<bool> granted;
    store.requestAccess([&](bool g, auto) { granted = g; });
    // The answer is checked only after the main run loop is advanced by zero, so a callback it
    // queues has run.
    RunLoop::main().advance(0);
    EXPECT_EQ(granted, false);
    EXPECT_EQ(ContactStore::authorizationStatus(), ContactAuthorizationStatus::denied);

    ContactError error;
    EXPECT_TRUE(store.containers(&error).empty());
    // Once denied, reading reports error code 100, and a save fails before the store's folder is
    // created.
    EXPECT_EQ(error.code, 100);
    ContactSaveRequest save;
    save.addContact(awkwardContact());
    EXPECT_FALSE(store.execute(save));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(VCardTest, ReadsCardsWrittenByOtherPrograms) {
    // Mixes LF-only and CRLF cards. The first card has a grouped, folded TEL line whose
    // continuation starts with a space, a type-only WORK parameter, an INTERNET email type and a
    // NOTE property.
    const char* text =
        "BEGIN:VCARD\n"
        "VERSION:3.0\n"
        "N:Park;Seo-yeon;;;\n"
        "FN:Seo-yeon Park\n"
        "ORG:Example Co.;Sales\n"
        "item1.TEL;type=CELL;type=VOICE:010-2222-\n"
        " 3333\n"
        "TEL;WORK:02-000-0000\n"
        "EMAIL;TYPE=INTERNET:park@example.com\n"
        "NOTE:skipped\n"
        "END:VCARD\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ha-eun;;;\r\nEND:VCARD\r\n";
    auto contacts = VCard::read(text);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].givenName, "Seo-yeon");
    EXPECT_EQ(contacts[0].departmentName, "Sales");
    ASSERT_EQ(contacts[0].phoneNumbers.size(), 2u);
    // type=CELL is read as the mobile label, and the folded number is joined without its leading
    // space.
    EXPECT_EQ(contacts[0].phoneNumbers[0],
              (LabeledValue<std::string>{ContactLabel::mobile, "010-2222-3333"}));
    EXPECT_EQ(contacts[0].phoneNumbers[1].label, ContactLabel::work);
    // INTERNET maps to no label.
    EXPECT_EQ(contacts[0].emailAddresses[0], (LabeledValue<std::string>{std::nullopt, "park@example.com"}));
    EXPECT_EQ(contacts[1].familyName, "Lee");
}

TEST(VCardTest, EscapesAndUnescapesText) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    // A CRLF pair escapes to a single \n, and non-ASCII text passes through unchanged.
    const Case cases[] = {
        {"a,b", "a\\,b"},
        {"a;b", "a\\;b"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"crlf\r\nend", "crlf\\nend"},
        {"한글", "한글"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(VCard::escape(c.plain), c.escaped);
    }
    // An uppercase \N also unescapes to a line feed.
    EXPECT_EQ(VCard::unescape("a\\,b\\;c\\\\d\\Ne"), "a,b;c\\d\ne");
    // Only unescaped semicolons split components, and each component comes back unescaped.
    EXPECT_EQ(VCard::splitComponents("Kim\\;Lee;Min"), (std::vector<std::string>{"Kim;Lee", "Min"}));
}

}  // namespace
}  // namespace ui
