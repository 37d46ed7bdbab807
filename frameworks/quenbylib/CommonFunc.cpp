/*
 * Static helpers over the platform and a few libraries. Language, folders and text measurement
 * come from platform classes. Settings and secrets go through StoreFolder's shared instance,
 * SHA-256 comes from OpenSSL's EVP digest, and compression comes from zlib. Each secret has a get
 * and save pair keyed by a fixed item name. Every save goes through saveSecret, which logs a
 * failure without naming the item.
 */
#include "frameworks/quenbylib/CommonFunc.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <climits>
#include <mutex>

#include "frameworks/quenbylib/StoreFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/render/TextLayout.h"

namespace {

// Names of the secret items; the shared keychain items of Util live beside them.
constexpr const char* pinItem = "pin";
constexpr const char* patternItem = "pattern";
constexpr const char* userIdItem = "userId";
constexpr const char* userPwItem = "userPw";
constexpr const char* aesPw1Item = "aesPw1";

// Strips every trailing slash but keeps a lone "/": "/a/b//" becomes "/a/b".
std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool saveSecret(const char* name, const std::string& value) {
    if (StoreFolder::shared().setSecret(name, value))
        return true;
    ui::log("quenbylib: a secret was not kept");
    return false;
}

}  // namespace

void CommonFunc::initCommon(const std::string& applicationId) {
    // The identifier names nothing on a desktop: the documents folder already belongs to the
    // application. Opening the store here makes a restart read what the last run wrote.
    (void)applicationId;
    StoreFolder::shared().reopen();
}

bool CommonFunc::secretsReady() {
    return StoreFolder::shared().secretsReady();
}

void CommonFunc::whenSecretsReady(std::function<void()> work) {
    StoreFolder::shared().whenSecretsReady(std::move(work));
}

void CommonFunc::askForSecrets() {
    StoreFolder::shared().askForSecrets();
}

std::optional<std::string> CommonFunc::getLanguage() {
    std::string code = ui::Locale::current().languageCode();
    // An empty code from the locale is reported as absent rather than as "".
    if (code.empty())
        return std::nullopt;
    return code;
}

std::optional<std::string> CommonFunc::getData(const std::string& key) {
    return StoreFolder::shared().getSetting(key);
}

void CommonFunc::setData(const std::string& value, const std::string& key) {
    // A failed write is only logged, with its key; the caller gets no result.
    if (!StoreFolder::shared().setSetting(key, value))
        ui::log("quenbylib: could not store " + key);
}

std::string CommonFunc::getDocumentDir() {
    return withoutTrailingSeparator(ui::FileManager::documentsDirectory().string());
}

std::string CommonFunc::getBundleDir() {
    return withoutTrailingSeparator(ui::Bundle::main().bundlePath().string());
}

std::string CommonFunc::sha256(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // On a digest failure the result is an empty string, not 64 digits.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // Each digest byte gives two digits, high nibble first. SHA-256 yields 32 bytes, hence 64
    // characters.
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

std::optional<std::string> CommonFunc::getPin() {
    return StoreFolder::shared().getSecret(pinItem);
}

bool CommonFunc::savePin(const std::string& pin) {
    return saveSecret(pinItem, pin);
}

std::optional<std::string> CommonFunc::getPattern() {
    return StoreFolder::shared().getSecret(patternItem);
}

bool CommonFunc::savePattern(const std::string& pattern) {
    return saveSecret(patternItem, pattern);
}

std::optional<std::string> CommonFunc::getSavedUserId() {
    return StoreFolder::shared().getSecret(userIdItem);
}

bool CommonFunc::saveUserId(const std::string& userId) {
    return saveSecret(userIdItem, userId);
}

std::optional<std::string> CommonFunc::getSavedUserPw() {
    return StoreFolder::shared().getSecret(userPwItem);
}

bool CommonFunc::saveUserPw(const std::string& password) {
    return saveSecret(userPwItem, password);
}

bool CommonFunc::saveAesPw1(const std::string& value) {
    return saveSecret(aesPw1Item, value);
}

std::optional<std::string> CommonFunc::getAesPw1() {
    return StoreFolder::shared().getSecret(aesPw1Item);
}

// Each item is removed separately; a failure is logged and the loop goes on to the rest.
void CommonFunc::removeLockSecrets() {
    for (const char* item : {pinItem, patternItem, aesPw1Item})
        if (!StoreFolder::shared().removeSecret(item))
            ui::log("quenbylib: could not remove a secret");
}

std::optional<std::string> CommonFunc::compressData(std::string_view bytes) {
    uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
    // Inputs over half of UINT_MAX are refused, which keeps sizes within zlib's unsigned length
    // types.
    if (bytes.size() > static_cast<std::size_t>(UINT_MAX) / 2)
        return std::nullopt;
    // compressBound is the worst-case output size. compress2 overwrites bound with the byte count
    // actually written, and the string is shrunk to that.
    std::string out(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(bound);
    return out;
}

std::optional<std::string> CommonFunc::decompressData(std::string_view bytes) {
    // Empty input cannot be a complete stream, and the upper limit keeps the size within
    // avail_in's uInt.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(UINT_MAX))
        return std::nullopt;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    std::array<char, 64 * 1024> chunk{};
    int status = Z_OK;
    // Inflate in chunks and stop at the bound, so a small bomb never gets to allocate its claim.
    while (status == Z_OK) {
        // Each pass reuses the 64 KiB chunk as the output window, so memory grows only by what is
        // appended to out.
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        std::size_t produced = chunk.size() - stream.avail_out;
        // Checked before appending, so out never exceeds maxDecompressedSize (64 MiB). Exceeding
        // it is reported as Z_MEM_ERROR and the result is refused.
        if (out.size() + produced > maxDecompressedSize) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk.data(), produced);
        // Z_OK with no output and no input left means inflate is waiting for bytes that will never
        // come.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR;  // the stream ends early
            break;
        }
    }
    // Runs on every path after a successful inflateInit and releases zlib's state.
    inflateEnd(&stream);
    // Only a stream that reached its end is returned; any bytes after that end are not examined.
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

ui::Size CommonFunc::getSize(std::string_view text, const ui::Font& font) {
    return ui::TextLayout::measure(text, font);
}

ui::Size CommonFunc::getSize(std::string_view text, double width, const ui::Font& font) {
    return ui::TextLayout::measure(text, font, width);
}

ui::Size CommonFunc::getSize(std::string_view text, double width, double height, const ui::Font& font) {
    return ui::TextLayout::measure(text, font, width, height);
}

std::shared_ptr<ui::Image> CommonFunc::createResizableNinePatchImage(const std::shared_ptr<ui::Image>& image,
                                                                     double left, double top, double right,
                                                                     double bottom, bool outRemove) {
    if (!image)
        return nullptr;
    std::shared_ptr<ui::Image> picture = image;
    if (outRemove) {
        // With outRemove the picture must be more than 2 pixels in each direction for anything to
        // survive the 1-pixel cut. For example, a 10×8 picture becomes the 8×6 rectangle at (1,
        // 1).
        if (image->pixelWidth() <= 2 || image->pixelHeight() <= 2)
            return nullptr;
        picture = image->cropped(ui::Rect(1, 1, image->pixelWidth() - 2, image->pixelHeight() - 2));
        if (!picture)
            return nullptr;
    }
    // The caps arrive as left, top, right, bottom, but EdgeInsets takes top, left, bottom, right.
    return picture->resizable(ui::EdgeInsets{top, left, bottom, right});
}
