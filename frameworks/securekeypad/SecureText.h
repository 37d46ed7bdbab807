#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What is typed on the secure keypad, held only as cipher data: every key press opens the cipher
// text, changes it and seals it again, and the plain text is wiped at once.
class SecureText {
  public:
    explicit SecureText(std::string secureKey, std::size_t maxLength = 0);
    ~SecureText();
    SecureText(const SecureText&) = delete;
    SecureText& operator=(const SecureText&) = delete;

    // Appends one key's character; false when the maximum length (0: none) is reached or there is
    // no secure key.
    bool insert(std::string_view character);
    // Removes the last character; false when there is none.
    bool deleteBackward();
    void clear();

    // Characters typed, as a person counts them.
    std::size_t count() const { return count_; }
    std::size_t maxLength() const { return maxLength_; }
    // The cipher text of what was typed (of the empty text when nothing was); decrypts with the
    // secure key through SecureCipher.
    const std::string& cipherText() const { return cipherText_; }
    const std::string& secureKey() const { return secureKey_; }

  private:
    // Seals `plain` as the new state and wipes it.
    void replace(std::string& plain);
    std::string plainText() const;

    std::string secureKey_;
    std::size_t maxLength_ = 0;
    std::size_t count_ = 0;
    std::string cipherText_;
};
