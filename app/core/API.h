#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/foundation/Value.h"

class Model;
class RP_ChatType_File_R;

// One request of the newer screens: make one, call one operation with a completion, let it go.
// The communication framework holds it until the answer; the completion gets the decoded answer,
// or none after a failure (which has been shown to the user). A refused call sends nothing and
// never calls the completion.
class API : public TcpReceiverDelegate, public std::enable_shared_from_this<API> {
  public:
    using Completion = std::function<void(const std::shared_ptr<Model>&)>;

    bool withAnimation = true;
    Completion completion;
    std::shared_ptr<RP_ChatType_File_R> file;

    void tinyUserInfoList(const std::vector<std::string>& userIds, Completion completion);
    void searchList(const std::string& keyword, Completion completion);
    void roomInfo(const std::string& roomId, std::int32_t historyId, Completion completion);
    void createRoomWithConfirm(const std::vector<std::string>& userIds, Completion completion);
    void createRoom(const std::vector<std::string>& userIds, const std::vector<std::int64_t>& groupIds,
                    Completion completion);
    void exitChatRoom(const std::string& roomId, std::int32_t isSave, Completion completion);
    // The completion gets the request that the server accepted, or none.
    void changeRoomName(const std::string& roomId, const std::string& roomName, Completion completion);
    // Asks for the opposite of the room's present `favorite` (or `noti`).
    void setFavorite(const std::string& roomId, std::int32_t favorite, Completion completion);
    void setNoti(const std::string& roomId, std::int32_t noti, Completion completion);
    // The completion gets the request that the server accepted, or none.
    void chatterInvite(const std::string& roomId, const std::vector<std::string>& userIds,
                       Completion completion);
    // Answered from ChatData at once when it holds the whole range.
    void chatList(const std::string& roomId, std::int64_t direction, std::int64_t chatSequence,
                  std::int64_t count, Completion completion);
    void chatListWithHistory(const std::string& roomId, std::int32_t historyId, std::int64_t direction,
                             std::int64_t chatSequence, std::int64_t count, Completion completion);
    void readChat(const std::string& roomId, std::int32_t chatSequence, Completion completion);
    // Types 1 and 6 send the content's text; 5 needs an RP_ChatType_Image_R object; any other type
    // completes at once with none. The completion gets the request that the server accepted, or none.
    void sendChat(const std::string& roomId, std::int32_t chatType, const ui::Value& content,
                  Completion completion = {});
    void memoList(std::int64_t currentCount, std::int64_t shownCount, Completion completion);
    void memoDetail(const std::string& memoId, Completion completion);

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    void onResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                    const std::optional<std::string>& data, const RequestKey& requestKey);

  private:
    template <class T>
    void send(const T& model, std::string_view key, Completion completion);
    void sendRequest(std::uint32_t commandCode, const std::optional<std::string>& data,
                     const std::string& requestKey, Completion completion);
    void chatHistory(const std::string& roomId, std::int32_t historyId, std::int64_t direction,
                     std::int64_t chatSequence, std::int64_t count, Completion completion);

    // What was sent, for the operations whose answer is only "accepted".
    std::shared_ptr<Model> sent_;
};
