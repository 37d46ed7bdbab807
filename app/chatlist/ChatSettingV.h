#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

class ChatVC;
class RP_CreateChatRoom_R;

// The room settings panel of the chat room (least form: the member list and the slide-in).
class ChatSettingV : public ui::View {
  public:
    // A new panel, kept as the latest one.
    static std::shared_ptr<ChatSettingV> loadFromNib();
    // The panel made last; none before the first.
    static std::shared_ptr<ChatSettingV> latest();

    std::weak_ptr<ChatVC> parent;
    std::shared_ptr<RP_CreateChatRoom_R> data;
    // Member ids shown, from data.
    std::vector<std::string> members;

    void updateMembers();
    void show();
    bool isShown() const { return shown_; }

  private:
    bool shown_ = false;
};
