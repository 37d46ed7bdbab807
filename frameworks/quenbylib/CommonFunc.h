#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Font.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

// The utility framework's class-level helpers. Texts are UTF-8; byte strings are held in
// std::string; "absent" is std::nullopt or an empty shared_ptr.
//
// The store lives in the documents folder: settings in plain text, secrets (PIN, pattern, saved
// credentials) sealed with AES-256-GCM under a per-installation key (see SecretStore). When the
// documents folder is moved (another user, a test), the store follows on its next use.
class CommonFunc {
  public:
    // First call at start-up, with the application's fixed identifier. (Re)opens the store; its
    // secrets' key may come later from the desktop's keyring (see StoreFolder).
    static void initCommon(const std::string& applicationId);
    // True once the secrets' key is known. Until then secrets stored before read as absent.
    static bool secretsReady();
    // Runs `work` on the main thread once the secrets' key is known (now, when it is).
    static void whenSecretsReady(std::function<void()> work);
    // For an act of the person that needs the secrets (setting a lock, a sign-in): while their key
    // is not known, the keyring is asked and may prompt them to unlock it. Nothing else prompts
    // after the launch.
    static void askForSecrets();

    // The device's language code ("ko", "en", "ja", "zh", ...), absent when the locale names none.
    static std::optional<std::string> getLanguage();

    // Persistent text store; a key never written reads as absent.
    static std::optional<std::string> getData(const std::string& key);
    static void setData(const std::string& value, const std::string& key);

    // Folders without a trailing separator.
    static std::string getDocumentDir();
    static std::string getBundleDir();

    // SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
    static std::string sha256(const std::string& text);

    // A save answers false when the secret is not kept: while the keyring has not handed over the
    // store's key it is only held for this run (and kept once the key comes).
    static std::optional<std::string> getPin();
    static bool savePin(const std::string& pin);
    static std::optional<std::string> getPattern();
    static bool savePattern(const std::string& pattern);
    // The last signed-in user id; written by the application after every sign-in.
    static std::optional<std::string> getSavedUserId();
    static bool saveUserId(const std::string& userId);
    // The password as the secure keypad's cipher text.
    static std::optional<std::string> getSavedUserPw();
    static bool saveUserPw(const std::string& password);
    static bool saveAesPw1(const std::string& value);
    static std::optional<std::string> getAesPw1();
    // Removes what opens the local lock or resumes the session: the PIN, the pattern and the
    // session's key. The saved id and password and every setting stay.
    static void removeLockSecrets();

    // zlib stream. Decompression refuses data that is not a complete stream or that would grow
    // beyond `maxDecompressedSize`.
    static constexpr std::size_t maxDecompressedSize = 64 * 1024 * 1024;
    static std::optional<std::string> compressData(std::string_view bytes);
    static std::optional<std::string> decompressData(std::string_view bytes);

    // The size a text takes: on one line; wrapped at a width; wrapped within a box.
    static ui::Size getSize(std::string_view text, const ui::Font& font);
    static ui::Size getSize(std::string_view text, double width, const ui::Font& font);
    static ui::Size getSize(std::string_view text, double width, double height, const ui::Font& font);

    // A picture that stretches between the caps (in points). With `outRemove` the one-pixel
    // marker frame of a nine-patch picture is cut off first. Absent without an image or when
    // nothing is left after the cut.
    static std::shared_ptr<ui::Image> createResizableNinePatchImage(const std::shared_ptr<ui::Image>& image,
                                                                    double left, double top, double right,
                                                                    double bottom, bool outRemove);
};
