/*
 * Keeps the note_files table, which maps a note id and a client's file name to the name of a kept
 * file, and reads it with checks against the notes table. awaited lets an upload go ahead only for
 * a name that the sender's pending note lists. attach and carry write the mapping, and storedFor
 * and size read it for readers and for the lists.
 */
#include "tools/devserver/NoteAttachments.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tools/devserver/Store.h"

namespace devserver {

bool NoteAttachments::awaited(Store& store, std::int64_t noteId, const std::string& sender,
                              const std::string& name) {
    // Only the sender's copy with pending = 1 matches. Once the note is delivered, its pending row
    // is gone and this returns false for every name.
    auto rows =
        store.query("SELECT files FROM notes WHERE id = ? AND owner = ? AND pending = 1", noteId, sender);
    if (!rows.next())
        return false;
    // The parse does not throw: text that is not JSON, or is JSON but not an array, makes the
    // answer false.
    const auto files = nlohmann::json::parse(rows.text(0), nullptr, false);
    return files.is_array() && std::find(files.begin(), files.end(), nlohmann::json(name)) != files.end();
}

void NoteAttachments::attach(Store& store, std::int64_t noteId, const std::string& name,
                             const std::string& stored) {
    // The upsert on (msg_id, name) means uploading the same name again points the note at the
    // newer kept file.
    store.run(
        "INSERT INTO note_files(msg_id, name, stored) VALUES (?, ?, ?)"
        " ON CONFLICT(msg_id, name) DO UPDATE SET stored = excluded.stored",
        noteId, name, stored);
}

void NoteAttachments::carry(Store& store, std::int64_t noteId, std::int64_t fromNoteId,
                            const std::string& name) {
    // INSERT … SELECT copies the source note's row for this name. If the source note has no such
    // row, nothing is inserted and no error is raised.
    store.run(
        "INSERT INTO note_files(msg_id, name, stored) SELECT ?, name, stored FROM note_files"
        " WHERE msg_id = ? AND name = ? ON CONFLICT(msg_id, name) DO UPDATE SET stored = excluded.stored",
        noteId, fromNoteId, name);
}

std::optional<std::string> NoteAttachments::storedFor(Store& store, std::int64_t noteId,
                                                      const std::string& name, const std::string& reader) {
    // The EXISTS needs a notes row that the reader owns, with this id and not pending. Since every
    // copy shares the id, the sender and each receiver qualify, but nobody can read files of a
    // note that is still pending.
    auto rows = store.query(
        "SELECT stored FROM note_files WHERE msg_id = ? AND name = ? AND EXISTS"
        " (SELECT 1 FROM notes WHERE notes.owner = ? AND notes.id = note_files.msg_id AND notes.pending = 0)",
        noteId, name, reader);
    if (!rows.next())
        return std::nullopt;
    return rows.text(0);
}

std::optional<std::int64_t> NoteAttachments::size(Store& store, std::int64_t noteId,
                                                  const std::string& name) {
    // The size comes from the files table row for the kept name under kDest. If there is no
    // mapping, or the kept file has no row yet (for example, an upload still to come), the result
    // is none.
    auto rows = store.query(
        "SELECT files.size FROM note_files JOIN files ON files.dest = ? AND files.name = note_files.stored"
        " WHERE note_files.msg_id = ? AND note_files.name = ?",
        kDest, noteId, name);
    if (!rows.next())
        return std::nullopt;
    return rows.integer(0);
}

}  // namespace devserver
