#pragma once

#include <memory>

class RP_ChatMessageItem_R;

// What a message row of the older room (ChatView) tells the screen that shows it; the stored
// chat-log viewer shows the same rows.
class ChatRoomViewControllerDelegate {
  public:
    using Message = std::shared_ptr<RP_ChatMessageItem_R>;

    virtual ~ChatRoomViewControllerDelegate() = default;
    virtual void openAlbum(const Message& message) = 0;
    virtual void openFile(const Message& message) = 0;
    virtual void cancelFailedChat(const Message& message) = 0;
    virtual void retryFailedChat(const Message& message) = 0;
    virtual void showChatterProfile(const Message& message) = 0;
};
