#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/popup/UIPopup.h"

// The confirmation popup of the newer screens: a title, a message and one or two buttons whose
// closures run before it closes.
class MessagePopup : public UIPopup {
  public:
    using Closure = std::function<void()>;

    // Message top inside the box without and with a title line.
    static constexpr double messageTopWithoutTitle = 32;
    static constexpr double messageTopWithTitle = 77;
    static constexpr const char* lightDimText = "#00000033";
    static constexpr const char* darkDimText = "#00000066";

    MessagePopup();

    // The popup of the interface file "MessagePopup", its outlets connected.
    static std::shared_ptr<MessagePopup> loadFromNib();
    // Loads, configures (without animation), lays out and shows a popup on the topmost screen.
    static void showMessagePopup(const std::function<void(MessagePopup&)>& configure);

    void setTwoButtons(const std::optional<std::string>& titleText,
                       const std::optional<std::string>& messageText,
                       const std::optional<std::string>& okTitle, Closure okClosure,
                       const std::optional<std::string>& cancelTitle, Closure cancelClosure, int tag);
    virtual void updateAppearance();
    void onClickOk();
    void onClickCancel();

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> message;
    std::shared_ptr<PopupConstraint> messageTop;
    std::shared_ptr<ui::Button> ok1;
    std::shared_ptr<ui::Button> ok2;
    std::shared_ptr<ui::Button> cancel2;
    bool isOneButton = true;
    bool isLightDim = true;
    Closure onOk;
    Closure onCancel;

    // The box of the interface file that holds the outlets.
    std::shared_ptr<ui::View> box;
};
