#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class RP_ChatMessageItem_R;
class RP_ChatMessageList_R;

// The chat messages the newer screens have fetched, by room and sequence, so that a history
// request whose whole range is here is answered without the server. Main thread only.
class ChatData {
  public:
    static ChatData& shared();

    // Stores the list's messages under its room; a later message of a sequence replaces the earlier.
    void add(const std::shared_ptr<RP_ChatMessageList_R>& list);
    // The range from `sequence` towards newer messages (direction 1) or older ones (0, newest
    // first), when every message of it is here; else none. The messages are the cached objects.
    std::shared_ptr<RP_ChatMessageList_R> get(const std::string& roomId, std::int32_t direction,
                                              std::int32_t sequence, std::int32_t count) const;
    // Forgets everything (the room list screen does this when it loads).
    void clear() { chatData.clear(); }

    std::map<std::string, std::map<std::int32_t, std::shared_ptr<RP_ChatMessageItem_R>>> chatData;

  private:
    ChatData() = default;
};
