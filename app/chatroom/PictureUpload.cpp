/*
 * Holds one picture upload's record and routes the upload's answer back to the room that started
 * it.
 */
#include "chatroom/PictureUpload.h"

#include "chatroom/ChatVC.h"
#include "entity/models/ChatMessageModels.h"

PictureUpload::PictureUpload(std::weak_ptr<ChatVC> room, std::string key, std::string room_id,
                             std::shared_ptr<RP_ChatType_Image_R> record)
    : requestKey(std::move(key)),
      roomId(std::move(room_id)),
      image(std::move(record)),
      room_(std::move(room)) {}

void PictureUpload::start(const std::string& fullData) {
    // shared_from_this needs the upload to be owned by a shared pointer before start is called.
    // The manager gets that pointer as its receiver, together with this upload's key.
    manager_.uploadImage(shared_from_this(), fullData, image->fileName(), FileUpLoadManager::destChat,
                         std::nullopt, image->fileId(), RequestKey(requestKey));
}

void PictureUpload::responseTcpData(std::int32_t status, std::int32_t,
                                    const std::optional<std::string>& responseCode,
                                    const std::optional<std::string>& data, bool,
                                    const std::optional<std::string>&, const RequestKey& key) {
    if (key.asString() != requestKey)
        return;  // the cache's answer after a send is not used
    // Once the room is gone the answer is dropped.
    if (auto room = room_.lock())
        room->onUploadAnswer(*this, status, responseCode, data);
}
