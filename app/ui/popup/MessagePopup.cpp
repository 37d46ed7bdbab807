/*
 * Builds the message popup in code: a white rounded box holding a title, a wrapping message and
 * three buttons. updateAppearance shows either the single ok1 or the ok2 and cancel2 pair. Callers
 * configure it through showMessagePopup or setTwoButtons; updateAppearance then hides an empty
 * title and moves the message up, and layoutSubviews sizes the box around the message. A button
 * runs its closure first and then removes the popup.
 */
#include "ui/popup/MessagePopup.h"

#include <algorithm>

#include "core/LocalizedMessage.h"
#include "platform/render/Font.h"
#include "ui/views/Palette.h"

namespace {

constexpr double boxMaxWidth = 300;
constexpr double sideMargin = 30;
constexpr double textMargin = 20;
constexpr double buttonHeight = 48;
constexpr double gapAboveButtons = 28;

const ui::Color line = ui::Color::fromRGB255(226, 228, 232);

std::shared_ptr<ui::Button> makeButton(const std::string& title, const ui::Color& colour, bool bold) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(colour, ui::ControlState::normal);
    // Pressed titles show the same colour at half opacity.
    button->setTitleColor(colour.withAlpha(0.5), ui::ControlState::highlighted);
    button->titleLabel()->setFont(ui::Font::named(bold ? "Helvetica-Bold" : "Helvetica", 16));
    return button;
}

}  // namespace

MessagePopup::MessagePopup() = default;

std::shared_ptr<MessagePopup> MessagePopup::loadFromNib() {
    auto popup = std::make_shared<MessagePopup>();
    popup->box = std::make_shared<ui::View>();
    popup->box->setBackgroundColor(ui::Color::whiteColor());
    popup->box->layer().cornerRadius = 12;
    // Clipping lets the rounded corners cut off the button borders that lie along the box's edges.
    popup->box->setClipsToBounds(true);
    popup->addSubview(popup->box);

    popup->title = std::make_shared<ui::Label>();
    popup->title->setFont(ui::Font::named("Helvetica-Bold", 17));
    popup->title->setTextAlignment(ui::TextAlignment::center);
    popup->message = std::make_shared<ui::Label>();
    popup->message->setFont(ui::Font::named("Helvetica", 15));
    popup->message->setTextColor(ui::Color::fromRGB255(51, 51, 51));
    popup->message->setTextAlignment(ui::TextAlignment::center);
    popup->message->setNumberOfLines(0);
    popup->messageTop = std::make_shared<PopupConstraint>(messageTopWithoutTitle);

    popup->ok1 = makeButton(localizedMessage("COMMON_OK"), palette::accent, true);
    popup->ok2 = makeButton(localizedMessage("COMMON_OK"), palette::accent, true);
    popup->cancel2 = makeButton(localizedMessage("COMMON_CANCEL"), ui::Color::grayColor(), false);
    for (const auto& button : {popup->ok1, popup->ok2, popup->cancel2}) {
        button->setBackgroundColor(ui::Color::whiteColor());
        button->layer().borderColor = line;
        button->layer().borderWidth = 0.5;
    }
    // The button actions hold the popup weakly, so the buttons it owns do not keep it alive; both
    // OK buttons share one handler.
    std::weak_ptr<MessagePopup> weak = popup;
    auto onOk = [weak](ui::Control&, const ui::Event*) {
        if (auto self = weak.lock()) {
            self->onClickOk();
        }
    };
    popup->ok1->addTarget(popup, onOk, ui::ControlEvent::touchUpInside);
    popup->ok2->addTarget(popup, onOk, ui::ControlEvent::touchUpInside);
    popup->cancel2->addTarget(
        popup,
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) {
                self->onClickCancel();
            }
        },
        ui::ControlEvent::touchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             popup->title, popup->message, popup->ok1, popup->cancel2, popup->ok2}) {
        popup->box->addSubview(view);
    }
    popup->awakeFromNib();
    return popup;
}

void MessagePopup::showMessagePopup(const std::function<void(MessagePopup&)>& configure) {
    auto popup = loadFromNib();
    ui::View::performWithoutAnimation([&] {
        // With no configure the popup keeps its defaults: one button and the light dim.
        if (configure) {
            configure(*popup);
        }
        popup->setNeedsLayout();
        popup->layoutIfNeeded();
    });
    // Appearance is updated after configuration because it reads the title text and isOneButton
    // that configure set.
    popup->updateAppearance();
    popup->show(nullptr);
}

void MessagePopup::setTwoButtons(const std::optional<std::string>& titleText,
                                 const std::optional<std::string>& messageText,
                                 const std::optional<std::string>& okTitle, Closure okClosure,
                                 const std::optional<std::string>& cancelTitle, Closure cancelClosure,
                                 int tag) {
    isOneButton = false;
    // A missing title becomes empty text, which updateAppearance then hides.
    title->setText(titleText.value_or(""));
    message->setText(messageText.value_or(""));
    ok2->setTitle(okTitle, ui::ControlState::normal);
    onOk = std::move(okClosure);
    cancel2->setTitle(cancelTitle, ui::ControlState::normal);
    onCancel = std::move(cancelClosure);
    setTag(tag);
    setNeedsLayout();
}

void MessagePopup::updateAppearance() {
    setBackgroundColor(popupColor(isLightDim ? lightDimText : darkDimText));
    title->setHidden(title->text().empty());
    messageTop->constant = title->isHidden() ? messageTopWithoutTitle : messageTopWithTitle;
    ok1->setHidden(!isOneButton);
    ok2->setHidden(isOneButton);
    cancel2->setHidden(isOneButton);
    setNeedsLayout();
}

void MessagePopup::onClickOk() {
    auto self = sharedView();  // the closure may drop the last other reference
    if (onOk) {
        onOk();
    }
    // The popup closes even when no closure is set.
    removeFromSuperview();
}

void MessagePopup::onClickCancel() {
    auto self = sharedView();
    if (onCancel) {
        onCancel();
    }
    removeFromSuperview();
}

void MessagePopup::layoutSubviews() {
    if (!box) {
        return;
    }
    const auto size = bounds().size;
    // Example: a 375-point-wide screen gives min(300, 315) = 300 and a text width of 260; a
    // 320-point one gives min(300, 260) = 260.
    const double width = std::min(boxMaxWidth, size.width - 2 * sideMargin);
    const double textWidth = width - 2 * textMargin;
    title->setFrame({textMargin, 28, textWidth, 24});
    const double messageHeight = message->sizeThatFits({textWidth, 10000}).height;
    message->setFrame({textMargin, messageTop->constant, textWidth, messageHeight});
    // The box is as tall as the message needs: with no title and a 40-point message, 32 + 40 + 28
    // + 48 = 148.
    const double height = messageTop->constant + messageHeight + gapAboveButtons + buttonHeight;
    box->setFrame({(size.width - width) / 2, (size.height - height) / 2, width, height});
    const double buttonsTop = height - buttonHeight;
    // Buttons start one point left of the box and reach one point past it and below it, so their
    // 0.5-point borders on the outer sides fall outside the clipped box and only the inner lines
    // show.
    ok1->setFrame({-1, buttonsTop, width + 2, buttonHeight + 1});
    cancel2->setFrame({-1, buttonsTop, width / 2 + 1, buttonHeight + 1});
    ok2->setFrame({width / 2, buttonsTop, width / 2 + 1, buttonHeight + 1});
}
