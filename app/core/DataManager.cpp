/*
 * Holds the client's cached chat room list and user directory, sends room-list, room-history and
 * presence requests over the current TcpChannel, and turns the answers into updates to those
 * caches and calls on the delegate. Each request is tagged with its CommandKey text, and
 * onResponse uses that tag to route the answer. The room list is kept with favourites first and
 * then by newest last message; parsed message times are memoised in parsedTimes_. User lookups go
 * through userIndex_, which is rebuilt whenever the list it describes changes address or size, or
 * when an indexed slot no longer holds the expected id. Between construction and destruction the
 * object also observes the ChangedRoomFavorite notification.
 */
#include "core/DataManager.h"

#include <algorithm>

#include "core/AppFunc.h"
#include "core/ChatRoomListResponseDelegate.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"

namespace {

// Used for both addObserver and removeObserver, so the destructor detaches exactly the observation
// the constructor made.
constexpr const char* changedRoomFavorite = "ChangedRoomFavorite";
// Number of rooms asked for when nothing is held yet. It is the fallback of refreshChatRoomList
// and requestChatRoomHistory.
constexpr std::int32_t firstPageSize = 20;
// Users whose presence one request asks for: the request stays well below the server's bound.
constexpr std::size_t presencePageSize = 200;

// A display id as text: texts as they are, numbers in decimal, anything else empty.
std::string idText(const entity::Json& value) {
    // For example, "u17" stays "u17", and the number 42 becomes "42" through dump(). Null,
    // booleans, arrays and objects give an empty part.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return {};
}

// Seconds since 1970 of a room's last message through the memo of parsed times; 0 without a time
// or one that does not parse.
double roomTimeIn(std::unordered_map<std::string, double>& parsed, const RP_ChatRoomListItem_R& room,
                  const ui::TimeZone& deviceZone) {
    // The memo is keyed by the raw time text, so rooms with identical timestamps are parsed only
    // once. A time that fails to parse is stored as 0 as well, so it is not parsed again.
    const auto& text = room.lastChatTime();
    if (!text)
        return 0;
    if (auto it = parsed.find(*text); it != parsed.end())
        return it->second;
    auto date = AppFunc::parseServerDate(text, deviceZone);
    const double seconds = date ? ui::timeIntervalSince1970(*date) : 0;
    parsed.emplace(*text, seconds);
    return seconds;
}

}  // namespace

// Each id becomes one comma-separated part, and unusable ids still keep their place. For example,
// [7, "a12", null] gives "7,a12,".
std::string DataManager::joinIds(const entity::ValueList& ids) {
    std::vector<std::string> parts;
    parts.reserve(ids.size());
    for (const auto& id : ids)
        parts.push_back(idText(id));
    return ui::Text::join(parts, ",");
}

// Text shown in place of a last message that is an image, in the device language. It may be
// nullopt.
std::optional<std::string> DataManager::imageText() {
    return localizedMessage("CHATCONTENT_FOR_IMAGE", CommonFunc::getLanguage());
}

DataManager::DataManager() {
    // The observer is this object's address; the destructor removes it before the object goes.
    ui::NotificationCenter::defaultCenter().addObserver(
        this, changedRoomFavorite,
        [this](const ui::Notification& notification) { onChangedRoomFavorite(notification); });
}

DataManager::~DataManager() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
    ui::NotificationCenter::defaultCenter().removeObserver(this, changedRoomFavorite);
}

