/*
 * Turns each chat-server operation into a request model and sends it over the current TCP channel
 * under a request key named after the operation; onResponse decodes the answer by that same key.
 * Each operation checks its input first and, when refused, returns without sending or completing.
 * sendRequest stores a single completion on the object, so one API object serves one request at a
 * time. onResponse takes that completion out, reports transport and server failures with an alert
 * and a null answer, and otherwise updates the shared data stores before completing. Chat history
 * can be answered from ChatData without any request.
 */
#include "core/API.h"

#include <algorithm>
#include <limits>

#include "core/AppDelegate.h"
#include "core/ChatData.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/MemoBookmarkModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "ui/popup/LoadingView.h"

namespace {

namespace K = CommandKey;

// The ids without the signed-in user's own, in their order.
entity::ValueList othersThan(const std::string& own, const std::vector<std::string>& ids) {
    // Duplicates and order of the other ids are kept; a list holding only the own id gives an
    // empty list, which the callers still send.
    entity::ValueList others;
    for (const auto& id : ids) {
        if (id != own)
            others.emplace_back(id);
    }
    return others;
}

// None when the application's delegate is not an AppDelegate, so the callers skip the overlay.
std::shared_ptr<LoadingView> overlay() {
    auto delegate = AppDelegate::shared();
    return delegate ? delegate->loadingView : nullptr;
}

// Both bounds are inclusive: 2147483647 passes, 2147483648 fails.
bool fits32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Gives the base Model pointer; callers that read fields cast it back to T.
template <class T>
std::shared_ptr<Model> decode(const std::optional<std::string>& data) {
    return EntityHandler::forClass<T>().template convert<T>(data);
}

}  // namespace

// The key both picks the command code and travels as the request key, which is how onResponse
// knows what the answer is.
template <class T>
void API::send(const T& model, std::string_view key, Completion completion) {
    sendRequest(CommandTable::code(key), EntityHandler::forClass<T>().convertToJson(model), std::string(key),
                std::move(completion));
}

void API::sendRequest(std::uint32_t commandCode, const std::optional<std::string>& data,
                      const std::string& requestKey, Completion completion) {
    ui::log("@@ request " + requestKey);
    // Replaces any completion still waiting, so a second request on the same object before the
    // first answer leaves the first caller uncalled.
    this->completion = std::move(completion);
    // shared_from_this needs the API to be owned by a std::shared_ptr when this runs.
    TcpChannel::current().requestTcp(shared_from_this(), commandCode, 0, data, std::nullopt,
                                     RequestKey(requestKey), false);
    // The overlay starts only after the request is handed to the channel and is stopped in
    // onResponse.
    if (withAnimation) {
        if (auto view = overlay())
            view->startLoading();
    }
}

void API::tinyUserInfoList(const std::vector<std::string>& userIds, Completion completion) {
    // An empty list sends nothing and the completion is never called.
    if (userIds.empty())
        return;
    RP_TinyUserInfoList_S model;
    model.setUserIds(entity::ValueList(userIds.begin(), userIds.end()));
    send(model, K::tinyUserInfoList, std::move(completion));
}

void API::searchList(const std::string& keyword, Completion completion) {
    if (keyword.empty())
        return;
    RP_DptList_S model;
    model.setGTY(5);
    model.setGID(0);
    model.setSchTY(15);
    model.setSch(keyword);
    send(model, K::searchList, std::move(completion));
}

void API::roomInfo(const std::string& roomId, std::int32_t historyId, Completion completion) {
    if (roomId.empty())
        return;
    RP_ChatRoomInfo_S model;
    model.setRoomId(roomId);
    model.setHistoryId(historyId);
    send(model, K::roomInfo, std::move(completion));
}

void API::createRoomWithConfirm(const std::vector<std::string>& userIds, Completion completion) {
    // Without a signed-in user the own id cannot be left out, so nothing is sent.
    const auto own = AppDelegate::signedInUserId();
    if (userIds.empty() || !own)
        return;
    RP_CreateChatRoomWithConfirm_S model;
    model.setAutoInviteChatterList(entity::ValueList{});
    model.setGroupIdList(entity::ValueList{});
    model.setChatterList(othersThan(*own, userIds));
    send(model, K::createRoom, std::move(completion));
}

void API::createRoom(const std::vector<std::string>& userIds, const std::vector<std::int64_t>& groupIds,
                     Completion completion) {
    const auto own = AppDelegate::signedInUserId();
    // Either users or groups is enough; both empty is refused.
    if ((userIds.empty() && groupIds.empty()) || !own)
        return;
    RP_CreateChatRoom_S model;
    model.setChatterList(othersThan(*own, userIds));
    model.setGroupIdList(entity::ValueList(groupIds.begin(), groupIds.end()));
    send(model, K::createRoom, std::move(completion));
}

