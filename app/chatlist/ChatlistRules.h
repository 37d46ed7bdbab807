#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/CommonAPIModel.h"
#include "entity/Fields.h"

class ChatVC;
class ProfileImageView;
class RP_ChatRoomListItem_R;
class RP_ChatLogListItem_R;
class RP_DptUser_R;
namespace ui {
class Button;
class ViewController;
}  // namespace ui

// What the newer chat-room lists, their rows and the room screens share.
struct ChatlistRules {
    // The signed-in user's id; empty when nobody is signed in.
    static std::string ownUserId();
    // Search text as typed: every blank (U+0020) removed; usable when it keeps two characters.
    static std::string searchText(const std::string& typed);
    static bool isSearchable(const std::string& text);
    // Favourites first, then the newest last message first (times compared as texts).
    static void sortRooms(entity::ModelList<RP_ChatRoomListItem_R>& rooms);
    // The rooms of `dict`, only those whose name holds `keyword` while searching, sorted.
    static entity::ModelList<RP_ChatRoomListItem_R> shownRooms(
        const std::map<std::string, std::shared_ptr<RP_ChatRoomListItem_R>>& dict, bool isSearch,
        const std::string& keyword);
    static bool nameMatches(const std::optional<std::string>& name, const std::string& keyword);
    // The own id and every member shown for the rooms, trimmed, each once.
    static std::vector<std::string> memberIds(
        const std::map<std::string, std::shared_ptr<RP_ChatRoomListItem_R>>& dict);
    // The room picture: several members, nobody else, or the first other member's photo.
    static void setRoomPicture(ProfileImageView& profile, std::int32_t chatterCount,
                               const entity::OptionalValueList& dispUserIds);
    // A row's photo view of the given side with a download manager of its own, masked round.
    static std::shared_ptr<ProfileImageView> makeProfile(double side);
    // A cached user by id, the first match.
    static std::shared_ptr<RP_DptUser_R> cachedUser(const std::string& userId);
    // Every id text of a display-id list.
    static std::vector<std::string> idTexts(const entity::OptionalValueList& ids);
    // The black toast of the lists, 2.5 s.
    static void toast(const std::string& text);
    static void toastKey(const std::string& key);
    // The chat screens the chat tab opens go to the tablet's right side, else onto the tab's stack.
    static bool isPad();
    // A chat room whose captures are sent through the room chooser.
    static std::shared_ptr<ChatVC> makeChatRoom(const std::string& roomId);
    static void pushFromChatTab(const std::shared_ptr<ui::ViewController>& screen);
    // Named image with the name kept where a test or a row can read it back.
    static void setButtonImage(ui::Button& button, const std::string& name);
};
