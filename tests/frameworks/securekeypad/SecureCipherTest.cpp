/*
 * Checks the keypad's sealing end to end. SecureCipher::encrypt turns text into hexadecimal cipher
 * text, and SecureCipher::decrypt opens it only with the same key and a buffer large enough for
 * the text and its NUL. SecureText holds typed characters only in sealed form.
 * KeypadPasswordCipher opens that form with the key SecureKeypadSettings reads from the bundle.
 * Tests that read bundle settings point the main bundle at a folder through BundleAt for one
 * scope.
 */
#include "frameworks/securekeypad/SecureCipher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "frameworks/securekeypad/KeypadPasswordCipher.h"
#include "frameworks/securekeypad/SecureKeypadSettings.h"
#include "frameworks/securekeypad/SecureText.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/DevServerProcess.h"

namespace {

// Any key will do for the cipher itself.
const std::string key = "CipherTestKey001";

// Points the bundle at a folder for the life of the object.
class BundleAt {
  public:
    // The destructor sets no bundle path rather than the one in place before, so BundleAt objects
    // should not overlap.
    explicit BundleAt(const std::filesystem::path& folder) { ui::Bundle::main().setBundlePath(folder); }
    ~BundleAt() { ui::Bundle::main().setBundlePath(std::nullopt); }
};

// The repository's own resources folder, used as a bundle whose settings already carry a keypad
// key.
const std::filesystem::path repositoryResources = testsupport::DevServerProcess::sourceFolder() / "resources";

// The byte form of decrypt takes a pointer and a length; the pointer aliases the string's storage
// and is valid only while that string lives.
const std::uint8_t* keyBytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(SecureCipherTest, RoundTripsThroughTheLocalDecryption) {
    const std::string cases[] = {"", "p@ssw0rd!", "한글비밀번호", std::string(255, 'x')};
    for (const auto& plain : cases) {
        auto cipher = SecureCipher::encrypt(key, plain);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->find_first_not_of("0123456789abcdef"), std::string::npos);  // safe in URLs

        std::array<char, 256> out{};
        // Filling with '#' means the string read back below ends only if decrypt wrote the NUL
        // itself; 255 'x' plus the NUL fill all 256 bytes.
        out.fill('#');
        // The result counts bytes, not characters: the Korean case has six three-byte characters
        // and returns 18.
        EXPECT_EQ(SecureCipher::decrypt(keyBytes(key), key.size(), *cipher, out.data(), out.size()),
                  static_cast<int>(plain.size()));
        EXPECT_EQ(std::string(out.data()), plain);
    }
    // A fresh nonce each time: the same text never gives the same cipher text.
    EXPECT_NE(SecureCipher::encrypt(key, "same"), SecureCipher::encrypt(key, "same"));
}