void API::exitChatRoom(const std::string& roomId, std::int32_t isSave, Completion completion) {
    if (roomId.empty())
        return;
    RP_ExitChatRoom_S model;
    model.setRoomId(roomId);
    model.setIsSave(isSave);
    send(model, K::exitChatRoom, std::move(completion));
}

void API::changeRoomName(const std::string& roomId, const std::string& roomName, Completion completion) {
    if (roomId.empty() || roomName.empty())
        return;
    auto model = std::make_shared<RP_ChangeRoomName_S>();
    model->setRoomId(roomId);
    model->setRoomName(roomName);
    // Kept so onResponse can hand the accepted request back, since that answer is not read.
    sent_ = model;
    send(*model, K::changeRoomName, std::move(completion));
}

void API::setFavorite(const std::string& roomId, std::int32_t favorite, Completion completion) {
    RP_SetFavorite_S model;
    model.setRoomId(roomId);
    // Asks for the opposite state: a present 0 sends 1, and any other value, 1 or 7 alike, sends
    // 0.
    model.setIsAdd(favorite == 0 ? 1 : 0);
    send(model, K::setFavorite, std::move(completion));
}

void API::setNoti(const std::string& roomId, std::int32_t noti, Completion completion) {
    RP_SetNoti_S model;
    model.setRoomId(roomId);
    // Same inversion as setFavorite.
    model.setNoti(noti == 0 ? 1 : 0);
    send(model, K::setNoti, std::move(completion));
}

void API::chatterInvite(const std::string& roomId, const std::vector<std::string>& userIds,
                        Completion completion) {
    const auto own = AppDelegate::signedInUserId();
    if (roomId.empty() || userIds.empty() || !own)
        return;
    auto model = std::make_shared<RP_ChatterInvite_S>();
    model->setRoomId(roomId);
    model->setChatterList(othersThan(*own, userIds));
    sent_ = model;
    send(*model, K::chatterInvite, std::move(completion));
}

void API::chatList(const std::string& roomId, std::int64_t direction, std::int64_t chatSequence,
                   std::int64_t count, Completion completion) {
    // History id 0 for the plain chat list.
    chatHistory(roomId, 0, direction, chatSequence, count, std::move(completion));
}

void API::chatListWithHistory(const std::string& roomId, std::int32_t historyId, std::int64_t direction,
                              std::int64_t chatSequence, std::int64_t count, Completion completion) {
    chatHistory(roomId, historyId, direction, chatSequence, count, std::move(completion));
}

void API::chatHistory(const std::string& roomId, std::int32_t historyId, std::int64_t direction,
                      std::int64_t chatSequence, std::int64_t count, Completion completion) {
    // Values outside the 32-bit range are refused rather than truncated by the casts below.
    if (roomId.empty() || !fits32(direction) || !fits32(chatSequence) || !fits32(count))
        return;
    // A cached range completes at once, before this call returns, with no request and no loading
    // overlay.
    if (auto cached = ChatData::shared().get(roomId, static_cast<std::int32_t>(direction),
                                             static_cast<std::int32_t>(chatSequence),
                                             static_cast<std::int32_t>(count))) {
        if (completion)
            completion(cached);
        return;
    }
    RP_ChatMessageList_S model;
    model.setRoomId(roomId);
    model.setHistoryId(historyId);
    model.setDirection(static_cast<std::int32_t>(direction));
    model.setChatCount(static_cast<std::int32_t>(count));
    model.setChatSequence(static_cast<std::int32_t>(chatSequence));
    send(model, K::chatList, std::move(completion));
}

void API::readChat(const std::string& roomId, std::int32_t chatSequence, Completion completion) {
    if (roomId.empty())
        return;
    RP_ReadChat_S model;
    model.setRoomId(roomId);
    model.setChatSequence(chatSequence);
    send(model, K::readChat, std::move(completion));
}

void API::sendChat(const std::string& roomId, std::int32_t chatType, const ui::Value& content,
                   Completion completion) {
    if (roomId.empty())
        return;
    auto model = std::make_shared<RP_SendChat_S>();
    model->setRoomId(roomId);
    model->setChatType(static_cast<std::uint8_t>(chatType));
    std::string chatId = ui::UUID().uuidString();
    // The UUID's hyphens are removed, so a 36-character uuidString becomes a 32-character chat id.
    chatId.erase(std::remove(chatId.begin(), chatId.end(), '-'), chatId.end());
    model->setChatId(chatId);
    auto font = std::make_shared<RP_ChatFont>();
    font->setFont("맑은 고딕, 10pt");
    font->setForeColor("Black");
    model->setChatFont(font);
    switch (chatType) {
        case 1:
        case 6:
            // Content that is not a string is sent as empty text.
            model->setChatContent(content.asString().value_or(""));
            break;
        case 5: {
            // Type 5 content that is no image object is refused without calling the completion.
            auto image = content.asObject<RP_ChatType_Image_R>();
            if (!image)
                return;
            model->setChatContent(localizedMessage("CHATCONTENT_FOR_IMAGE"));
            model->setChatContent_TypeImage(image);
            break;
        }
        // Unknown types complete at once with none and send nothing.
        default:
            if (completion)
                completion(nullptr);
            return;
    }
    sent_ = model;
    send(*model, K::sendChat, std::move(completion));
}

