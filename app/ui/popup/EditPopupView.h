#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/popup/HotlistDelegate.h"
#include "ui/popup/UIPopup.h"

class RP_DptGrp_R;

// Receives the personal notice or the memo typed in the edit popup.
class editPopupDelegate {
  public:
    virtual ~editPopupDelegate() = default;
    virtual void requestPersonalNoti(const std::string& text) = 0;
    virtual void requestSetUserMemo(const std::string& text) = 0;
};

// A one-line editor over the dimmed screen: a group's name (0), the personal notice (1) or the memo
// about a member (2). Confirming hands the text to the opener, which sends the request.
class EditPopupView : public UIPopup, public ui::TextFieldDelegate {
  public:
    static constexpr int editGroupName = 0;
    static constexpr int editPersonalNotice = 1;
    static constexpr int editMemo = 2;

    EditPopupView();

    static std::shared_ptr<EditPopupView> loadFromNib();
    virtual void show();
    using UIPopup::show;
    virtual void setupView();
    virtual void confirm();
    void onClickConfirm() { confirm(); }
    void handleTap(ui::GestureRecognizer& recognizer);
    bool textFieldShouldReturn(ui::TextField& textField) override;

    void layoutSubviews() override;

    std::shared_ptr<ui::View> editView;
    std::shared_ptr<ui::TextField> editTextField;
    std::optional<int> editType;
    std::string previousString;
    std::shared_ptr<HotlistDelegate> delegate;
    std::shared_ptr<editPopupDelegate> delegate2;
    std::shared_ptr<RP_DptGrp_R> grp;

    std::shared_ptr<ui::Button> confirmButton;
};
