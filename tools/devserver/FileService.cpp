/*
 * Keeps the files that clients transfer, one folder per destination number under the service
 * folder, and serves them back in chunks. An upload begins with a size and a name and gets a
 * random transfer id. Its chunks are written in order to a partial file and hashed as they arrive.
 * Its end checks the size and the SHA-256, renames the partial file to a name made unique by a
 * random prefix, and records it in the store's files table. Room is counted as bytes stored plus
 * bytes reserved by open uploads, and a connection's open uploads are dropped when it closes.
 */
#include "tools/devserver/FileService.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "entity/models/FileTransferModels.h"
#include "frameworks/communication/WireFrame.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileManager.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/CompanyData.h"
#include "tools/devserver/NoteAttachments.h"
#include "tools/devserver/SeededAttachment.h"
#include "tools/devserver/ServerTime.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace fs = std::filesystem;

namespace devserver {

namespace {

using Json = entity::Json;

// Returns the given number of random bytes as hex, two lowercase digits per byte, so 16 bytes give
// a 32-character transfer id. Asking for more than 32 bytes, or a failing RAND_bytes, throws.
std::string randomHex(std::size_t bytes) {
    std::array<unsigned char, 32> buffer{};
    if (bytes > buffer.size() || RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        text.push_back(digits[buffer[i] >> 4]);
        text.push_back(digits[buffer[i] & 0xF]);
    }
    return text;
}

Json bodyObject(const WireFrame& frame) {
    // Parsing without exceptions yields a discarded value on bad JSON. That value is not an
    // object, so it is refused like any other non-object body.
    auto body = Json::parse(frame.body, nullptr, false);
    if (!body.is_object())
        throw BadRequest("the body is not a JSON object");
    return body;
}

const Json& member(const Json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end())
        throw BadRequest(std::string("no \"") + name + "\"");
    return *it;
}

// Only a non-negative whole number passes. Values such as -1, 1.5 or the text "10" are refused.
std::uint64_t unsignedMember(const Json& body, const char* name) {
    const Json& value = member(body, name);
    if (!value.is_number_unsigned())
        throw BadRequest(std::string("\"") + name + "\" is not a whole number of 0 or more");
    return value.get<std::uint64_t>();
}

std::string textMember(const Json& body, const char* name) {
    const Json& value = member(body, name);
    if (!value.is_string())
        throw BadRequest(std::string("\"") + name + "\" is not a text");
    return value.get<std::string>();
}

// The folder of the request's destination and the plain file name in it; BadRequest for a name that
// is not a plain name of a file (nothing outside the destination's folder is ever reached).
fs::path destinationFile(const fs::path& root, const Json& body) {
    const Json& dest = member(body, "dest");
    // dest must be a whole number from 1 to INT32_MAX. A fractional, zero or negative value is
    // refused before it can name a folder.
    if (!dest.is_number_integer() || dest.get<std::int64_t>() <= 0 || dest.get<std::int64_t>() > INT32_MAX)
        throw BadRequest("\"dest\" is not a destination");
    const std::string name = textMember(body, "fileName");
    if (name.size() > FileService::kMaxFileName)
        throw BadRequest("파일 이름이 너무 깁니다");
    // The file is placed at root/<dest>/<name>. For example, dest 7 with "a.txt" gives
    // root/7/a.txt.
    auto path = ui::FileManager::safeJoin(root / std::to_string(dest.get<std::int64_t>()), name);
    if (!path)
        throw BadRequest("사용할 수 없는 파일 이름입니다");
    return *path;
}

// The note a message attachment belongs to: `msgId` as decimal text, none when it is empty (or the
// destination is another).
std::optional<std::int64_t> noteOf(const Json& body) {
    // body["dest"] is read as already valid, so callers must run destinationFile on the body
    // first.
    if (body["dest"].get<std::int64_t>() != NoteAttachments::kDest)
        return std::nullopt;
    const auto it = body.find("msgId");
    // A missing or empty msgId means the file belongs to no note.
    if (it == body.end() || (it->is_string() && it->get_ref<const std::string&>().empty()))
        return std::nullopt;
    if (!it->is_string())
        throw BadRequest("\"msgId\" is not a text");
    const std::string& text = it->get_ref<const std::string&>();
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a positive decimal number. "12" gives 12, while "12a", "0" and "-3"
    // are refused.
    if (error != std::errc() || end != text.data() + text.size() || id <= 0)
        throw BadRequest("\"msgId\" is not a message id");
    return id;
}

// Finishes the digest, so the context accepts no more updates without a new init. The result is
// lowercase hex, and the client's sha256 text must match it exactly.
std::string hexDigest(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(digits[digest[i] >> 4]);
        text.push_back(digits[digest[i] & 0xF]);
    }
    return text;
}

