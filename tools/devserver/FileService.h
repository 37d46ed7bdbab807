#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/devserver/CommandTable.h"
#include "tools/devserver/Limits.h"

namespace devserver {

class CompanyData;
class Store;

// File transfer (0x0100F101..F103 upload, 0x0100F111 download): files kept on disk under one folder,
// one sub-folder per destination ("4" for profile photos, "5" for chat files ...). An upload is
// written to a partial file as its chunks arrive and appears under a fresh unique name once its size
// and SHA-256 are right. Open uploads belong to their connection and are dropped when it closes. The
// store keeps an index of the files kept (destination, name, size, hash, who sent it, when), made
// good against the folder at every start.
class FileService : public std::enable_shared_from_this<FileService> {
  public:
    static constexpr std::int32_t kDestProfilePhoto = 4;
    // The longest file name taken: the unique name adds its prefix and must still fit a file
    // system's 255.
    static constexpr std::size_t kMaxFileName = 200;

    // Serves the files under `folder` (made when missing; partial files of an earlier run are
    // removed) and makes a small picture for every seeded person whose picture file is missing, and
    // the file of every seeded note attachment (by its name) that is missing.
    static void registerIn(CommandTable& table, ServerWorld& world, const std::filesystem::path& folder,
                           const std::vector<std::string>& seededAttachments = {});

    FileService(std::filesystem::path folder, const Limits& limits, Store& store);

    // What a file or folder takes of the store's room: its bytes and one block for the entry itself,
    // so empty files and folders count too.
    static constexpr std::uint64_t kEntryCost = 4096;
    static constexpr std::uint64_t costOf(std::uint64_t fileSize) { return fileSize + kEntryCost; }
    ~FileService();
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

  private:
    using Request = CommandTable::Request;
    using Reply = CommandTable::Reply;
    struct Upload;

    Reply uploadBegin(Request& request);
    Reply uploadChunk(Request& request);
    Reply uploadEnd(Request& request);
    Reply download(Request& request);

    void seedPictures(const CompanyData& data);
    void seedAttachments(const std::vector<std::string>& names);
    // Writes a file the server makes itself, unless one is there, and keeps it in the index.
    void seedFile(std::int64_t dest, const std::string& name, const std::function<std::string()>& content);
    // The index made good against the files in the folder: rows of files gone go, files not in it
    // come in with their size.
    void reconcileIndex();
    void index(std::int64_t dest, const std::string& name, std::uint64_t size,
               const std::optional<std::string>& sha256, const std::optional<std::string>& owner);
    // The upload of this connection with the id; throws BadRequest when there is none.
    Upload& uploadOf(Request& request, const std::string& transferId);
    // Forgets an upload, its partial file and the room it held.
    void drop(std::uint64_t connectionId, const std::string& transferId);
    void dropAll(std::uint64_t connectionId);
    // True when an upload under way already holds the room of this new folder.
    bool folderReserved(const std::filesystem::path& folder) const;

    std::filesystem::path folder_;
    std::filesystem::path partialFolder_;
    Limits limits_;
    Store& store_;
    std::uint64_t storedBytes_ = 0;    // files kept
    std::uint64_t reservedBytes_ = 0;  // announced by the uploads under way, with their new folders
    // Open uploads by connection, then by transfer id.
    std::map<std::uint64_t, std::map<std::string, std::unique_ptr<Upload>>> uploads_;
};

}  // namespace devserver