// shared_from_this requires this object to already be owned by a std::shared_ptr; otherwise it
// throws std::bad_weak_ptr, so send cannot be used from the constructor. The key travels as the
// RequestKey, and that is what onResponse switches on.
void DataManager::send(std::uint32_t code, const std::optional<std::string>& body, std::string_view key) {
    TcpChannel::current().requestTcp(shared_from_this(), code, 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

// --- order

double DataManager::roomTime(const RP_ChatRoomListItem_R& room) {
    // Looks the zone up on every call. sortRoomList looks it up only once per sort.
    return roomTimeIn(parsedTimes_, room, ui::TimeZone::current());
}

// Orders the held rooms with favourites first, then by last-message time, newest first. Sort keys
// are computed once per room before sorting, not inside the comparator.
void DataManager::sortRoomList() {
    if (!chatRoomList)
        return;
    // Times the list no longer holds are let go now and then, so the memo stays near its size.
    if (parsedTimes_.size() > 2 * chatRoomList->size() + 1024)
        parsedTimes_.clear();
    // Rooms are moved into Keyed, so their slots in chatRoomList are empty until the write-back
    // below.
    struct Keyed {
        bool favourite;
        double time;
        std::shared_ptr<RP_ChatRoomListItem_R> room;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(chatRoomList->size());
    const auto zone = ui::TimeZone::current();  // looking it up is slow, and it is the same for every room
    for (auto& room : *chatRoomList) {
        // A null room counts as a non-favourite with time 0, so it sorts among the oldest
        // non-favourites instead of being dropped.
        const bool favourite = room && room->favorite() == 1;
        keyed.push_back({favourite, room ? roomTimeIn(parsedTimes_, *room, zone) : 0, std::move(room)});
    }
    // Equal keys keep their previous order because the sort is stable. For example, A (favourite,
    // t=100), B (t=300) and C (favourite, t=200) end up as C, A, B.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.favourite != b.favourite)
            return a.favourite;
        return a.time > b.time;
    });
    // keyed has exactly one entry per slot, nulls included, so writing back by index refills every
    // slot that was moved out.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        (*chatRoomList)[i] = std::move(keyed[i].room);
}

// Returns the first match's index, or -1 when there is no list or no match. Comparing optionals
// means a nullopt id matches a room whose id is also nullopt.
int DataManager::indexOfRoom(const std::optional<std::string>& roomId) const {
    if (!chatRoomList)
        return -1;
    for (std::size_t i = 0; i < chatRoomList->size(); ++i) {
        const auto& room = (*chatRoomList)[i];
        if (room && room->roomId() == roomId)
            return static_cast<int>(i);
    }
    return -1;
}

// A room whose id is already held replaces the held object in its slot. Any other room is
// appended, with its userIds first set from dispUserIds. Each lookup scans the list, so merging m
// rooms into n costs about n·m comparisons. The order is not restored here; callers sort
// afterwards.
void DataManager::mergeRoomList(const std::optional<RoomList>& rooms) {
    if (!rooms || rooms->empty())
        return;
    if (!chatRoomList)
        chatRoomList = std::make_shared<RoomList>();
    for (const auto& room : *rooms) {
        if (!room)
            continue;
        if (int i = indexOfRoom(room->roomId()); i >= 0) {
            (*chatRoomList)[static_cast<std::size_t>(i)] = room;
        } else {
            if (room->dispUserIds())
                room->setUserIds(joinIds(*room->dispUserIds()));
            chatRoomList->push_back(room);
        }
        // Applies to replaced and appended rooms alike, overwriting whatever content the server
        // sent.
        if (room->lastChatType() == 5)
            room->setLastChatContent(imageText());
    }
}

// --- requests

void DataManager::requestChatRoomList(const std::shared_ptr<ChatRoomListResponseDelegate>& delegate,
                                      std::int32_t count) {
    // Asks for `count` rooms from offset 0. The answer comes back under the chatRoomList key.
    chatRoomListDelegate = delegate;
    RP_ChatRoomList_S request;
    request.setCurrentCount(0);
    request.setRequestCount(count);
    send(CommandTable::code(CommandKey::chatRoomList),
         EntityHandler::forClass<RP_ChatRoomList_S>().convertToJson(request), CommandKey::chatRoomList);
}

// Asks for as many rooms as are held, starting at offset 0, so the answer covers the whole current
// list. With nothing held, it falls back to a first page of 20 under the chatRoomList key.
void DataManager::refreshChatRoomList(const std::shared_ptr<ChatRoomListResponseDelegate>& delegate) {
    if (!chatRoomList || chatRoomList->empty()) {
        requestChatRoomList(delegate, firstPageSize);
        return;
    }
    chatRoomListDelegate = delegate;
    RP_ChatRoomList_S request;
    request.setCurrentCount(0);
    request.setRequestCount(static_cast<std::int32_t>(chatRoomList->size()));
    send(CommandTable::code(CommandKey::refreshRoomList),
         EntityHandler::forClass<RP_ChatRoomList_S>().convertToJson(request), CommandKey::refreshRoomList);
}

void DataManager::refreshAfterResume() {
    // Presence pushes sent while the session was away never arrive.
    refreshPresence();
    auto d = delegate();
    // No screen and no rooms: the first screen that shows rooms loads them itself.
    if (!d && (!chatRoomList || chatRoomList->empty()))
        return;
    // `d` may be null here. Rooms are then still refreshed, but onRoomList finds no delegate to
    // tell.
    refreshChatRoomList(d);
}

// Asks for the presence of every held user, in batches of at most 200 ids. Users with a missing or
// empty id are skipped. For example, 450 usable ids give three requests: 200, 200 and 50.
void DataManager::refreshPresence() {
    if (!userDataList)
        return;
    entity::ValueList ids;
    auto ask = [&] {
        RP_TinyUserInfoList_S request;
        request.setUserIds(std::move(ids));
        send(CommandTable::code(CommandKey::tinyUserInfoList),
             EntityHandler::forClass<RP_TinyUserInfoList_S>().convertToJson(request),
             CommandKey::tinyUserInfoList);
        // Resetting after the move is needed because a moved-from vector's contents are
        // unspecified. It also lets the equality test below fire again after each full batch.
        ids = {};
    };
    for (const auto& user : *userDataList) {
        if (auto id = user ? user->getUserId() : std::nullopt; id && !id->empty())
            ids.push_back(*id);
        if (ids.size() == presencePageSize)
            ask();
    }
    if (!ids.empty())
        ask();
}

// Each user in an accepted answer is posted as an RP_NotifyStatusChanged_R, the same model the
// notifyStatusChanged push is read into, carrying only the id and status. A rejected answer, or
// one that cannot be read, posts nothing.
void DataManager::onPresence(bool accepted, const std::optional<std::string>& data) {
    auto answer = accepted
                      ? EntityHandler::forClass<RP_TinyUserInfoList_R>().convert<RP_TinyUserInfoList_R>(data)
                      : nullptr;
    if (!answer || !answer->users())
        return;
    for (const auto& user : *answer->users()) {
        if (!user || !user->userId())
            continue;
        auto changed = std::make_shared<RP_NotifyStatusChanged_R>();
        changed->setUID(user->userId());
        changed->setSta(user->status());
        changed->setUTY(1);
        ui::NotificationCenter::defaultCenter().post("NotifyStatusChanged", changed);
    }
}

// Asks for as many log rooms as are held, filtered by `filter`. With nothing held, it sends a
// plain room-list request instead, so that first answer ignores the filter and goes through
// onRoomList.
void DataManager::requestChatRoomHistory(const std::shared_ptr<ChatRoomListResponseDelegate>& delegate,
                                         const std::string& filter) {
    if (!chatRoomList || chatRoomList->empty()) {
        requestChatRoomList(delegate, firstPageSize);
        return;
    }
    chatRoomListDelegate = delegate;
    RP_ChatLogList_S request;
    request.setCurrentCount(0);
    request.setOrderBy(0);
    request.setRequestCount(static_cast<std::int32_t>(chatRoomList->size()));
    request.setSearchType(0);
    request.setFilter(filter);
    send(CommandTable::code(CommandKey::chatRoomHistory),
         EntityHandler::forClass<RP_ChatLogList_S>().convertToJson(request), CommandKey::chatRoomHistory);
}

// Does not change the delegate. The answer is merged into the held list through onRoomList, like
// any other page.
void DataManager::requestChatRoomListMore(std::int32_t currentCount, std::int32_t requestCount) {
    RP_ChatRoomList_S request;
    request.setCurrentCount(currentCount);
    request.setRequestCount(requestCount);
    send(CommandTable::code(CommandKey::chatRoomListMore),
         EntityHandler::forClass<RP_ChatRoomList_S>().convertToJson(request), CommandKey::chatRoomListMore);
}

// --- changes from the screens

void DataManager::onChangedRoomFavorite(const ui::Notification& notification) {
    // Anything but the request's record is not a confirmed favourite change.
    if (auto favorite = notification.objectAs<RP_SetFavorite_S>())
        applyFavorite(favorite);
}

// Sets the room's favourite flag to isAdd(). The list is re-sorted and the delegate told even when
// no held room has that id.
void DataManager::applyFavorite(const std::shared_ptr<RP_SetFavorite_S>& favorite) {
    if (!chatRoomList || !favorite)
        return;
    if (int i = indexOfRoom(favorite->roomId()); i >= 0)
        (*chatRoomList)[static_cast<std::size_t>(i)]->setFavorite(favorite->isAdd());
    sortRoomList();
    if (auto d = delegate())
        d->onChatRoomListChanged();
}

// The last and read sequences both take the same value, and the list is re-sorted and reported
// even when the room is not held.
void DataManager::updateReadSequence(const std::string& roomId, std::int32_t sequence) {
    if (!chatRoomList)
        return;
    if (int i = indexOfRoom(roomId); i >= 0) {
        auto& room = (*chatRoomList)[static_cast<std::size_t>(i)];
        room->setLastChatSequence(sequence);
        room->setReadSequence(sequence);
    }
    sortRoomList();
    if (auto d = delegate())
        d->onChatRoomListChanged();
}

// indexOfRoom returns -1 when there is no list, so chatRoomList is non-null once the check passes.
// The removed room is kept so that the delegate gets both the object and its former index.
void DataManager::removeRoom(const std::string& roomId) {
    const int i = indexOfRoom(roomId);
    if (i < 0)
        return;
    auto room = (*chatRoomList)[static_cast<std::size_t>(i)];
    chatRoomList->erase(chatRoomList->begin() + i);
    if (auto d = delegate())
        d->onChatRoomRemoved(i, room);
}

// --- users

std::optional<std::string> DataManager::userPicture(const std::string& userId) const {
    // Empty when the user is unknown or has no picture.
    const auto found = user(userId);
    return found ? found->pic() : std::nullopt;
}

// Clearing indexedList_ makes cachedUser rebuild the index on the next call. A replaced element
// that still matched by size and address would otherwise go unnoticed.
std::shared_ptr<RP_DptUser_R> DataManager::user(const std::optional<std::string>& userId) const {
    if (!userDataList)
        return nullptr;
    // A miss may be a member a screen put in place of another: look again on a fresh index.
    auto* cached = cachedUser(userId);
    if (!cached && !userDataList->empty()) {
        indexedList_ = nullptr;
        cached = cachedUser(userId);
    }
    return cached ? *cached : nullptr;
}

// A user whose uID is already held replaces the held object; any other user is appended. Every
// incoming user is first marked as not saved.
void DataManager::addUserData(const std::optional<entity::ModelList<RP_DptUser_R>>& users) {
    if (!users || users->empty())
        return;
    if (!userDataList)
        userDataList = std::make_shared<entity::ModelList<RP_DptUser_R>>();
    for (const auto& user : *users) {
        if (!user)
            continue;
        user->setIsSaved(false);
        if (auto* cached = cachedUser(user->uID()))
            *cached = user;
        else
            appendUser(user);
    }
}

// Precondition: userDataList is non-null. The index maps uID to slot and is rebuilt when the
// list's address or size differs from the one it was built for. A hit whose slot now holds another
// id also forces a rebuild. The returned pointer points into the vector, so it is invalid once the
// list grows.
std::shared_ptr<RP_DptUser_R>* DataManager::cachedUser(const std::optional<std::string>& userId) const {
    auto& list = *userDataList;
    auto rebuild = [&] {
        userIndex_.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i])
                userIndex_.emplace(list[i]->uID(), i);  // the first of equal ids, as a scan finds it
        indexedList_ = &list;
        indexedSize_ = list.size();
    };
    if (indexedList_ != &list || indexedSize_ != list.size())
        rebuild();
    auto it = userIndex_.find(userId);
    if (it != userIndex_.end() &&
        (it->second >= list.size() || !list[it->second] || list[it->second]->uID() != userId)) {
        rebuild();  // an element was replaced from outside
        it = userIndex_.find(userId);
    }
    return it == userIndex_.end() ? nullptr : &list[it->second];
}

