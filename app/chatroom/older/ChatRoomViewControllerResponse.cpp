#include <algorithm>
#include <filesystem>

#include "chatroom/ChatMessageRules.h"
#include "chatroom/older/ChatRoomViewController.h"

#include "chatlist/older/ChatRoomSetupLayout.h"
#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/FileTransferModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

namespace K = CommandKey;

// A name the file server gave: one plain file name, never a path.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

constexpr std::int32_t timeoutStatus = 995;

}  // namespace

void ChatRoomViewController::responseTcpData(std::int32_t status, std::int32_t requestType,
                                             const std::optional<std::string>& responseCode,
                                             const std::optional<std::string>& data, bool,
                                             const std::optional<std::string>&,
                                             const RequestKey& requestKey) {
    onResponse(status, requestType, responseCode, data, requestKey);
}

void ChatRoomViewController::onResponse(std::int32_t status, std::int32_t requestType,
                                        const std::optional<std::string>& responseCode,
                                        const std::optional<std::string>& data,
                                        const RequestKey& requestKey) {
    auto keepAlive = self();
    const bool ok = status == 0 && responseCode == "svok" && data.has_value();

    if (auto message = requestKey.asObject<RP_ChatMessageItem_R>()) {
        onOwnMessageAnswer(message, ok, status, requestType, data);
    } else if (auto file = requestKey.asObject<RP_ChatType_File_R>()) {
        onFileAnswer(file, ok, status, data);
    } else if (auto key = requestKey.asString()) {
        if (*key == K::chatList || *key == K::prevList || *key == K::nextList || *key == K::lostList) {
            onPageAnswer(*key, ok, status, data);
        } else if (*key == K::notiChat) {
            if (!ok)
                return stopLoadingView();
            auto pushed = decodeAnswer<RP_ChatMessageItem_R>(data);
            // A type 9 push is not for the screen at all.
            if (pushed && pushed->chatType() == 9)
                return;
            onNotiChat(pushed);
        } else if (*key == K::notiUnreadCount) {
            if (ok)
                onNotiUnreadCount(data);
        } else if (*key == K::readChat) {
            auto answer = ok ? decodeAnswer<RP_ReadChat_S>(data) : nullptr;
            auto app = AppDelegate::shared();
            if (answer && answer->roomId() && app && app->dataManager)
                app->dataManager->updateReadSequence(*answer->roomId(), answer->chatSequence());
        } else if (*key == K::roomInfo) {
            if (ok)
                onRoomInfo(data);
        } else if (*key == K::tinyUserInfoList) {
            if (auto answer = ok ? decodeAnswer<RP_TinyUserInfoList_R>(data) : nullptr) {
                if (auto app = AppDelegate::shared(); app && app->dataManager)
                    app->dataManager->addTinyUserInfo(answer->users());
                chatterInfoList = answer->users();
                overScrollTableView->reloadData();
            }
        } else if (*key == K::setFavorite) {
            if (!ok) {
                showErrorDialog(status);
            } else if (auto answer = decodeAnswer<RP_SetFavorite_S>(data); answer && roomInfo) {
                roomInfo->setFavorite(answer->isAdd());
                if (chatRoomSetupLayout)
                    chatRoomSetupLayout->setFavoriteSelected(answer->isAdd());
                ui::NotificationCenter::defaultCenter().post("ChangedRoomFavorite", answer);
            }
        } else if (*key == K::exitChatRoom) {
            if (!ok) {
                showErrorDialog(status);
            } else if (auto answer = decodeAnswer<RP_ExitChatRoom_S>(data)) {
                closeSetupPanel();
                std::weak_ptr<ChatRoomViewController> weak = keepAlive;
                dismiss(true, [weak, answer] {
                    if (auto me = weak.lock())
                        me->removeRoomFromList(answer->roomId().value_or(""));
                });
            }
        } else if (*key == K::chatterInvite) {
            // The answer carries no body: "svok" alone is the success. Every refusal is told but a
            // time-out, whose outcome is unknown.
            if ((status != 0 || responseCode != "svok") && status != timeoutStatus)
                showErrorDialog(status);
        } else if (*key == K::notiChatterInvite) {
            auto invited = ok ? decodeAnswer<RP_NotiInvitedChatter_R>(data) : nullptr;
            if (invited && invited->roomId() == roomId) {
                RP_ChatRoomInfo_S info;
                info.setRoomId(roomId);
                send(K::roomInfo, EntityHandler::forClass<RP_ChatRoomInfo_S>().convertToJson(info));
            }
        }
    }
    stopLoadingView();
}

