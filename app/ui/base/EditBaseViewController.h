#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/InsetTextField.h"

// The one-value edit popup: a white box with a title strip, a field with an underline and a
// check-mark button over a dimmed screen; a tap outside the box closes it. Subclasses set the
// title, fill the field and give the button its action.
class EditBaseViewController : public BaseViewController {
  public:
    EditBaseViewController();

    std::shared_ptr<UIRelativeLayout> baseLayout;
    std::shared_ptr<ui::View> titleBackView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<InsetTextField> titleEditText;
    std::shared_ptr<ui::View> titleBottomView;
    std::shared_ptr<ui::Button> confirmButton;

    void loadView() override;
    // Closes the popup.
    void hideKeyboard() override;
    // Escape closes the popup as a tap outside it does; Return presses its one button.
    std::vector<ui::KeyCommand> keyCommands() override;
};