// Precondition: userDataList is non-null. The first call brings the index up to date for the
// current list, so the new entry can be added at the slot it is about to take: with 3 users, it is
// indexed at 3, and indexedSize_ becomes 4 so the next lookup does not rebuild. emplace keeps an
// existing entry for the same id.
void DataManager::appendUser(std::shared_ptr<RP_DptUser_R> user) {
    auto& list = *userDataList;
    cachedUser(user->uID());  // brings the index up to date before the list grows
    userIndex_.emplace(user->uID(), list.size());
    list.push_back(std::move(user));
    indexedSize_ = list.size();
}

// Unlike addUserData, this updates the held user object in place, so every holder of that pointer
// sees the new name, position, picture and number. An unknown id gets a new user that carries only
// the id before the fields are copied in.
void DataManager::addTinyUserInfo(const std::optional<entity::ModelList<RP_TinyUserInfoItem_R>>& users) {
    if (!users || users->empty())
        return;
    if (!userDataList)
        userDataList = std::make_shared<entity::ModelList<RP_DptUser_R>>();
    for (const auto& tiny : *users) {
        if (!tiny)
            continue;
        std::shared_ptr<RP_DptUser_R> user;
        if (auto* cached = cachedUser(tiny->userId())) {
            user = *cached;
        } else {
            user = std::make_shared<RP_DptUser_R>();
            user->setUID(tiny->userId());
            appendUser(user);
        }
        user->setUNM(tiny->userName());
        user->setPoz(tiny->position());
        user->setYNo(tiny->yNo());
        user->setPic(tiny->picture());
        user->setIsSaved(false);
    }
}

