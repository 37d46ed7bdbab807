/*
 * Serves the chat logs that members saved when they left rooms. chatRoomHistory filters the
 * caller's logs in the world's data by an inclusive date range and a case-insensitive room-name
 * keyword. It orders them newest first and returns one page, each row carrying the room's last
 * message time up to that leave. deleteChatRoom erases the caller's logs for the listed rooms from
 * memory and from the records store.
 */
#include "tools/devserver/ChatLogService.h"

#include <algorithm>

#include "entity/models/ChatRoomModels.h"
#include "tools/devserver/ChatService.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

// Both commands map to static handlers; the only state they share is the world that reaches them
// through each request.
void ChatLogService::registerIn(CommandTable& table) {
    table.add(kChatRoomHistory, &ChatLogService::chatRoomHistory);
    table.add(kDeleteChatRoom, &ChatLogService::deleteChatRoom);
}

CommandTable::Reply ChatLogService::chatRoomHistory(Request& request) {
    auto body = parseBody<RP_ChatLogList_S>(request.frame);
    const CompanyData& data = request.world.data();
    // The handlers dereference the sign-in's user id directly, so they rely on being reached only
    // by signed-in clients.
    const std::string& me = *request.client.signIn().userId;
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    const std::string from = body->sDate().value_or("");
    const std::string to = body->eDate().value_or("");
    const std::string filter = lowerCase(body->filter().value_or(""));

    std::vector<const ChatLog*> logs;
    for (const auto& log : data.chatLogs) {
        if (log.owner != me)
            continue;
        const std::string day = dayOf(log.createdDate);
        // Bounds are compared as text and are inclusive; an empty bound leaves that side open.
        if ((!from.empty() && day < from) || (!to.empty() && day > to))
            continue;
        if (!filter.empty() && lowerCase(log.roomName).find(filter) == std::string::npos)
            continue;
        logs.push_back(&log);
    }
    // stable_sort keeps the stored order among logs that share a createdDate.
    std::stable_sort(logs.begin(), logs.end(),
                     [](const ChatLog* a, const ChatLog* b) { return a->createdDate > b->createdDate; });

    // currentCount is the number of logs the client already lists.
    const std::size_t offset = body->currentCount() > 0 ? static_cast<std::size_t>(body->currentCount()) : 0;
    const std::size_t count = body->requestCount() > 0
                                  ? std::min(static_cast<std::size_t>(body->requestCount()), maxPage)
                                  : maxPage;
    entity::ModelList<RP_ChatLogListItem_R> page;
    for (std::size_t i = offset; i < logs.size() && page.size() < count; ++i) {
        const ChatLog& log = *logs[i];
        auto row = std::make_shared<RP_ChatLogListItem_R>();
        row->setRoomId(log.roomId);
        row->setHistoryId(log.historyId);
        row->setRoomName(formEncode(log.roomName));
        row->setCreatedDate(log.createdDate);
        row->setLastChatSequence(log.exitedSequence);
        // The last chat date is that of the newest message still kept at or below the leave
        // sequence; it stays unset when the room is gone or no such message remains.
        if (const auto room = data.rooms.find(log.roomId); room != data.rooms.end())
            for (auto it = room->second.messages.rbegin(); it != room->second.messages.rend(); ++it)
                if ((*it)->chatSequence() <= log.exitedSequence) {
                    row->setLastChatDate((*it)->chatTime());
                    break;
                }
        // chatterIds are the room's active members at the moment of the leave, as stored in the
        // log.
        row->setChatterCount(static_cast<int32_t>(log.chatterIds.size()));
        row->setDispUserIds(entity::ValueList(log.chatterIds.begin(), log.chatterIds.end()));
        page.push_back(std::move(row));
    }
    RP_ChatLogList_R answer;
    answer.setRoomType(body->roomType());
    answer.setRoomList(std::move(page));
    return Reply::ok(bodyOf(answer));
}

CommandTable::Reply ChatLogService::deleteChatRoom(Request& request) {
    auto body = parseBody<RP_DeleteChatHistory_S>(request.frame);
    const std::string& me = *request.client.signIn().userId;
    std::vector<std::string> ids;
    // Entries that are not strings are skipped without an error.
    for (const auto& value : body->roomIdList().value_or(entity::ValueList{}))
        if (value.is_string())
            ids.push_back(value.get<std::string>());
    auto& logs = request.world.data().chatLogs;
    // Every log of each listed room that the caller owns goes; logs that other members own stay.
    std::erase_if(logs, [&](const ChatLog& log) {
        return log.owner == me && std::find(ids.begin(), ids.end(), log.roomId) != ids.end();
    });
    request.world.records().removeChatLogs(me, ids);
    RP_DeleteChatHistory_S answer;
    // The answer echoes the accepted ids, including ids that matched no log.
    answer.setRoomIdList(entity::ValueList(ids.begin(), ids.end()));
    return Reply::ok(bodyOf(answer));
}

}  // namespace devserver
