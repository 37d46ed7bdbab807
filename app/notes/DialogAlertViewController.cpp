/*
 * Builds and runs the delete confirmation sheet, a dimmed backdrop with a rounded white box
 * holding a question label and two buttons. The cancel button and the Escape key only dismiss the
 * sheet. The delete button sends one deleteMessage request built from msgId and msgType and shows
 * a loading indicator while it waits. The answer comes back through handleResponse. On failure it
 * shows an error and leaves the sheet up; on success it posts RELOAD_MAIN so the list pages and
 * the right menu can react, and on pad it then dismisses the sheet.
 */
#include "notes/DialogAlertViewController.h"

#include "core/AppFunc.h"
#include "entity/EntityHandler.h"
#include "entity/models/NoteMessageModels.h"
#include "notes/NoteListSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/popup/LoadingView.h"

void DialogAlertViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0.4));
    testV = std::make_shared<ui::View>();
    testV->setBackgroundColor(ui::Color::whiteColor());
    testV->layer().cornerRadius = 12;
    view()->addSubview(testV);
    messageL = std::make_shared<ui::Label>();
    messageL->setText("쪽지를 삭제하시겠습니까?");
    messageL->setFont(ui::Font::systemFont(16));
    messageL->setTextAlignment(ui::TextAlignment::center);
    testV->addSubview(messageL);
    std::weak_ptr<DialogAlertViewController> weak =
        std::static_pointer_cast<DialogAlertViewController>(shared_from_this());
    // Each button's action holds only a weak reference to the sheet, so a tap after the sheet is
    // gone does nothing. The member-function pointer chooses which of the two methods the tap
    // runs.
    auto button = [&](const std::string& title, const char* color,
                      void (DialogAlertViewController::*action)()) {
        auto b = std::make_shared<ui::Button>(ui::ButtonType::system);
        b->setTitle(title, ui::ControlState::normal);
        b->setTitleColor(*ui::Color::fromHex(color), ui::ControlState::normal);
        b->addAction(
            [weak, action](ui::Control&, const ui::Event*) {
                if (auto s = weak.lock())
                    ((*s).*action)();
            },
            ui::ControlEvent::touchUpInside);
        testV->addSubview(b);
        return b;
    };
    cancelBtn = button("취소", "8B8B8B", &DialogAlertViewController::closeAlert);
    deleteBtn = button("삭제", "E0393E", &DialogAlertViewController::deleteMessage);
}

// The box is at most 320 points wide, keeps at least 20 points on each side and sits 20 points
// above the bottom. On a 375-wide view it is 320 wide at x 27.5; on a 300-wide view it is 260 wide
// at x 20.
void DialogAlertViewController::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    const double width = std::min(320.0, b.width() - 40);
    testV->setFrame({(b.width() - width) / 2, b.height() - 160 - 0.0, width, 140});
    messageL->setFrame({0, 20, width, 40});
    cancelBtn->setFrame({0, 80, width / 2, 50});
    deleteBtn->setFrame({width / 2, 80, width / 2, 50});
}

std::vector<ui::KeyCommand> DialogAlertViewController::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& alert) { static_cast<DialogAlertViewController&>(alert).closeAlert(); }}};
}

void DialogAlertViewController::closeAlert() {
    dismiss(false);
}

// Today's date fills both the start and end fields only when AppFunc returns non-empty text;
// otherwise those fields stay unset in the request.
void DialogAlertViewController::deleteMessage() {
    RP_DeleteMessage_S body;
    body.setMsgType(msgType);
    body.setDelType(1);
    if (const auto today = AppFunc::todayDateString(); !today.empty()) {
        body.setSDate(today);
        body.setEDate(today);
    }
    body.setMsgID(msgId);
    body.setMsgCls(1);
    showLoading();
    std::weak_ptr<DialogAlertViewController> weak =
        std::static_pointer_cast<DialogAlertViewController>(shared_from_this());
    NoteListSupport::send(
        std::make_shared<NoteAnswer>([weak](std::int32_t status, const std::optional<std::string>& code,
                                            const std::optional<std::string>& data, const std::string& key) {
            // If the sheet has already gone, the loading indicator shown above is still taken down
            // here.
            if (auto s = weak.lock())
                s->handleResponse(status, code, data, key);
            else
                hideLoading();
        }),
        "deleteMessage", EntityHandler::forClass<RP_DeleteMessage_S>().convertToJson(body).value_or("{}"));
}

void DialogAlertViewController::handleResponse(std::int32_t status,
                                               const std::optional<std::string>& responseCode,
                                               const std::optional<std::string>& data,
                                               const std::string& key) {
    hideLoading();
    // Answers under any other key leave the sheet as it is, with only the loader hidden.
    if (key != "deleteMessage")
        return;
    if (!NoteListSupport::isAccepted(status, responseCode) || !data) {
        // The sheet stays, so the user may try again or cancel; a silent failure would look done.
        NoteListSupport::showError(
            std::static_pointer_cast<ui::ViewController>(shared_from_this()),
            std::static_pointer_cast<CommonDialogDelegate>(
                std::static_pointer_cast<DialogAlertViewController>(shared_from_this())),
            status);
        return;
    }
    // Holds a strong reference through the post, because an observer may dismiss the presenter,
    // and this sheet with it, before the method returns.
    auto keep = shared_from_this();
    ui::NotificationCenter::defaultCenter().post("RELOAD_MAIN");
    // On other devices the right menu's RELOAD_MAIN observer dismisses its own presenter, which
    // removes this sheet along with it.
    if (NoteListSupport::isPad())
        dismiss(false);
}