// --- pictures for the seeded people ---

void appendBigEndian(std::string& out, std::uint32_t value) {
    // Writes the most significant byte first, which is how PNG stores its lengths, sizes and CRCs.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Writes one PNG chunk: the data's length, the four-byte type, the data, and then a CRC-32 over
// the type and data together. The length is not covered by the CRC.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    appendBigEndian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
}

// A small RGB PNG: a light disc on a colour of the person's own, so pictures tell people apart.
std::string placeholderPicture(const std::string& seed) {
    constexpr std::uint32_t kSide = 64;
    // Each byte of the seed is mixed into the hash with an xor and a multiply, so the same user id
    // gives the same colour on every run.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : seed)
        hash = (hash ^ c) * 16777619u;
    // Each channel takes seven bits of the hash plus 64, so it lies between 64 and 191. That keeps
    // it below the disc's 230 in every channel.
    const unsigned char background[3] = {static_cast<unsigned char>(64 + (hash & 0x7F)),
                                         static_cast<unsigned char>(64 + ((hash >> 8) & 0x7F)),
                                         static_cast<unsigned char>(64 + ((hash >> 16) & 0x7F))};
    std::string rows;
    for (std::uint32_t y = 0; y < kSide; ++y) {
        rows.push_back('\0');  // filter: none
        for (std::uint32_t x = 0; x < kSide; ++x) {
            // The disc has radius 18 around (32, 28). Pixel (32, 28) is inside it, while corner
            // (0, 0) is at squared distance 1808, well past 324.
            const int dx = static_cast<int>(x) - 32, dy = static_cast<int>(y) - 28;
            const bool disc = dx * dx + dy * dy < 18 * 18;
            for (unsigned char channel : background)
                rows.push_back(static_cast<char>(disc ? 230 : channel));
        }
    }
    // Each row is one filter byte plus 64 RGB pixels, which is 193 bytes, so 12352 bytes are
    // deflated. compressBound sizes the buffer for the worst case, and packedSize then holds the
    // real compressed length.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size())) != Z_OK)
        throw std::runtime_error("could not compress a picture");
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, kSide);
    appendBigEndian(header, kSide);
    header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter choice, no interlace
    // The eight-byte PNG signature, followed by the header, image data and end chunks.
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace

