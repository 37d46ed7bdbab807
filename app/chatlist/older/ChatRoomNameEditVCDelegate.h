#pragma once

#include <memory>

class RP_ChangeRoomName_S;

// Told the server's answer to a rename: the room id and its new name.
class ChatRoomNameEditVCDelegate {
  public:
    virtual ~ChatRoomNameEditVCDelegate() = default;
    virtual void onRoomNameChanged(const std::shared_ptr<RP_ChangeRoomName_S>& room) = 0;
};
