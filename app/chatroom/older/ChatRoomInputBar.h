#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class ChatRoomViewController;
class ImotiTextView;

// The older room's bottom bar: add a picture, the message being typed, the emoticon keypad, send.
// On a hardware keyboard Return sends and Shift+Return starts a new line.
class ChatRoomInputBar : public UIRelativeLayout {
  public:
    static constexpr double barHeight = 50;
    static constexpr double emptyTextHeight = 33;

    ChatRoomInputBar();
    explicit ChatRoomInputBar(const ui::Rect& frame);

    std::weak_ptr<ChatRoomViewController> parentVC;
    std::shared_ptr<ui::Button> addImageButton;
    std::shared_ptr<ImotiTextView> inputEditText;
    std::shared_ptr<ui::Label> inputPlaceHolder;
    std::shared_ptr<ui::Button> imotiButton;
    std::shared_ptr<ui::Button> sendButton;

    // No one else is left: nothing can be typed or sent.
    virtual void disableInput();
    virtual void enableInput();

    void onAddImageClick();
    void toggleImotiPad();
    void onSendClick();

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