TEST(SecureCipherTest, RefusesTamperingOtherKeysAndPlainTextThatDoesNotFit) {
    const std::string cipher = *SecureCipher::encrypt(key, "secret-password");
    // A '0' becomes '1' and any other digit becomes '0', so the flipped character always differs.
    auto flipped = [&](std::size_t at) {
        std::string copy = cipher;
        copy[at] = copy[at] == '0' ? '1' : '0';
        return copy;
    };
    struct Case {
        const char* name;
        std::string key;
        std::string cipher;
        std::size_t outLength;
    };
    const Case cases[] = {
        {"nonce changed", key, flipped(4), 256},
        {"cipher text changed", key, flipped(cipher.size() / 2), 256},
        {"tag changed", key, flipped(cipher.size() - 1), 256},
        {"version changed", key, "02" + cipher.substr(2), 256},
        {"truncated", key, cipher.substr(0, cipher.size() - 2), 256},
        {"not hexadecimal", key, "zz" + cipher.substr(2), 256},
        {"empty", key, "", 256},
        {"another key", "AnotherKey123456", cipher, 256},
        {"buffer too small for text and NUL", key, cipher, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 256> out{};
        out.fill('#');
        EXPECT_EQ(SecureCipher::decrypt(keyBytes(c.key), c.key.size(), c.cipher, out.data(), c.outLength),
                  -1);
        // Every refusal still leaves an empty C string, so a caller never reads the fill.
        EXPECT_EQ(out[0], '\0');
    }
    std::array<char, 16> exact{};
    // "secret-password" is 15 bytes, so 16 bytes hold it and its NUL, while the 15-byte buffer
    // above is refused.
    EXPECT_EQ(SecureCipher::decrypt(keyBytes(key), key.size(), cipher, exact.data(), exact.size()), 15);
}

TEST(SecureTextTest, HoldsOnlyCipherDataAndFollowsTheKeys) {
    SecureText typed(key, 4);
    EXPECT_EQ(typed.count(), 0u);
    // An empty SecureText still yields cipher text, which opens to an empty string.
    EXPECT_EQ(SecureCipher::decrypt(key, typed.cipherText()), "");

    for (const char* c : {"a", "한", "9", "!"})
        EXPECT_TRUE(typed.insert(c));
    // The limit counts characters, so "한" uses one of the four places although it is three bytes.
    EXPECT_FALSE(typed.insert("z"));  // maximum length
    EXPECT_EQ(typed.count(), 4u);
    // The typed text never appears in the stored form.
    EXPECT_EQ(typed.cipherText().find("a한9!"), std::string::npos);
    EXPECT_EQ(SecureCipher::decrypt(key, typed.cipherText()), "a한9!");

    EXPECT_TRUE(typed.deleteBackward());
    EXPECT_TRUE(typed.deleteBackward());
    EXPECT_EQ(SecureCipher::decrypt(key, typed.cipherText()), "a한");
    typed.clear();
    // After clear there is nothing to delete, so deleteBackward reports false.
    EXPECT_FALSE(typed.deleteBackward());
    EXPECT_EQ(SecureCipher::decrypt(key, typed.cipherText()), "");
}

TEST(KeypadPasswordCipherTest, OpensWhatTheKeypadTypedForTheSignIn) {
    BundleAt bundle(repositoryResources);
    SecureText typed(SecureKeypadSettings::secureKey(), 20);
    for (const char* c : {"p", "w", "1"})
        typed.insert(c);
    const std::shared_ptr<const PasswordCipher> cipher = std::make_shared<KeypadPasswordCipher>();
    EXPECT_EQ(cipher->decrypt(typed.cipherText()), "pw1");
    // Text that is not sealed, or was sealed under another key, opens to nullopt rather than
    // passing through.
    EXPECT_EQ(cipher->decrypt("plain password"), std::nullopt);
    EXPECT_EQ(KeypadPasswordCipher("AnotherKey123456").decrypt(typed.cipherText()), std::nullopt);
}

TEST(SecureKeypadSettingsTest, TheSecureKeyIsADeploymentSettingAndNoneIsBuiltIn) {
    std::string pattern = (std::filesystem::temp_directory_path() / "securekeypad-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so pattern then names the folder it created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path deployed = std::filesystem::path(pattern) / "deployed";
    const std::filesystem::path unset = std::filesystem::path(pattern) / "unset";
    std::filesystem::create_directories(deployed);
    std::filesystem::create_directories(unset);
    std::ofstream(deployed / "Info.strings") << "\"SecureKeypadKey\" = \"DeployedKey00001\";\n";
    // This bundle's settings lack SecureKeypadKey, so secureKey comes back empty.
    std::ofstream(unset / "Info.strings") << "\"CFBundleIdentifier\" = \"com.kavro.kavro6\";\n";
    struct Case {
        std::filesystem::path bundle;
        std::string key;
    };
    const Case cases[] = {
        {repositoryResources, "QzPerilNuvo48Kwa"},
        {deployed, "DeployedKey00001"},
        {unset, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle.string());
        BundleAt bundle(c.bundle);
        EXPECT_EQ(SecureKeypadSettings::secureKey(), c.key);
    }

    // Without the setting the keypad seals nothing and so takes nothing, and nothing opens.
    BundleAt bundle(unset);
    SecureText typed(SecureKeypadSettings::secureKey(), 20);
    // With an empty key, insert refuses and the count stays 0.
    EXPECT_FALSE(typed.insert("p"));
    EXPECT_EQ(typed.count(), 0u);
    EXPECT_EQ(SecureCipher::encrypt(SecureKeypadSettings::secureKey(), "p"), std::nullopt);
    // Cipher text sealed under another key still does not open while the setting is unset.
    EXPECT_EQ(KeypadPasswordCipher().decrypt(*SecureCipher::encrypt(key, "p")), std::nullopt);
    std::filesystem::remove_all(pattern);
}

}  // namespace
