#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/TextFieldDelegate.h"
#include "profile/MemberProfileEditCellVCDelegate.h"
#include "ui/base/EditBaseViewController.h"

// Edits one text of a member's profile and hands it to the opener, which saves it; sends nothing.
class MemberProfileEditCellViewController : public EditBaseViewController, public ui::TextFieldDelegate {
  public:
    MemberProfileEditCellViewController();

    // Held strongly, as the opener expects the text after the editor has gone.
    std::shared_ptr<MemberProfileEditCellVCDelegate> delegate;
    std::optional<int> currentIndex;
    std::optional<std::string> currentContent;
    std::optional<std::string> currentTitle;

    void saveValue();
    void handOverValue();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