void ChatRoomViewController::onPageAnswer(std::string_view key, bool ok, std::int32_t status,
                                          const std::optional<std::string>& data) {
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    const auto oldCount = dataList->size();
    std::shared_ptr<RP_ChatMessageList_R> answer;
    if (!ok) {
        showErrorDialogWithDelegate(
            status, std::shared_ptr<CommonDialogDelegate>(self(), static_cast<CommonDialogDelegate*>(this)),
            pageErrorTag);
    } else if ((answer = decodeAnswer<RP_ChatMessageList_R>(data))) {
        if (answer->chatList()) {
            addChatList(*answer->chatList());
            updateUnreadCounts();
        }
        const auto newCount = dataList->size();
        const bool changed = newCount != oldCount;
        if (changed) {
            sortChatList();
            overScrollTableView->reloadData();
        }
        const long added = static_cast<long>(newCount) - static_cast<long>(oldCount);
        if (key == K::chatList) {
            if (newCount > 0)
                overScrollTableView->scrollToRowAtIndexPath({0, static_cast<long>(newCount) - 1},
                                                            ui::TableViewScrollPosition::bottom, false);
        } else if (key == K::lostList) {
            if (changed)
                scrollToBottom();
            // A gap wider than one answer is asked for again until it closes.
            std::int32_t highest = 0;
            if (answer->chatList())
                for (const auto& m : *answer->chatList())
                    if (m)
                        highest = std::max(highest, m->chatSequence());
            if (lostUntil_ > 0 && highest > 0 && highest < lostUntil_) {
                const std::int32_t until = lostUntil_;
                requestPage(K::lostList, highest + 1, 1, until - highest);
                return;
            }
            lostUntil_ = 0;
        } else if (key == K::prevList) {
            if (changed) {
                overScrollTableView->selectRowAtIndexPath(ui::IndexPath{0, added}, false,
                                                          ui::TableViewScrollPosition::top);
                overScrollTableView->selectRowAtIndexPath(ui::IndexPath{0, added - 1}, true,
                                                          ui::TableViewScrollPosition::top);
            } else {
                prevDataPossible = false;
            }
        } else if (key == K::nextList) {
            if (changed) {
                overScrollTableView->selectRowAtIndexPath(ui::IndexPath{0, static_cast<long>(oldCount) - 1},
                                                          false, ui::TableViewScrollPosition::bottom);
                overScrollTableView->selectRowAtIndexPath(ui::IndexPath{0, static_cast<long>(oldCount)}, true,
                                                          ui::TableViewScrollPosition::bottom);
            } else {
                scrollToBottom();
                moreDataPossible = false;
            }
        }
        if (key == K::chatList || key == K::nextList) {
            auto last = messageAt(newCount == 0 ? 0 : newCount - 1);
            if (last && last->chatSequence() == 0 && newCount >= 2)
                last = messageAt(newCount - 2);
            if (last && last->chatSequence() >= 1)
                sendReadChat(last->chatSequence());
        }
    }
    endRefreshing();
    overScrollTableView->unlockListView();
}

void ChatRoomViewController::onNotiChat(const Message& message) {
    if (!message || message->roomId() != roomId)
        return;
    message->setSortNum(1);
    message->setIsFailed(false);

    if (auto at = indexOfChatId(message->chatId())) {
        // The server's copy of a listed message (usually the pending own one) takes its place.
        const auto* listed = entryAt(*at);
        message->setUnreadCount(listed->unreadCount());
        if (ordered_ && compareChatItems(*message, *listed) != compareChatItems(*listed, *message)) {
            // It sorts elsewhere than the entry it replaces: the order holds while its neighbours allow.
            const auto* before = *at > 0 ? entryAt(*at - 1) : nullptr;
            const auto* after = entryAt(*at + 1);
            ordered_ = (!before || !compareChatItems(*message, *before)) &&
                       (!after || !compareChatItems(*after, *message));
        }
        forgetFailed(listed);
        (*dataList)[*at] = message;
        ids_[*message->chatId()] = message;
        overScrollTableView->reloadRowsAtIndexPaths({ui::IndexPath{0, static_cast<long>(*at)}},
                                                    ui::TableViewRowAnimation::none);
    } else {
        // Counts change only with read marks: only rows between a moved mark's two places change.
        recountStale();
        insertSorted(message);
        message->setUnreadCount(unreadCountFor(*message));
        overScrollTableView->reloadData();
        scrollToBottom();
    }
    if (roomInfo && roomInfo->chatterIdList()) {
        for (const auto& member : *roomInfo->chatterIdList())
            if (member && member->chatterId() == message->chatterId() &&
                member->readSequence() != message->chatSequence()) {
                staleMarks_.emplace_back(std::min(member->readSequence(), message->chatSequence()),
                                         std::max(member->readSequence(), message->chatSequence()));
                member->setReadSequence(message->chatSequence());
            }
    }
    const std::int32_t sequence = message->chatSequence();
    if (lastChatSequenceByNoti + 1 < sequence) {
        std::int32_t from = lastChatSequenceByNoti + 1;
        std::int32_t count = sequence - lastChatSequenceByNoti - 1;
        if (lastChatSequenceByNoti == 0 && sequence - 1 >= 21) {
            from = sequence - 20;
            count = 20;
        }
        lostUntil_ = sequence - 1;
        requestPage(K::lostList, from, 1, count);
    }
    sendReadChat(sequence);
    lastChatSequenceByNoti = sequence;
}

