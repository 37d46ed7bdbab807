/*
 * Static helpers for the chat lists. They read app-wide state through AppDelegate, DataManager,
 * the application and the current chat tab or tablet screen. A room map goes through shownRooms,
 * which filters rooms by name and then calls sortRooms, while memberIds and setRoomPicture read
 * the same rooms' display ids through idTexts. makeChatRoom builds chat screens and
 * pushFromChatTab places them.
 */
#include "chatlist/ChatlistRules.h"

#include <algorithm>
#include <functional>
#include <set>

#include "chatlist/ChatSelectVC.h"
#include "chatlist/ChatlistVC.h"
#include "chatroom/ChatVC.h"
#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/PadMainVC.h"
#include "core/_Utils.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

// Returns an empty string when the delegate or login manager is missing and also when the manager
// has no id, so callers only need to test for empty.
std::string ChatlistRules::ownUserId() {
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->loginManager)
        return {};
    return delegate->loginManager->getUserId().value_or("");
}

std::string ChatlistRules::searchText(const std::string& typed) {
    return ui::Text::removeBlanks(typed);
}

// Counts graphemes, not bytes, so two characters of any script pass. For example, "a b" becomes
// "ab" and passes, while "a " becomes "a" and fails.
bool ChatlistRules::isSearchable(const std::string& text) {
    return ui::Text::graphemeCount(text) >= 2;
}

// Two stable passes give a two-key order, because the later favourite pass keeps the time order
// inside each group. With (favourite, time) A(0,"b"), B(1,"a"), C(0,"c"), the time pass gives C,
// A, B and the favourite pass gives B, C, A. A missing time counts as empty text and sorts last.
void ChatlistRules::sortRooms(entity::ModelList<RP_ChatRoomListItem_R>& rooms) {
    std::stable_sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) {
        return a->lastChatTime().value_or("") > b->lastChatTime().value_or("");
    });
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const auto& a, const auto& b) { return a->favorite() > b->favorite(); });
}

bool ChatlistRules::nameMatches(const std::optional<std::string>& name, const std::string& keyword) {
    return name && ui::Text::localizedStandardContains(*name, keyword);
}

entity::ModelList<RP_ChatRoomListItem_R> ChatlistRules::shownRooms(
    const std::map<std::string, std::shared_ptr<RP_ChatRoomListItem_R>>& dict, bool isSearch,
    const std::string& keyword) {
    entity::ModelList<RP_ChatRoomListItem_R> rooms;
    rooms.reserve(dict.size());
    // The map's order by room id is the starting order, so rooms tied on both keys keep their id
    // order.
    for (const auto& [id, room] : dict)
        if (!isSearch || nameMatches(room->roomName(), keyword))
            rooms.push_back(room);
    sortRooms(rooms);
    return rooms;
}

// Skips a null list and any entry that is not a string, so non-text ids are dropped rather than
// converted.
std::vector<std::string> ChatlistRules::idTexts(const entity::OptionalValueList& ids) {
    std::vector<std::string> out;
    if (ids)
        for (const auto& id : *ids)
            if (id.is_string())
                out.push_back(id.get<std::string>());
    return out;
}

std::vector<std::string> ChatlistRules::memberIds(
    const std::map<std::string, std::shared_ptr<RP_ChatRoomListItem_R>>& dict) {
    // The set removes duplicates and returns the ids in text order, so the own id need not come
    // first.
    std::set<std::string> ids;
    if (auto own = ownUserId(); !own.empty())
        ids.insert(own);
    for (const auto& [roomId, room] : dict)
        for (const auto& id : idTexts(room->dispUserIds())) {
            auto trimmed = ui::Text::trimWhitespaceAndNewlines(id);
            if (!trimmed.empty())
                ids.insert(std::move(trimmed));
        }
    return {ids.begin(), ids.end()};
}

