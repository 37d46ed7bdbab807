/*
 * Declares the older room's top bar, whose buttons act on the screen through a weak pointer that
 * the screen sets.
 */
#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class ChatRoomViewController;

// The older room's top bar: back, the room's title, the set-up panel.
class ChatRoomTitleBar : public UIRelativeLayout {
  public:
    ChatRoomTitleBar();
    explicit ChatRoomTitleBar(const ui::Rect& frame);

    std::weak_ptr<ChatRoomViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Button> setupButton;

    void onBackClick();
    void onSetUp();

  private:
    // Token the bar's tap targets are registered with; it lives exactly as long as the bar.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
