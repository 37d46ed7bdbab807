/*
 * Declares the confirmation sheet that the note detail's right menu presents. The presenter sets
 * msgId and msgType before showing it, and deleteMessage sends them in one request whose answer
 * lands in handleResponse.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/CommonDialog.h"

// The side menu's confirm sheet: deletes the note into the deleted notes.
class DialogAlertViewController : public BaseVC, public CommonDialogDelegate {
  public:
    // deleteMessage copies these two values into the request as they stand when delete is tapped.
    std::string msgId;
    std::int32_t msgType = 0;

    std::shared_ptr<ui::View> testV;
    std::shared_ptr<ui::Label> messageL;
    std::shared_ptr<ui::Button> cancelBtn;
    std::shared_ptr<ui::Button> deleteBtn;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    virtual void deleteMessage();
    void closeAlert();
    // Escape answers as 취소 does.
    std::vector<ui::KeyCommand> keyCommands() override;
    void handleResponse(std::int32_t status, const std::optional<std::string>& responseCode,
                        const std::optional<std::string>& data, const std::string& key);
    void onDialogResult(int buttonIndex, int tag) override {}
};