// One upload in progress, owned by uploads_ under its connection id and transfer id.
struct FileService::Upload {
    fs::path target;  // where it goes once complete
    std::int64_t dest = 0;
    std::optional<std::int64_t> note;  // the note it is a file of, under its name
    std::string name;
    std::string owner;  // who sends it
    // The stored name is a random prefix, an underscore and the client's name, so two uploads of
    // the same name get different files.
    std::string uniqueName;
    std::uint64_t fileSize = 0;
    std::uint64_t received = 0;
    std::uint64_t cost = 0;  // room held while under way
    bool newFolder = false;  // its destination folder did not exist when it began
    // Where the chunks are written: the partial folder, under the transfer id.
    fs::path partial;
    std::ofstream out;
    // The SHA-256 of the bytes written so far. A null context makes uploadBegin throw.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

FileService::FileService(fs::path folder, const Limits& limits, Store& store)
    : folder_(std::move(folder)), partialFolder_(folder_ / ".partial"), limits_(limits), store_(store) {
    // Partial files left by an earlier run are removed, since no upload carries over past a
    // restart.
    std::error_code ec;
    fs::remove_all(partialFolder_, ec);
    fs::create_directories(partialFolder_, ec);
    if (ec)
        throw std::runtime_error("devserver: cannot make the file folder " + partialFolder_.string());
    // Every entry under the folder counts towards storedBytes_, and directories count with a size
    // of 0. An entry whose size cannot be read also counts as 0. The freshly emptied partial
    // folder is skipped.
    for (auto it = fs::recursive_directory_iterator(folder_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path() == partialFolder_)
            continue;
        std::error_code sizeError;
        const auto size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        storedBytes_ += costOf(sizeError ? 0 : size);
    }
    // This runs last, so the index is compared against the same files that were just counted.
    reconcileIndex();
}

// Brings the files table in line with the disk. Rows for files that are gone are deleted. Files
// with no row, or with a row of a different size, get a new row without a hash or owner.
void FileService::reconcileIndex() {
    // Destination folders hold plain files; what lies elsewhere counts against the store only.
    std::map<std::pair<std::int64_t, std::string>, std::uint64_t> onDisk;
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(folder_, ec)) {
        const std::string name = folder.path().filename().string();
        std::int64_t dest = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), dest);
        // Only folders whose whole name is a number are destinations. "7" counts, while "7a" and
        // ".partial" do not.
        if (error != std::errc() || end != name.data() + name.size() || !folder.is_directory(ec))
            continue;
        for (const auto& file : fs::directory_iterator(folder.path(), ec))
            if (file.is_regular_file(ec))
                onDisk[{dest, file.path().filename().string()}] = file.file_size(ec);
    }
    Store::Batch batch(store_);
    std::vector<std::pair<std::int64_t, std::string>> gone;
    for (auto rows = store_.query("SELECT dest, name, size FROM files"); rows.next();) {
        // A row whose size matches the file keeps its hash and owner. A size mismatch leaves the
        // file in onDisk, so it is indexed again below.
        const auto it = onDisk.find({rows.integer(0), rows.text(1)});
        if (it == onDisk.end())
            gone.emplace_back(rows.integer(0), rows.text(1));
        else if (static_cast<std::uint64_t>(rows.integer(2)) == it->second)
            onDisk.erase(it);
    }
    for (const auto& [dest, name] : gone)
        store_.run("DELETE FROM files WHERE dest = ? AND name = ?", dest, name);
    for (const auto& [key, size] : onDisk)
        index(key.first, key.second, size, std::nullopt, std::nullopt);
    batch.commit();
}

void FileService::index(std::int64_t dest, const std::string& name, std::uint64_t size,
                        const std::optional<std::string>& sha256, const std::optional<std::string>& owner) {
    // An upsert keyed on (dest, name). Indexing the same file a second time replaces its size,
    // hash, owner and stored time.
    store_.run(
        "INSERT INTO files(dest, name, size, sha256, owner, stored) VALUES (?, ?, ?, ?, ?, ?)"
        " ON CONFLICT(dest, name) DO UPDATE SET size = excluded.size, sha256 = excluded.sha256,"
        " owner = excluded.owner, stored = excluded.stored",
        dest, name, size, sha256, owner, ServerTime::now());
}

FileService::~FileService() {
    std::error_code ec;
    // The uploads are cleared first so their streams close before the partial folder is removed.
    uploads_.clear();
    fs::remove_all(partialFolder_, ec);
}

