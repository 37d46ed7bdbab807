/*
 * Keeps typed text only as cipher text under the secure key. Each insert or delete decrypts the
 * current cipher text through SecureCipher, edits that plain copy, seals it again in replace,
 * recounts graphemes and wipes the copy with OPENSSL_cleanse. The constructor's clear seals the
 * empty text at once, and the destructor wipes the key.
 */
#include "frameworks/securekeypad/SecureText.h"

#include <openssl/crypto.h>

#include "frameworks/securekeypad/SecureCipher.h"
#include "platform/foundation/Text.h"

namespace {

void wipe(std::string& text) {
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

}  // namespace

SecureText::SecureText(std::string secureKey, std::size_t maxLength)
    : secureKey_(std::move(secureKey)), maxLength_(maxLength) {
    clear();
}

SecureText::~SecureText() {
    OPENSSL_cleanse(secureKey_.data(), secureKey_.size());
}

std::string SecureText::plainText() const {
    return SecureCipher::decrypt(secureKey_, cipherText_).value_or(std::string());
}

void SecureText::replace(std::string& plain) {
    cipherText_ = SecureCipher::encrypt(secureKey_, plain).value_or(std::string());
    count_ = ui::Text::graphemeCount(plain);
    wipe(plain);
}

bool SecureText::insert(std::string_view character) {
    // Without a key nothing can be sealed: a count without cipher data would lie about the input.
    if (character.empty() || secureKey_.empty() || (maxLength_ > 0 && count_ >= maxLength_))
        return false;
    std::string plain = plainText();
    plain.append(character);
    replace(plain);
    return true;
}

bool SecureText::deleteBackward() {
    if (count_ == 0)
        return false;
    std::string plain = plainText();
    // Keeps the first count_ - 1 graphemes, so a multi-byte character such as an emoji is removed
    // whole; the full plain copy is wiped before the rest is sealed.
    std::string kept = ui::Text::substringGraphemes(plain, 0, count_ - 1);
    wipe(plain);
    replace(kept);
    return true;
}

void SecureText::clear() {
    std::string empty;
    replace(empty);
}
