#pragma once

#include <string>

// Told by the room editor of a room's new name once its rename has been answered.
class RoomEditDelegate {
  public:
    virtual ~RoomEditDelegate() = default;
    virtual void changedRoomName(const std::string& roomId, const std::string& roomName) = 0;
};