// Keeps the list object and only changes its size, which makes the next cachedUser call rebuild
// the index.
void DataManager::clearUserData() {
    if (userDataList)
        userDataList->clear();
}

// The chatter count is the length of the chatter list, null entries included. An entry without an
// id is kept as null in dispUserIds, which joinIds turns into an empty part. For example, three
// chatters with one missing id give a count of 3 and the ids [a, b, null].
void copyRoomInfoToListItem(const std::shared_ptr<RP_ChatRoomListItem_R>& item,
                            const std::shared_ptr<RP_CreateChatRoom_R>& info) {
    if (!item || !info)
        return;
    item->setRoomId(info->roomId());
    item->setRoomName(info->roomName());
    item->setLastChatType(info->lastChatType());
    item->setLastChatTime(info->lastChatTime());
    item->setLastChatSequence(info->lastChatSequence());
    item->setFavorite(info->favorite());
    item->setReadSequence(info->readSequence());
    item->setEnteredSquence(info->enteredSquence());
    item->setLastChatContent(info->lastChatContent());
    item->setLastChatContent_TypeFile(info->lastChatContent_TypeFile());
    item->setLastChatContent_TypeImage(info->lastChatContent_TypeImage());
    item->setLastChatContent_TypeEmoticon(info->lastChatContent_TypeEmoticon());
    item->setLastChatContent_TypeUserEmoticon(info->lastChatContent_TypeUserEmoticon());
    entity::ValueList ids;
    if (!info->chatterIdList()) {
        item->setChatterCount(0);
    } else {
        item->setChatterCount(static_cast<std::int32_t>(info->chatterIdList()->size()));
        for (const auto& chatter : *info->chatterIdList()) {
            if (chatter && chatter->chatterId())
                ids.emplace_back(*chatter->chatterId());
            else
                ids.emplace_back(nullptr);
        }
    }
    item->setDispUserIds(std::move(ids));
}

