#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "entity/CommonAPIModel.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/foundation/Value.h"

class ChatRoomListResponseDelegate;
class RP_ChatRoomListItem_R;
class RP_CreateChatRoom_R;
class RP_DptUser_R;
class RP_SetFavorite_S;
class RP_TinyUserInfoItem_R;

namespace ui {
struct Notification;
class Timer;
}  // namespace ui

// The signed-in user's chat rooms in display order (favourites first, then the newest message
// first), fetched page by page and kept up to date by the server's pushes, and a cache of the
// users the rows and chat cells draw. One for the application, held by the application delegate;
// main thread only.
class DataManager : public TcpReceiverDelegate, public std::enable_shared_from_this<DataManager> {
  public:
    using RoomList = entity::ModelList<RP_ChatRoomListItem_R>;

    DataManager();
    ~DataManager() override;

    std::shared_ptr<ui::Timer> timer;
    // Shared with the screens, which read it and may empty it.
    std::shared_ptr<RoomList> chatRoomList = std::make_shared<RoomList>();
    // The screen that asked last; held weakly, so a closed screen is not kept alive for the answer.
    std::weak_ptr<ChatRoomListResponseDelegate> chatRoomListDelegate;
    std::shared_ptr<ui::Value::List> unreadMessages;
    bool isRegistered = false;
    std::shared_ptr<entity::ModelList<RP_DptUser_R>> userDataList =
        std::make_shared<entity::ModelList<RP_DptUser_R>>();

    // The fourteen push listeners, once until the application delegate drops them.
    virtual void registerTcpListeners();
    virtual void sortRoomList();
    virtual void mergeRoomList(const std::optional<RoomList>& rooms);
    virtual void refreshChatRoomList(const std::shared_ptr<ChatRoomListResponseDelegate>& delegate);
    virtual void requestChatRoomHistory(const std::shared_ptr<ChatRoomListResponseDelegate>& delegate,
                                        const std::string& filter);
    virtual void requestChatRoomList(const std::shared_ptr<ChatRoomListResponseDelegate>& delegate,
                                     std::int32_t count);
    virtual void requestChatRoomListMore(std::int32_t currentCount, std::int32_t requestCount);
    // The session is signed in again (after a lost connection, behind the lock; called by the
    // application delegate's after-sign-in steps): the rooms held are fetched again for the screen
    // that asked last, so what arrived meanwhile shows with its unread counts without waiting for the
    // next message. Nothing is asked while no screen asked and no room is held (a first sign-in).
    // The presence of the cached users is asked again too, and posted as the presence push would
    // be, so the lists show who came or went meanwhile.
    virtual void refreshAfterResume();
    virtual void onChangedRoomFavorite(const ui::Notification& notification);
    virtual void applyFavorite(const std::shared_ptr<RP_SetFavorite_S>& favorite);
    virtual void updateReadSequence(const std::string& roomId, std::int32_t sequence);
    virtual void removeRoom(const std::string& roomId);
    virtual std::optional<std::string> userPicture(const std::string& userId) const;
    // The cached member with the id; nullptr when none is cached.
    std::shared_ptr<RP_DptUser_R> user(const std::optional<std::string>& userId) const;
    virtual void addUserData(const std::optional<entity::ModelList<RP_DptUser_R>>& users);
    virtual void addTinyUserInfo(const std::optional<entity::ModelList<RP_TinyUserInfoItem_R>>& users);
    // Sign-out: the cached users belonged to that session.
    virtual void clearUserData();

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    void onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                    const std::optional<std::string>& data, const RequestKey& requestKey);

    // A local notification with the default sound, raised 0.01 s from now.
    static void postLocalNotification(const std::string& body, const ui::Dictionary& userInfo,
                                      const std::string& identifier);

    // Display ids joined with ",".
    static std::string joinIds(const entity::ValueList& ids);
    // The last content shown for an image; none when the table has no text.
    static std::optional<std::string> imageText();

  private:
    std::shared_ptr<ChatRoomListResponseDelegate> delegate() const { return chatRoomListDelegate.lock(); }
    // The cached user with the id, found through an index by id (a 50,000-member answer merged one
    // by one by a scan was quadratic); nullptr when none. The index is rebuilt whenever the list was
    // changed from outside.
    std::shared_ptr<RP_DptUser_R>* cachedUser(const std::optional<std::string>& userId) const;
    void appendUser(std::shared_ptr<RP_DptUser_R> user);
    mutable std::unordered_map<std::optional<std::string>, std::size_t> userIndex_;
    mutable const void* indexedList_ = nullptr;
    mutable std::size_t indexedSize_ = 0;
    void send(std::uint32_t code, const std::optional<std::string>& body, std::string_view key);
    // Seconds since 1970 of a room's last message; 0 without a time or one that does not parse.
    double roomTime(const RP_ChatRoomListItem_R& room);
    int indexOfRoom(const std::optional<std::string>& roomId) const;

    void onRoomList(bool accepted, const std::optional<std::string>& data, const std::string& key);
    void onRoomHistory(bool accepted, const std::optional<std::string>& data);
    void onRoomInfo(bool accepted, const std::optional<std::string>& data);
    void refreshPresence();
    void onPresence(bool accepted, const std::optional<std::string>& data);
    void onPush(const std::string& key, const std::optional<std::string>& responseCode,
                const std::optional<std::string>& data);
    void onNotiChat(const std::optional<std::string>& data);
    void onCreatedChatRoom(const std::optional<std::string>& data);
    void onNotiExitRoom(const std::optional<std::string>& data);
    void onNotiUnreadCount(const std::optional<std::string>& data);
    void onAlertMessage(const std::optional<std::string>& data);
    void onNotifyMissedCall(const std::optional<std::string>& data);
    void onNotifyPushNotiConfig(const std::optional<std::string>& data);
    void onNotiInvitationWithConfirm(const std::optional<std::string>& data);
    void onServerSetting(const std::string& key, const std::optional<std::string>& data);

    // Parsed last-message times: a push re-sorts the whole list, and a server date is slow to parse.
    std::unordered_map<std::string, double> parsedTimes_;
    // Rooms a chat push added, waiting for their room info.
    std::unordered_set<std::string> roomsFromPush_;
};

// A room's full description into a list item (its noti, unread count and userIds stay).
void copyRoomInfoToListItem(const std::shared_ptr<RP_ChatRoomListItem_R>& item,
                            const std::shared_ptr<RP_CreateChatRoom_R>& info);
