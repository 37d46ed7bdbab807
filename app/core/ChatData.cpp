/*
 * Keeps the chat messages fetched per room in sequence order, so a history request is answered
 * from memory only when its whole range is stored. add merges lists into the per-room maps, and
 * get rebuilds a list from the cached objects or gives none.
 */
#include "core/ChatData.h"

#include <algorithm>
#include <limits>

#include "entity/models/ChatMessageModels.h"

ChatData& ChatData::shared() {
    static ChatData* data = new ChatData;
    return *data;
}

void ChatData::add(const std::shared_ptr<RP_ChatMessageList_R>& list) {
    if (!list || !list->chatList() || !list->roomId())
        return;
    // The room's map is created here even when the list holds no messages.
    auto& room = chatData[*list->roomId()];
    for (const auto& message : *list->chatList()) {
        // Null entries are skipped, and a repeated sequence overwrites the earlier message.
        if (message)
            room[message->chatSequence()] = message;
    }
}

std::shared_ptr<RP_ChatMessageList_R> ChatData::get(const std::string& roomId, std::int32_t direction,
                                                    std::int32_t sequence, std::int32_t count) const {
    auto room = chatData.find(roomId);
    if (room == chatData.end() || room->second.empty() || count < 1)
        return nullptr;
    // 64-bit arithmetic keeps the ends from overflowing: with sequence 10 and count 3, direction 1
    // gives 10 to 12 and any other direction gives 8 to 10.
    const std::int64_t first = direction == 1 ? std::int64_t{sequence} : std::int64_t{sequence} - count + 1;
    const std::int64_t last = direction == 1 ? std::int64_t{sequence} + count - 1 : std::int64_t{sequence};
    if (first < std::numeric_limits<std::int32_t>::min() || last > std::numeric_limits<std::int32_t>::max())
        return nullptr;

    entity::ModelList<RP_ChatMessageItem_R> messages;
    messages.reserve(static_cast<std::size_t>(count));
    const auto& cached = room->second;
    auto it = cached.find(static_cast<std::int32_t>(first));
    // A missing first sequence leaves it at end, so the request fails at once.
    for (std::int64_t s = first; s <= last; ++s, ++it) {
        // The map is ordered: the range is complete when each next entry is the next sequence.
        if (it == cached.end() || it->first != s)
            return nullptr;
        messages.push_back(it->second);
    }
    // Only direction 0 turns the older range newest first, for example 10, 9, 8.
    if (direction == 0)
        std::reverse(messages.begin(), messages.end());
    auto list = std::make_shared<RP_ChatMessageList_R>();
    list->setRoomId(roomId);
    list->setChatList(std::move(messages));
    return list;
}
