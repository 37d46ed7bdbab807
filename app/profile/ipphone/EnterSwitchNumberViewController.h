#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "profile/ipphone/EnterSwitchNumberVCDelegate.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/InsetTextField.h"

// The popup in which a new call-forwarding number is typed, with the two numbers used before. It
// sends nothing: confirming closes it and hands the text to the delegate. On a desktop its field
// takes the keys as it opens, and Escape is a composer's: a number typed is kept.
class EnterSwitchNumberViewController : public BaseViewController,
                                        public ui::TextFieldDelegate,
                                        public ui::Composer {
  public:
    static constexpr double boxHeight = 240;

    EnterSwitchNumberViewController();

    // Held strongly, as the presenter holds no reference to the popup.
    std::shared_ptr<EnterSwitchNumberVCDelegate> delegate;
    std::shared_ptr<UIRelativeLayout> baseLayout;
    std::shared_ptr<ui::View> titleBackView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<InsetTextField> numEditText;
    std::shared_ptr<ui::View> numBottomView;
    std::shared_ptr<ui::Label> prevNumTextView;
    std::shared_ptr<ui::Label> prevPrevNumTextView;
    std::shared_ptr<ui::Button> confirmButton;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // A tap outside the box, or the application leaving for the background: closes without
    // confirming.
    void hideKeyboard() override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void confirmButtonClick();
    // The field holds another number than the one it opened with.
    bool holdsTypedText() const override;
    // As a tap outside the box.
    void close() override;
    std::vector<ui::KeyCommand> keyCommands() override;

  private:
    void confirm();
    bool closing_ = false;
    std::string openedWith_;
};