// --- answers

void DataManager::responseTcpData(std::int32_t status, std::int32_t,
                                  const std::optional<std::string>& responseCode,
                                  const std::optional<std::string>& data, bool,
                                  const std::optional<std::string>&, const RequestKey& requestKey) {
    // The unnamed arguments are not used. Routing depends only on the status, the result code, the
    // data and the key.
    onResponse(status, responseCode, data, requestKey);
}

void DataManager::onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                             const std::optional<std::string>& data, const RequestKey& requestKey) {
    // An answer whose key is not a string is dropped.
    const auto key = requestKey.asString();
    if (!key)
        return;
    // The four request keys need status 0, result code "svok" and some data. Every other key
    // reaches onPush with only status 0 and data checked, and its result code is passed along as
    // is.
    const bool accepted = status == 0 && responseCode == "svok" && data.has_value();
    if (*key == CommandKey::chatRoomList || *key == CommandKey::chatRoomListMore ||
        *key == CommandKey::refreshRoomList) {
        onRoomList(accepted, data, *key);
    } else if (*key == CommandKey::chatRoomHistory) {
        onRoomHistory(accepted, data);
    } else if (*key == CommandKey::roomInfo) {
        onRoomInfo(accepted, data);
    } else if (*key == CommandKey::tinyUserInfoList) {
        onPresence(accepted, data);
    } else if (status == 0 && data) {
        onPush(*key, responseCode, data);
    }
}

