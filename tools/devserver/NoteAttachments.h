#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class Store;

// Which kept file each file name of a note stands for. The files are kept in the message
// attachments' folder under names the server chose (an upload's unique name, a seeded file's own),
// so a name a client sends is only ever looked up, and two notes with files of one name never share
// or overwrite a file. All copies of a note (the sender's, each receiver's) share its id and so its
// files.
class NoteAttachments {
  public:
    // The destination of message attachments in the file transfer.
    static constexpr std::int64_t kDest = 1;

    // Whether the sender's own note, still waiting for its files, lists a file of this name.
    static bool awaited(Store& store, std::int64_t noteId, const std::string& sender,
                        const std::string& name);
    // The note's file of this name is the kept file (a later one of the same name replaces it).
    static void attach(Store& store, std::int64_t noteId, const std::string& name, const std::string& stored);
    // The note's file of this name is the one another note has under it, if any.
    static void carry(Store& store, std::int64_t noteId, std::int64_t fromNoteId, const std::string& name);
    // The kept file of the note's name, for a reader holding a copy of the note.
    static std::optional<std::string> storedFor(Store& store, std::int64_t noteId, const std::string& name,
                                                const std::string& reader);
    // The size of the kept file of the note's name; none when no file is kept for it.
    static std::optional<std::int64_t> size(Store& store, std::int64_t noteId, const std::string& name);
};
}  // namespace devserver