std::shared_ptr<ProfileImageView> ChatlistRules::makeProfile(double side) {
    auto profile = std::make_shared<ProfileImageView>(ui::Rect{0, 0, side, side});
    profile->FDM = std::make_shared<FileDownLoadManager>();
    profile->setImage(ui::Image::named(ProfileImageView::placeholderImageName));
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    return profile;
}

std::shared_ptr<RP_DptUser_R> ChatlistRules::cachedUser(const std::string& userId) {
    auto delegate = AppDelegate::shared();
    return delegate && delegate->dataManager ? delegate->dataManager->user(userId) : nullptr;
}

void ChatlistRules::setRoomPicture(ProfileImageView& profile, std::int32_t chatterCount,
                                   const entity::OptionalValueList& dispUserIds) {
    // Three or more chatters always get the group picture, whatever the ids hold.
    if (chatterCount >= 3) {
        profile.setImage(ui::Image::named("profile_multi"));
        return;
    }
    const auto own = ownUserId();
    // Only the first id other than the own one decides. A cached user gives its photo, while an
    // uncached one ends the loop and the placeholder is shown, the same as when no other id
    // exists.
    for (const auto& id : idTexts(dispUserIds)) {
        if (id == own)
            continue;
        if (auto user = cachedUser(id)) {
            profile.setPic(user->pic());
            return;
        }
        break;
    }
    profile.setImage(ui::Image::named(ProfileImageView::placeholderImageName));
}

void ChatlistRules::toast(const std::string& text) {
    _Utils::shared().showToast(text, ui::Color::fromRGBA(0, 0, 0, 0.8), ui::Color::whiteColor(), 2.5f);
}

void ChatlistRules::toastKey(const std::string& key) {
    toast(localizedMessage(key));
}

bool ChatlistRules::isPad() {
    auto app = ui::Application::shared();
    return app && app->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
}

std::shared_ptr<ChatVC> ChatlistRules::makeChatRoom(const std::string& roomId) {
    auto room = std::make_shared<ChatVC>();
    room->roomId = roomId;
    room->makeRoomChooser = [](std::function<void(const std::string&)> onSelect) {
        auto chooser = std::make_shared<ChatSelectVC>();
        chooser->onSelect = std::move(onSelect);
        return std::static_pointer_cast<ui::ViewController>(chooser);
    };
    return room;
}

void ChatlistRules::pushFromChatTab(const std::shared_ptr<ui::ViewController>& screen) {
    // On a tablet the right stack is popped to its root without animation before the push, so one
    // chat screen sits there. Without a tablet screen or right stack, nothing is shown.
    if (isPad()) {
        auto pad = PadMainVC::current();
        if (!pad || !pad->rightNVC)
            return;
        pad->rightNVC->popToRootViewController(false);
        pad->rightNVC->pushViewController(screen, true);
        return;
    }
    auto tab = ChatlistVC::current();
    if (auto nav = tab ? tab->navigationController() : nullptr)
        nav->pushViewController(screen, true);
}

void ChatlistRules::setButtonImage(ui::Button& button, const std::string& name) {
    auto image = ui::Image::named(name);
    button.setImage(image, ui::ControlState::normal);
    // Drawn as a glyph where the catalogue has no picture of that name.
    static const std::map<std::string, std::string> glyphs = {
        {"star_white", "☆"},       {"star_yellow", "★"},     {"chat_name_desc", "가▼"},
        {"chat_rank_desc", "직▼"}, {"chat_name_asc", "가▲"}, {"chat_rank_asc", "직▲"},
        {"chat_alarm_on", "🔔"},    {"chat_alarm_off", "🔕"}};
    auto glyph = glyphs.find(name);
    // The title carries the glyph only when no image of that name exists. Otherwise, and for names
    // outside the table, the title is cleared, so a reused button drops an earlier glyph.
    button.setTitle(image || glyph == glyphs.end() ? std::nullopt : std::optional(glyph->second),
                    ui::ControlState::normal);
}
