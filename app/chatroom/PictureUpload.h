#pragma once

#include <memory>
#include <string>

#include "frameworks/communication/FileUpLoadManager.h"
#include "frameworks/communication/TcpReceiverDelegate.h"

class ChatVC;
class RP_ChatType_Image_R;

// One picture on its way from the room: its own record and destination room, so uploads that run
// at the same time never share or overwrite each other's names. It takes its upload's answer and
// hands it to the room.
class PictureUpload : public TcpReceiverDelegate, public std::enable_shared_from_this<PictureUpload> {
  public:
    PictureUpload(std::weak_ptr<ChatVC> room, std::string requestKey, std::string roomId,
                  std::shared_ptr<RP_ChatType_Image_R> image);

    // Starts the upload of the full picture's PNG data to the chat files.
    void start(const std::string& fullData);

    const std::string requestKey;
    const std::string roomId;
    const std::shared_ptr<RP_ChatType_Image_R> image;

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    std::weak_ptr<ChatVC> room_;
    FileUpLoadManager manager_;
};
