/*
 * A full-screen popup whose white box holds a text field and an OK button. loadFromNib builds the
 * views in code and wires the button. show lays the popup out, makes it the field's delegate, sets
 * the placeholder and any previous text, adds tap-outside-to-close, then shows it. confirm sends
 * the field's text to delegate2 or delegate depending on editType and removes the popup;
 * layoutSubviews centres the box.
 */
#include "ui/popup/EditPopupView.h"

#include <algorithm>

#include "core/LocalizedMessage.h"
#include "platform/foundation/Text.h"
#include "platform/render/Font.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/views/Palette.h"

namespace {

constexpr double boxHeight = 150;

}  // namespace

EditPopupView::EditPopupView() = default;

std::shared_ptr<EditPopupView> EditPopupView::loadFromNib() {
    auto popup = std::make_shared<EditPopupView>();
    popup->editView = std::make_shared<ui::View>();
    popup->editView->setBackgroundColor(ui::Color::whiteColor());
    popup->editView->layer().cornerRadius = 12;
    popup->editTextField = std::make_shared<ui::TextField>();
    popup->editTextField->setFont(ui::Font::named("Helvetica", 15));
    popup->editTextField->setBorderStyle(ui::TextBorderStyle::roundedRect);
    popup->confirmButton = std::make_shared<ui::Button>();
    popup->confirmButton->setTitle(localizedMessage("COMMON_OK"), ui::ControlState::normal);
    popup->confirmButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    popup->confirmButton->setBackgroundColor(palette::accent);
    popup->confirmButton->layer().cornerRadius = 8;
    // The button's handler holds the popup weakly, so the button inside the popup does not keep
    // the popup alive.
    std::weak_ptr<EditPopupView> weak = popup;
    popup->confirmButton->addTarget(
        popup,
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) {
                self->onClickConfirm();
            }
        },
        ui::ControlEvent::touchUpInside);
    popup->editView->addSubview(popup->editTextField);
    popup->editView->addSubview(popup->confirmButton);
    popup->addSubview(popup->editView);
    // awakeFromNib runs only once the subviews are attached, so it sees the finished hierarchy.
    popup->awakeFromNib();
    return popup;
}

void EditPopupView::show() {
    // The layout is forced without animation, so the box is already in place when the popup
    // appears rather than growing from an empty frame.
    ui::View::performWithoutAnimation([this] {
        setNeedsLayout();
        layoutIfNeeded();
    });
    auto self = std::static_pointer_cast<EditPopupView>(sharedView());
    // The aliasing pointer shares ownership of the popup itself while pointing at its
    // text-field-delegate part.
    editTextField->setDelegate(std::shared_ptr<ui::TextFieldDelegate>(self, self.get()));
    setupView();
    UIPopup::show(nullptr);
    // On a desktop the keys go straight to the field, as a person opening an editor expects.
    if (ui::Keyboard::shared().isHardwareKeyboardAttached() && superview()) {
        editTextField->becomeFirstResponder();
    }
}

void EditPopupView::setupView() {
    std::weak_ptr<EditPopupView> weak = std::static_pointer_cast<EditPopupView>(sharedView());
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->handleTap(recognizer);
        }
    });
    addGestureRecognizer(tap);
    // Any other edit type leaves the field without a placeholder.
    if (editType == editGroupName) {
        editTextField->setPlaceholder("변경할 그룹이름을 입력하세요");
    } else if (editType == editPersonalNotice) {
        editTextField->setPlaceholder("개인공지를 입력하세요");
    } else if (editType == editMemo) {
        editTextField->setPlaceholder("메모를 입력하세요");
    }
    // An empty previous string leaves whatever text the field already had.
    if (!previousString.empty()) {
        editTextField->setText(previousString);
    }
}

void EditPopupView::handleTap(ui::GestureRecognizer& recognizer) {
    // Only a tap outside the white box closes the popup, and it sends nothing.
    if (!editView->frame().contains(recognizer.locationInView(this))) {
        removeFromSuperview();
    }
}

bool EditPopupView::textFieldShouldReturn(ui::TextField& textField) {
    // A desktop's Return presses the popup's one button; a phone's keyboard only goes down.
    if (ui::Keyboard::shared().isHardwareKeyboardAttached()) {
        // With a hardware keyboard, Return acts as the OK button. Both branches return true.
        onClickConfirm();
        return true;
    }
    textField.resignFirstResponder();
    return true;
}

void EditPopupView::confirm() {
    auto self = sharedView();
    // The text is read before the field resigns.
    std::string text = editTextField->text();
    editTextField->resignFirstResponder();
    // The memo and the personal notice are sent even when empty. An unknown edit type sends
    // nothing, but the popup is still removed.
    if (editType == editMemo) {
        if (delegate2) {
            delegate2->requestSetUserMemo(text);
        }
    } else if (editType == editPersonalNotice) {
        if (delegate2) {
            delegate2->requestPersonalNoti(text);
        }
    } else if (editType == editGroupName) {
        // A rename without its group has nothing to rename: nothing is sent.
        if (!ui::Text::isBlank(text) && delegate && grp) {
            delegate->requestGroupModify(grp, text);
        }
    }
    removeFromSuperview();
}

void EditPopupView::layoutSubviews() {
    // Layout can run on a default-constructed popup before loadFromNib has built editView; then
    // there is nothing to place.
    if (!editView) {
        return;
    }
    const auto size = bounds().size;
    // Example: a 375-wide screen gives min(320, 335) = 320 and x = 27.5, while a 300-wide screen
    // gives 260 and x = 20. In the 150-high box the field sits at 28 to 68 and the button at 86 to
    // 130, leaving 20 below.
    const double width = std::min(320.0, size.width - 40);
    editView->setFrame({(size.width - width) / 2, (size.height - boxHeight) / 2, width, boxHeight});
    editTextField->setFrame({20, 28, width - 40, 40});
    confirmButton->setFrame({20, boxHeight - 64, width - 40, 44});
}
