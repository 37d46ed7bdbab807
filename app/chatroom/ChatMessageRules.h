#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entity/CommonAPIModel.h"
#include "entity/Fields.h"
#include "platform/foundation/Date.h"

class RP_ChatMessageItem_R;
class RP_CreateChatRoom_R;
class RP_NotiUnreadChatterCount_R;

// The row kinds of the chat room table; each names its cell class and reuse identifier.
enum class ChatCells : int { date = 0, notice, message, messageMy, image, imageMy, file, fileMy };

// The rules every chat room applies to a room's messages: row kind, own message, unread counts,
// read marks and the search match. Stateless.
struct ChatMessageRules {
    static constexpr std::int32_t typeText = 1;
    static constexpr std::int32_t typeNotice = 2;
    static constexpr std::int32_t typeFile = 3;
    static constexpr std::int32_t typeDate = 4;
    static constexpr std::int32_t typeImage = 5;
    static constexpr std::int32_t typeEmoticon = 6;

    static const std::vector<ChatCells>& allCells();
    static std::string cellName(ChatCells cell);

    // The signed-in user's id as the login manager reports it; none when signed out.
    static std::optional<std::string> currentUserId();
    // Own only with a sender id equal to the user's id.
    static bool isOwn(const RP_ChatMessageItem_R& chat, const std::optional<std::string>& userId);
    static ChatCells cellFor(const RP_ChatMessageItem_R& chat, const std::optional<std::string>& userId);
    // What a room's row shows, named so that it stays with its message as messages arrive and the
    // rows reload: its chat id, else its sequence; none for a row with neither.
    static std::optional<std::string> rowIdentity(const RP_ChatMessageItem_R& chat);
    // Pushed types that are never shown.
    static bool isDropped(std::int32_t chatType) { return chatType == 8 || chatType == 9; }

    // Members still in the room whose read mark is below the message; members who left are never
    // counted. Nothing changes without room information or members.
    static void updateUnreadCounts(const RP_CreateChatRoom_R* roomInfo,
                                   const entity::ModelList<RP_ChatMessageItem_R>& chats);
    // A new message: its sender and the user have read up to it.
    static void applyNewChatReadMarks(RP_CreateChatRoom_R& roomInfo, const RP_ChatMessageItem_R& chat,
                                      const std::optional<std::string>& userId);
    // One member's new read mark; false when the push is for another room.
    static bool applyUnreadPush(RP_CreateChatRoom_R& roomInfo, const std::string& roomId,
                                const RP_NotiUnreadChatterCount_R& push);
    // Raises the room's highest sequence to the message's.
    static void raiseTotal(RP_CreateChatRoom_R& roomInfo, const RP_ChatMessageItem_R& chat);

    // "yyyy-MM-dd HH:mm:ss" under the Korean locale; the start of 1970 when it does not parse.
    static ui::Date chatDate(const RP_ChatMessageItem_R& chat);
    // Text or file messages whose content holds the keyword (case and diacritics ignored), not
    // older than the start date when one is given.
    static bool matchesSearch(const RP_ChatMessageItem_R& chat, std::string_view keyword,
                              std::optional<ui::Date> since);
};

// A room's unread figures kept as updateUnreadCounts gives them, without a pass over every row at
// each change: rows are counted as they come in (a page in front, messages behind), and a member's
// moved read mark recounts only the rows between its old and its new mark. Anything else (members
// joining or leaving, another list, rows out of sequence order) counts every row again.
class ChatUnreadCounts {
  public:
    void update(const RP_CreateChatRoom_R* roomInfo, const entity::ModelList<RP_ChatMessageItem_R>& chats);

  private:
    struct Mark {
        bool present = false;
        entity::Text id;
        std::int32_t exited = 0;
        std::int32_t read = 0;
        bool counts() const { return present && exited == 0; }
        bool sameMember(const Mark& other) const {
            return present == other.present && exited == other.exited && id == other.id;
        }
    };
    void count(const entity::ModelList<RP_ChatMessageItem_R>& chats, std::size_t from, std::size_t to) const;

    std::vector<Mark> marks_;
    std::vector<std::int32_t> reads_;  // of the members who count
    // The counted list's ends, held so that no other message takes their addresses.
    std::shared_ptr<RP_ChatMessageItem_R> first_;
    std::shared_ptr<RP_ChatMessageItem_R> last_;
    std::size_t size_ = 0;
    bool counted_ = false;
    bool ascending_ = false;
};