void FileService::registerIn(CommandTable& table, ServerWorld& world, const fs::path& folder,
                             const std::vector<std::string>& seededAttachments) {
    // One service is shared by the four handlers, each of which holds it by shared_ptr.
    auto service = std::make_shared<FileService>(folder, world.settings().limits, world.store());
    service->seedPictures(world.data());
    service->seedAttachments(seededAttachments);
    auto bind = [service](Reply (FileService::*action)(Request&)) {
        return [service, action](Request& request) { return ((*service).*action)(request); };
    };
    table.add(FrameworkCommand::kUploadBegin, bind(&FileService::uploadBegin));
    table.add(FrameworkCommand::kUploadChunk, bind(&FileService::uploadChunk));
    table.add(FrameworkCommand::kUploadEnd, bind(&FileService::uploadEnd));
    table.add(FrameworkCommand::kDownload, bind(&FileService::download));
    // The close listener holds only a weak reference, so it does not keep the service alive. While
    // the service exists, a closing connection frees its uploads' partial files and reserved room.
    std::weak_ptr<FileService> weak = service;
    world.addCloseListener([weak](const ClientConnection& connection) {
        if (auto s = weak.lock())
            s->dropAll(connection.id());
    });
}

void FileService::seedPictures(const CompanyData& data) {
    Store::Batch batch(store_);
    for (const Member& m : data.members)
        if (!m.picture.empty())
            seedFile(kDestProfilePhoto, m.picture, [&m] { return placeholderPicture(m.userId); });
    batch.commit();
}

void FileService::seedAttachments(const std::vector<std::string>& names) {
    Store::Batch batch(store_);
    for (const auto& name : names)
        seedFile(NoteAttachments::kDest, SeededAttachment::storedName(name),
                 [&name] { return SeededAttachment::content(name); });
    batch.commit();
}

void FileService::seedFile(std::int64_t dest, const std::string& name,
                           const std::function<std::string()>& content) {
    const fs::path folder = folder_ / std::to_string(dest);
    std::error_code ec;
    // A folder made here adds its entry cost, just as the constructor counts the folders that
    // already exist.
    if (!fs::is_directory(folder, ec)) {
        if (!ui::FileManager::createDirectory(folder))
            throw std::runtime_error("devserver: cannot make " + folder.string());
        storedBytes_ += kEntryCost;
    }
    const auto path = ui::FileManager::safeJoin(folder, name);
    if (!path)
        throw std::runtime_error("devserver: a seeded file's name is not a plain name: " + name);
    // An existing file is left as it is and is not indexed again, because reconcileIndex has
    // already covered it.
    if (ui::FileManager::fileExists(*path))
        return;
    const std::string bytes = content();
    if (!ui::FileManager::writeAtomically(*path, bytes))
        throw std::runtime_error("devserver: cannot write " + path->string());
    storedBytes_ += costOf(bytes.size());
    index(dest, name, bytes.size(), std::nullopt, std::nullopt);
}

