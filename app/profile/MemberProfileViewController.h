#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"

// Another member's profile, opened by its group and user. (The least its openers need until the
// profile screens land: the member's id and a way back.)
class MemberProfileViewController : public BaseViewController {
  public:
    std::optional<std::int32_t> gID;
    std::optional<std::string> gNM;
    std::optional<std::int32_t> gTY;
    std::optional<std::string> uID;
    std::optional<std::int32_t> uTY;

    std::shared_ptr<ui::Label> nameTextView;
    std::shared_ptr<ui::Button> backButton;

    void viewDidLoad() override;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
