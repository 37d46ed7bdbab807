/*
 * Builds the room's input bar: an add-picture button, an ImotiTextView with a placeholder label
 * over it, an emoticon button and a send button. Each button forwards to the parentVC room while
 * that room can still be locked. The keyboard callbacks check a weak copy of alive_, so they do
 * nothing once the bar is destroyed. disableInput and enableInput switch the three buttons and the
 * text view together and swap the placeholder text.
 */
#include "chatroom/older/ChatRoomInputBar.h"

#include "chatroom/ImotiTextView.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/render/Color.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

// The default constructor lays the bar out from an empty frame.
ChatRoomInputBar::ChatRoomInputBar() : ChatRoomInputBar(ui::Rect{}) {}

ChatRoomInputBar::ChatRoomInputBar(const ui::Rect& frame) : UIRelativeLayout(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    addImageButton =
        ControlHelper::createButton(*this, false, false, true, false, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("icon_add_emoticon.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    addImageButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(addImageButton);

    inputEditText = std::make_shared<ImotiTextView>();
    auto textParams =
        ControlHelper::addParams(*this, false, false, false, false, matchParentSize, 35, 7.5, 50, 100, 0);
    textParams->baseView = inputEditText;
    inputEditText->setEditable(true);
    inputEditText->setFont(ui::Font::named("Helvetica", 16));
    inputEditText->imotiFont = ui::Font::named("Helvetica", 16);
    inputEditText->setTextColor(ui::Color::blackColor());
    addSubview(inputEditText);

    inputPlaceHolder = ControlHelper::createLabel(
        *this, false, false, false, false, false, ui::Color::fromRGB255(128, 128, 133),
        ui::Color::clearColor(), matchParentSize, 30, 10, 55, 105, 0, 14);
    inputPlaceHolder->setText(localizedMessage("PLACEHOLDERMESSAGEINPUT"));
    addSubview(inputPlaceHolder);

    imotiButton = ControlHelper::createButton(*this, false, false, true, true, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage("icon_emoticon_nor.png"),
                                              AppFunc::loadBundleImage("icon_emoticon_sel.png"), nullptr,
                                              nullptr, 50, 50, 0, 0, 50, 0, 14, std::nullopt);
    imotiButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(imotiButton);

    sendButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("icon_send_dis.png"), nullptr, nullptr, nullptr,
                                    50, matchParentSize, 0, 0, 0, 0, 14, std::nullopt);
    sendButton->setImageEdgeInsets({10, 10, 10, 10});
    sendButton->layer().cornerRadius = 0;
    addSubview(sendButton);

    addImageButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onAddImageClick(); },
        ui::ControlEvent::touchUpInside);
    // A long press offers the photo library instead of the camera.
    addImageButton->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>(alive_, [this](ui::GestureRecognizer& press) {
            // Acts only when the press begins, so one long press opens the picker once rather than
            // on every change.
            if (press.state() == ui::GestureRecognizerState::began)
                if (auto screen = parentVC.lock())
                    screen->openPhotoPicker();
        }));
    imotiButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { toggleImotiPad(); },
        ui::ControlEvent::touchUpInside);
    sendButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onSendClick(); }, ui::ControlEvent::touchUpInside);
    // A hardware keyboard: Return sends as the send button does, Shift+Return starts a new line.
    std::weak_ptr<int> alive = alive_;
    inputEditText->onKeyReturn = [this, alive] {
        // Return is ignored while sendButton is disabled, so a bar switched off by disableInput
        // cannot send from the keyboard either.
        if (alive.lock() && sendButton->isEnabled())
            onSendClick();
    };
    inputEditText->onKeyShiftReturn = [this, alive] {
        // Shift+Return adds a line only while the text view is editable.
        if (alive.lock() && inputEditText->isEditable())
            inputEditText->insertText("\n");
    };
    // A syllable being composed is drawn where the hint is.
    inputEditText->onCompositionChange = [this, alive] {
        if (alive.lock())
            inputPlaceHolder->setHidden(!inputEditText->imotiText().empty() || inputEditText->isComposing());
    };
}

void ChatRoomInputBar::disableInput() {
    addImageButton->setEnabled(false);
    imotiButton->setEnabled(false);
    sendButton->setEnabled(false);
    inputEditText->setEditable(false);
    // The typed text is cleared, and enableInput does not bring it back.
    inputEditText->setImotiText("");
    inputPlaceHolder->setText(localizedMessage("PLACEHOLDERMESSAGENOCHATTER"));
}

void ChatRoomInputBar::enableInput() {
    addImageButton->setEnabled(true);
    imotiButton->setEnabled(true);
    sendButton->setEnabled(true);
    inputEditText->setEditable(true);
    // Re-enabling restores the ordinary placeholder and leaves the text as it is.
    inputPlaceHolder->setText(localizedMessage("PLACEHOLDERMESSAGEINPUT"));
}

void ChatRoomInputBar::onAddImageClick() {
    // A tap opens the camera. Like the other two handlers below, it does nothing if the room is
    // already gone.
    if (auto screen = parentVC.lock())
        screen->openCamera();
}

void ChatRoomInputBar::toggleImotiPad() {
    if (auto screen = parentVC.lock())
        screen->toggleImotiPad();
}

void ChatRoomInputBar::onSendClick() {
    if (auto screen = parentVC.lock())
        screen->sendInputText();
}