CommandTable::Reply FileService::uploadBegin(Request& request) {
    const Json body = bodyObject(request.frame);
    // The name is checked before the size, so a bad name is a BadRequest even when the size is in
    // range.
    const fs::path target = destinationFile(folder_, body);
    const std::uint64_t fileSize = unsignedMember(body, "fileSize");
    if (fileSize > limits_.maxUploadBytes)
        return Reply::refuse(
            "sve1", "파일은 " + std::to_string(limits_.maxUploadBytes) + "바이트를 넘을 수 없습니다");
    // Looked up, not made: a refused connection leaves no empty entry behind.
    if (const auto mine = uploads_.find(request.client.id());
        mine != uploads_.end() && mine->second.size() >= limits_.maxTransfersPerConnection)
        return Reply::refuse("sve1", "진행 중인 업로드가 너무 많습니다");
    // A destination's folder is made when its first file is kept; its room is held from now on.
    std::error_code ec;
    // Only the first upload into a missing folder has newFolder set. Later uploads find the folder
    // already reserved and are not charged its entry cost again.
    const bool newFolder =
        !fs::is_directory(target.parent_path(), ec) && !folderReserved(target.parent_path());
    const std::uint64_t cost = costOf(fileSize) + (newFolder ? kEntryCost : 0);
    // Stored plus reserved plus this upload's cost must fit within the limit. For example, 900
    // stored, 50 reserved and a cost of 60 make 1010, which is refused under a limit of 1000.
    if (storedBytes_ + reservedBytes_ + cost > limits_.maxStoredFileBytes)
        return Reply::refuse("sve1", "서버의 파일 저장 공간이 가득 찼습니다");

    // A note's file is taken only from its sender, for a name the note lists, while it waits for it.
    const auto note = noteOf(body);
    // The sender's user id, used both for the note check and as the owner recorded in the index.
    const std::string& owner = *request.client.signIn().userId;
    if (note && !NoteAttachments::awaited(store_, *note, owner, target.filename().string()))
        return Reply::refuse("sve1", "이 파일을 기다리는 쪽지가 없습니다");

    auto upload = std::make_unique<Upload>();
    // The transfer id names the partial file, and later chunks and the end must quote it.
    const std::string transferId = randomHex(16);
    upload->uniqueName = randomHex(8) + "_" + target.filename().string();
    upload->dest = body["dest"].get<std::int64_t>();
    upload->note = note;
    upload->name = target.filename().string();
    upload->owner = owner;
    // The file is kept under the unique name, not under the name the client sent.
    upload->target = target.parent_path() / upload->uniqueName;
    upload->fileSize = fileSize;
    upload->cost = cost;
    upload->newFolder = newFolder;
    upload->partial = partialFolder_ / transferId;
    upload->out.open(upload->partial, std::ios::binary | std::ios::trunc);
    // If the partial file cannot be opened or the hash cannot start, this throws before any room
    // is reserved or the upload is recorded.
    if (!upload->out || !upload->hash || EVP_DigestInit_ex(upload->hash.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot open " + upload->partial.string());
    // From here on, the upload holds its cost in reservedBytes_ until drop releases it.
    reservedBytes_ += cost;
    uploads_[request.client.id()].emplace(transferId, std::move(upload));
    // The client is told the chunk size it must not exceed.
    return Reply::ok(dumpBody(Json{{"transferId", transferId},
                                   {"chunkSize", static_cast<std::uint64_t>(FrameworkCommand::kFileChunk)}}));
}

CommandTable::Reply FileService::uploadChunk(Request& request) {
    const Json body = bodyObject(request.frame);
    const std::string transferId = textMember(body, "transferId");
    // An unknown transfer id, or one that belongs to another connection, is a BadRequest.
    Upload& upload = uploadOf(request, transferId);
    // Any refusal ends the upload: the client gives it up too, and its slot and room are freed.
    auto refuse = [&](const std::string& why) {
        drop(request.client.id(), transferId);
        return Reply::refuse("svbr", why);
    };
    const auto offset = body.find("offset");
    const auto data = body.find("data");
    if (offset == body.end() || !offset->is_number_unsigned() || data == body.end() || !data->is_string())
        return refuse("a chunk needs \"offset\" and \"data\"");
    // Chunks must arrive in order, with no gaps or repeats. After 60 bytes, the next offset must
    // be 60.
    if (offset->get<std::uint64_t>() != upload.received)
        return refuse("the chunk's offset is not the " + std::to_string(upload.received) + " bytes received");
    const auto bytes = ui::Base64::decode(data->get_ref<const std::string&>());
    if (!bytes)
        return refuse("the chunk's data is not base64");
    // A chunk may not exceed the chunk size or run past the announced size. With 100 announced and
    // 60 received, a 50-byte chunk is refused.
    if (bytes->size() > FrameworkCommand::kFileChunk || upload.received + bytes->size() > upload.fileSize)
        return refuse("the chunk is larger than announced");
    upload.out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // A write or hash failure ends the upload and throws. The path is copied first because drop
    // destroys the upload.
    if (!upload.out || EVP_DigestUpdate(upload.hash.get(), bytes->data(), bytes->size()) != 1) {
        const std::string partial = upload.partial.string();
        drop(request.client.id(), transferId);
        throw std::runtime_error("cannot write " + partial);
    }
    upload.received += bytes->size();
    return Reply::ok(dumpBody(Json{{"received", upload.received}}));
}

CommandTable::Reply FileService::uploadEnd(Request& request) {
    const Json body = bodyObject(request.frame);
    const std::string transferId = textMember(body, "transferId");
    Upload& upload = uploadOf(request, transferId);
    // A note sent meanwhile keeps the files it was sent with.
    if (upload.note && !NoteAttachments::awaited(store_, *upload.note, upload.owner, upload.name)) {
        drop(request.client.id(), transferId);
        return Reply::refuse("sve1", "쪽지가 더 이상 이 파일을 기다리지 않습니다");
    }
    const auto sha = body.find("sha256");
    std::string why;
    // The checks run in order: a hash was given, every byte arrived, and only then is the digest
    // finished and compared.
    if (sha == body.end() || !sha->is_string())
        why = "no \"sha256\"";
    else if (upload.received != upload.fileSize)
        why = "the file has " + std::to_string(upload.received) + " of " + std::to_string(upload.fileSize) +
              " bytes";
    else if (hexDigest(upload.hash.get()) != sha->get<std::string>())
        why = "the SHA-256 does not match the data";
    if (!why.empty()) {
        drop(request.client.id(), transferId);
        return Reply::refuse("svbr", why);
    }
    // The stream is closed before the rename so every written byte is flushed. A failed flush
    // shows up in fail().
    upload.out.close();
    std::error_code ec;
    if (upload.out.fail() || !ui::FileManager::createDirectory(upload.target.parent_path()) ||
        (fs::rename(upload.partial, upload.target, ec), ec)) {
        const std::string target = upload.target.string();
        drop(request.client.id(), transferId);
        throw std::runtime_error("cannot keep the upload as " + target);
    }
    // If the index or the note cannot be updated, the kept file is removed again so the disk and
    // the index still agree.
    try {
        index(upload.dest, upload.uniqueName, upload.fileSize, sha->get<std::string>(), upload.owner);
        if (upload.note)
            NoteAttachments::attach(store_, *upload.note, upload.name, upload.uniqueName);
    } catch (...) {
        fs::remove(upload.target, ec);
        drop(request.client.id(), transferId);
        throw;
    }
    // The result names the stored file, and that unique name is what a later plain download asks
    // for.
    RP_FileUpLoad_Result_R result;
    result.setUniqueFileName(upload.uniqueName);
    result.setRLen(static_cast<std::int64_t>(upload.fileSize));
    result.setErrCode(0);
    // The file's room (and its folder's, when it made one) moves from the reserved to the stored count.
    storedBytes_ += upload.cost;
    // Other uploads waiting for the same new folder no longer need to hold its room.
    for (auto& [connection, open] : uploads_)
        for (auto& [id, other] : open)
            if (other.get() != &upload && other->newFolder &&
                other->target.parent_path() == upload.target.parent_path()) {
                // Now that the folder exists, each of these uploads gives back its entry cost:
                // both its cost and reservedBytes_ shrink by kEntryCost.
                other->newFolder = false;
                other->cost -= kEntryCost;
                reservedBytes_ -= kEntryCost;
            }
    // Cleared so the drop below does not hand the folder's cost to another upload. drop then
    // removes the full cost from reservedBytes_, which was just added to storedBytes_.
    upload.newFolder = false;
    drop(request.client.id(), transferId);
    return Reply::ok(bodyOf(result));
}

CommandTable::Reply FileService::download(Request& request) {
    const Json body = bodyObject(request.frame);
    fs::path path = destinationFile(folder_, body);
    const std::uint64_t offset = unsignedMember(body, "offset");
    const std::uint64_t length = unsignedMember(body, "length");
    // A length of 0, or of more than one chunk, is a BadRequest rather than a refusal.
    if (length == 0 || length > FrameworkCommand::kFileChunk)
        throw BadRequest("\"length\" is not 1 to " + std::to_string(FrameworkCommand::kFileChunk));
    // A note's file by the name the note lists, for those who hold the note; a name the note does not
    // stand for is a plain name in the folder, as for every destination.
    if (const auto note = noteOf(body))
        if (const auto stored = NoteAttachments::storedFor(store_, *note, path.filename().string(),
                                                           *request.client.signIn().userId))
            if (const auto kept = ui::FileManager::safeJoin(path.parent_path(), *stored))
                path = *kept;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return Reply::refuse("svnf", "파일을 찾을 수 없습니다");
    const std::uint64_t fileSize = fs::file_size(path, ec);
    if (ec)
        return Reply::refuse("svnf", "파일을 찾을 수 없습니다");
    // An offset equal to the file size is allowed and gives an empty chunk with eof set.
    if (offset > fileSize)
        throw BadRequest("\"offset\" is past the end of the file");
    std::ifstream in(path, std::ios::binary);
    // Reads at most length bytes, and fewer at the end of the file. With size 100, offset 90 and
    // length 64, it reads 10 bytes and reports eof.
    std::string bytes(static_cast<std::size_t>(std::min(length, fileSize - offset)), '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Reply::ok(dumpBody(Json{{"fileSize", fileSize},
                                   {"offset", offset},
                                   {"data", ui::Base64::encode(bytes)},
                                   {"eof", offset + bytes.size() >= fileSize}}));
}