void API::memoList(std::int64_t currentCount, std::int64_t shownCount, Completion completion) {
    RP_MemoList_S model;
    model.setOpenMostLogin(0);
    // The counts travel as decimal text, 20 as "20".
    model.setCurrentCount(std::to_string(currentCount));
    model.setShownCount(std::to_string(shownCount));
    model.setSearchType(0);
    model.setStext(std::string());
    send(model, K::memoList, std::move(completion));
}

void API::memoDetail(const std::string& memoId, Completion completion) {
    if (memoId.empty())
        return;
    RP_MemoDetail_S model;
    model.setItemID(memoId);
    send(model, K::memoDetail, std::move(completion));
}

// Forwards to onResponse; the request type, the cached flag and the cache key are not used.
void API::responseTcpData(std::int32_t status, std::int32_t, const std::optional<std::string>& responseCode,
                          const std::optional<std::string>& data, bool, const std::optional<std::string>&,
                          const RequestKey& requestKey) {
    onResponse(status, responseCode, data, requestKey);
}

void API::onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                     const std::optional<std::string>& data, const RequestKey& requestKey) {
    const auto key = requestKey.asString();
    ui::log("@@ response " + key.value_or(""));
    // The overlay stops whatever the outcome, before the key is checked.
    if (withAnimation && overlay())
        LoadingView::stopLoading();
    // An answer without a readable key returns here; the stored completion stays set and is not
    // called.
    if (!key)
        return;
    // Moved out and cleared before any call, so a completion that starts another request on this
    // object sets its own completion without it being wiped.
    auto done = std::move(completion);
    completion = nullptr;
    auto finish = [&done](const std::shared_ptr<Model>& value) {
        if (done)
            done(value);
    };
    if (status != 0) {
        // Each failed status shows an alert, except 999 while the application is in the
        // background; the completion gets none either way.
        if (!(status == 999 && _App::shared().isBackground))
            _Utils::shared().showAlert(_Utils::shared().errorMessageKey(status), nullptr, 0);
        finish(nullptr);
        return;
    }
    // An optional compared with "svok": a missing code fails as well.
    if (responseCode != "svok") {
        _Utils::shared().showAlert(_Utils::shared().errorMessageKey(0), nullptr, 0);
        finish(nullptr);
        return;
    }

    std::shared_ptr<Model> answer;
    // Besides completing, the user lists are merged into the shared data manager when there is one
    // and the body decoded.
    if (*key == K::tinyUserInfoList) {
        auto list = std::static_pointer_cast<RP_TinyUserInfoList_R>(decode<RP_TinyUserInfoList_R>(data));
        if (auto manager = AppDelegate::sharedDataManager(); manager && list)
            manager->addTinyUserInfo(list->users());
        answer = list;
    } else if (*key == K::searchList) {
        auto list = std::static_pointer_cast<RP_DptList_R>(decode<RP_DptList_R>(data));
        if (auto manager = AppDelegate::sharedDataManager(); manager && list)
            manager->addUserData(list->users());
        answer = list;
    } else if (*key == K::chatList) {
        auto list = std::static_pointer_cast<RP_ChatMessageList_R>(decode<RP_ChatMessageList_R>(data));
        // Every decoded chat list is added to ChatData, the store chatHistory reads its cached
        // ranges from.
        ChatData::shared().add(list);
        answer = list;
    } else if (*key == K::roomInfo || *key == K::createRoom) {
        answer = decode<RP_CreateChatRoom_R>(data);
    } else if (*key == K::exitChatRoom) {
        auto left = std::static_pointer_cast<RP_ExitChatRoom_S>(decode<RP_ExitChatRoom_S>(data));
        // A room the server confirms as left is removed from the local data when the answer
        // carries its id.
        if (auto manager = AppDelegate::sharedDataManager(); manager && left && left->roomId())
            manager->removeRoom(*left->roomId());
        answer = left;
    } else if (*key == K::setFavorite) {
        answer = decode<RP_SetFavorite_S>(data);
    } else if (*key == K::setNoti) {
        answer = decode<RP_SetNoti_S>(data);
    } else if (*key == K::readChat) {
        answer = decode<RP_ReadChat_S>(data);
    } else if (*key == K::memoList) {
        answer = decode<RP_MemoList_R>(data);
    } else if (*key == K::memoDetail) {
        answer = decode<RP_MemoDetail_R>(data);
    } else if (*key == K::changeRoomName || *key == K::chatterInvite || *key == K::sendChat) {
        // Nothing to read: the screen learns that the server took what was sent.
        answer = sent_;
    }
    // A key matching none of the branches completes with none.
    finish(answer);
}