// The answer is merged and sorted before the delegate is checked. The delegate call is chosen by
// the change in size: 20 rooms growing to 30 gives onChatRoomListLoaded; an unchanged size gives
// onChatRoomListChanged for a refresh and onChatRoomListEnded for any other key. An answer that
// only replaces held rooms leaves the size unchanged.
void DataManager::onRoomList(bool accepted, const std::optional<std::string>& data, const std::string& key) {
    if (!accepted) {
        if (auto d = delegate())
            d->onChatRoomListFailed();
        return;
    }
    auto answer = EntityHandler::forClass<RP_ChatRoomList_R>().convert<RP_ChatRoomList_R>(data);
    const std::size_t before = chatRoomList ? chatRoomList->size() : 0;
    if (answer)
        mergeRoomList(answer->roomList());
    sortRoomList();
    auto d = delegate();
    if (!d)
        return;
    const std::size_t after = chatRoomList ? chatRoomList->size() : 0;
    if (after != before)
        d->onChatRoomListLoaded(chatRoomList, false);
    else if (key == CommandKey::refreshRoomList)
        d->onChatRoomListChanged();
    else
        d->onChatRoomListEnded();
}

// The log rooms are not merged into chatRoomList. They are copied into a new list and passed to
// the delegate with the flag set to true. The result is attached to CHATHISTORY_NONE only when the
// answer could be read.
void DataManager::onRoomHistory(bool accepted, const std::optional<std::string>& data) {
    auto d = delegate();
    if (!accepted) {
        if (d)
            d->onChatRoomListFailed();
        return;
    }
    auto answer = EntityHandler::forClass<RP_ChatLogList_R>().convert<RP_ChatLogList_R>(data);
    if (!d)
        return;
    if (answer && answer->roomList() && !answer->roomList()->empty()) {
        d->onChatRoomListLoaded(
            std::make_shared<entity::ModelList<RP_ChatLogListItem_R>>(*answer->roomList()), true);
        return;
    }
    // An answer that cannot be read, or has no list, is reported as one without rows.
    ui::Dictionary info;
    if (answer)
        info["result"] = ui::Value(answer);
    ui::NotificationCenter::defaultCenter().post("CHATHISTORY_NONE", nullptr, std::move(info));
    d->onChatRoomListEnded();
}