// True when some open upload already holds the entry cost of this missing folder.
bool FileService::folderReserved(const fs::path& folder) const {
    for (const auto& [connection, open] : uploads_)
        for (const auto& [id, upload] : open)
            if (upload->newFolder && upload->target.parent_path() == folder)
                return true;
    return false;
}

// Looks only among the uploads of the connection that is asking.
FileService::Upload& FileService::uploadOf(Request& request, const std::string& transferId) {
    const auto mine = uploads_.find(request.client.id());
    if (mine != uploads_.end())
        if (const auto it = mine->second.find(transferId); it != mine->second.end())
            return *it->second;
    throw BadRequest("no such upload on this connection");
}

// Frees one upload. It closes and deletes the partial file, passes any folder cost it held to
// another upload, releases its reserved room, and removes the connection's entry once it is empty.
// An unknown id does nothing.
void FileService::drop(std::uint64_t connectionId, const std::string& transferId) {
    const auto mine = uploads_.find(connectionId);
    if (mine == uploads_.end())
        return;
    const auto it = mine->second.find(transferId);
    if (it == mine->second.end())
        return;
    Upload& upload = *it->second;
    upload.out.close();
    std::error_code ec;
    fs::remove(upload.partial, ec);
    // The room of a new folder it held passes to another upload waiting for the same folder.
    if (upload.newFolder)
        for (auto& [connection, open] : uploads_)
            for (auto& [id, other] : open)
                if (upload.newFolder && other.get() != &upload && !other->newFolder &&
                    other->target.parent_path() == upload.target.parent_path()) {
                    // Only the first matching upload takes the folder cost, because
                    // upload.newFolder turns false here and the condition checks it.
                    other->newFolder = true;
                    other->cost += kEntryCost;
                    upload.newFolder = false;
                    upload.cost -= kEntryCost;
                }
    // Whatever cost remains, with or without the folder's entry cost, leaves the reserved count.
    reservedBytes_ -= upload.cost;
    mine->second.erase(it);
    // No empty connection entry is left behind, so uploads_ holds only connections with open
    // uploads.
    if (mine->second.empty())
        uploads_.erase(mine);
}

void FileService::dropAll(std::uint64_t connectionId) {
    const auto mine = uploads_.find(connectionId);
    if (mine == uploads_.end())
        return;
    // The ids are copied first, since each drop erases from the map being walked and may erase the
    // connection's entry itself.
    std::vector<std::string> ids;
    for (const auto& [id, upload] : mine->second)
        ids.push_back(id);
    for (const auto& id : ids)
        drop(connectionId, id);
}

}  // namespace devserver