void ChatRoomViewController::onNotiUnreadCount(const std::optional<std::string>& data) {
    auto push = decodeAnswer<RP_NotiUnreadChatterCount_R>(data);
    if (!push || !roomInfo || roomInfo->roomId() != push->roomId())
        return;
    if (!roomInfo->chatterIdList())
        return;
    const auto& members = *roomInfo->chatterIdList();
    const bool known = std::any_of(members.begin(), members.end(),
                                   [&](const auto& m) { return m && m->chatterId() == push->chatterId(); });
    if (!known)
        return;
    ChatMessageRules::applyUnreadPush(*roomInfo, roomInfo->roomId().value_or(""), *push);
    updateUnreadCounts();
    staleMarks_.clear();
    overScrollTableView->reloadData();
}

void ChatRoomViewController::onRoomInfo(const std::optional<std::string>& data) {
    auto answer = decodeAnswer<RP_CreateChatRoom_R>(data);
    if (!answer)
        return;
    roomInfo = answer;
    entity::ValueList ids;
    if (roomInfo->chatterIdList())
        for (const auto& member : *roomInfo->chatterIdList())
            // Members who left, and entries without an id, are not asked about.
            if (member && member->isExited() == 0 && member->chatterId())
                ids.push_back(*member->chatterId());
    updateUnreadCounts();
    staleMarks_.clear();
    RP_TinyUserInfoList_S users;
    users.setUserIds(ids);
    send(K::tinyUserInfoList, EntityHandler::forClass<RP_TinyUserInfoList_S>().convertToJson(users));
    if (hasNoOtherChatter()) {
        hideKeyboard();
        inputBar->disableInput();
    } else {
        inputBar->enableInput();
    }
}

void ChatRoomViewController::onOwnMessageAnswer(const Message& key, bool ok, std::int32_t status,
                                                std::int32_t requestType,
                                                const std::optional<std::string>& data) {
    stopSendLoadingTimer();
    const bool wasInFlight = inFlight_ == key;
    // The very entry sent, or the server's copy that took its place.
    auto at = indexOfObject(key.get());
    if (!at)
        at = indexOfChatId(key->chatId());
    auto entry = at ? messageAt(*at) : nullptr;

    if (requestType == 0) {
        if (wasInFlight) {
            sending = false;
            inFlight_.reset();
        }
        if (entry) {
            markFailed(entry, !ok);
            if (key != entry)
                markFailed(key, !ok);
            if (ok) {
                overScrollTableView->reloadData();
                scrollToBottom();
            } else {
                showErrorDialogWithDelegate(
                    status,
                    std::shared_ptr<CommonDialogDelegate>(self(), static_cast<CommonDialogDelegate*>(this)),
                    sendErrorTag);
            }
        }
        sendNextWaiting();
    } else if (requestType == 3 && entry) {
        if (!ok) {
            if (wasInFlight) {
                sending = false;
                inFlight_.reset();
            }
            markFailed(entry, true);
            showErrorDialogWithDelegate(
                status,
                std::shared_ptr<CommonDialogDelegate>(self(), static_cast<CommonDialogDelegate*>(this)),
                sendErrorTag);
            sendNextWaiting();
            return;
        }
        auto result = decodeAnswer<RP_FileUpLoad_Result_R>(data);
        if (!result)
            return;
        auto image = entry->chatContent_TypeImage();
        if (image)
            image->setUniqueFileName(result->uniqueFileName());
        RP_SendChat_S body;
        body.setRoomId(roomId);
        body.setChatType(entry->chatType());
        body.setChatId(entry->chatId());
        body.setChatContent_TypeImage(image);
        body.setChatFont(sendFont());
        startSendLoadingTimer();
        sendWithMessageKey(key, EntityHandler::forClass<RP_SendChat_S>().convertToJson(body));
    }
}

void ChatRoomViewController::onFileAnswer(const std::shared_ptr<RP_ChatType_File_R>& file, bool ok,
                                          std::int32_t status, const std::optional<std::string>& data) {
    if (!ok) {
        showErrorDialog(status);
        return;
    }
    const std::string name = file->uniqueFileName().value_or("");
    // Only a plain name goes under the folder: a name from outside never picks the path.
    if (!isPlainFileName(name))
        return;
    const std::filesystem::path folder = std::filesystem::path(CommonFunc::getDocumentDir()) / "CHATFILE";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto path = folder / name;
    ui::FileManager::writeAtomically(path, *data);
    std::string extension = AppFunc::fileExtension(file->fileName().value_or(""));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "pdf")
        openPdfFile(path.string());
    else
        openFileInOtherApp(path.string());
}
