/*
 * Lets the user name a new private address-book group or rename one, and sends the name to the
 * server over the TCP channel; this screen receives the answer itself. saveGroup, reached from the
 * confirm button or the return key, builds an add or modify request from the fields the opener
 * set. responseTcpData turns an accepted answer into a group row. On a later turn of the main
 * loop, finishSave closes the screen and tells the delegate. A blank name closes the screen
 * without sending anything.
 */
#include "organisation/privateaddr/PrivateAddrGrpEditViewController.h"

#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

PrivateAddrGrpEditViewController::PrivateAddrGrpEditViewController() {
    // Aliasing pointer: it shares ownership only of alive_, so the text field can never delete
    // this screen through it.
    titleEditText->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    auto* raw = this;
    confirmButton->addAction([raw](ui::Control&, const ui::Event*) { raw->confirmButtonClick(); },
                             ui::ControlEvent::touchUpInside);
}

PrivateAddrGrpEditViewController::~PrivateAddrGrpEditViewController() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

void PrivateAddrGrpEditViewController::viewWillAppear(bool animated) {
    EditBaseViewController::viewWillAppear(animated);
    // An unset isCreate counts as editing for the title.
    titleTextView->setText(localizedMessage(isCreate.value_or(false)
                                                ? "DIALOGTITLECREATEPRIVATEADDRGROUP"
                                                : "DIALOGTITLEEDITPRIVATEADDRGROUPNAME"));
    titleEditText->becomeFirstResponder();
}

void PrivateAddrGrpEditViewController::viewDidAppear(bool animated) {
    EditBaseViewController::viewDidAppear(animated);
    // Only an explicit false fills in the current name. An unset isCreate leaves the field empty.
    if (isCreate == false)
        titleEditText->setText(currentGroupName.value_or(""));
}

bool PrivateAddrGrpEditViewController::textFieldShouldReturn(ui::TextField&) {
    saveGroup();
    return true;
}

void PrivateAddrGrpEditViewController::saveGroup() {
    titleEditText->resignFirstResponder();
    // "  Team  " becomes "Team". A name of only spaces or newlines trims to empty, and the screen
    // just closes.
    const std::string name = ui::Text::trimWhitespaceAndNewlines(titleEditText->text());
    if (name.empty()) {
        dismiss(true);
        return;
    }
    std::string key;
    std::optional<std::string> body;
    // Creating sends the address-book type and the parent, with 0 when there is no parent.
    // Renaming sends the group's id and its own type, falling back to 0 and the address-book type.
    if (isCreate.value_or(false)) {
        RP_GroupAdd_S request;
        request.setGTY(addressBookType);
        request.setGNM(name);
        request.setPID(parentGroupId.value_or(0));
        key = CommandKey::groupAdd;
        body = EntityHandler::forClass<RP_GroupAdd_S>().convertToJson(request);
    } else {
        RP_GroupModify_S request;
        request.setGID(currentGroupId.value_or(0));
        request.setGTY(currentGroupType.value_or(addressBookType));
        request.setGNM(name);
        key = CommandKey::groupModify;
        body = EntityHandler::forClass<RP_GroupModify_S>().convertToJson(request);
    }
    startLoadingView();
    // The request key is the command key itself, which lets responseTcpData tell an add from a
    // rename.
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController());
    TcpChannel::current().requestTcp(receiver, CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(key), false);
}

void PrivateAddrGrpEditViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                       const std::optional<std::string>& responseCode,
                                                       const std::optional<std::string>& data, bool,
                                                       const std::optional<std::string>&,
                                                       const RequestKey& requestKey) {
    const std::string key = requestKey.asString().value_or("");
    // Answers to other requests fall through, and only the loading view is stopped.
    if (key == CommandKey::groupAdd || key == CommandKey::groupModify) {
        // An accepted answer that cannot be read is reported like a refused one: the group's id is
        // unknown, so the list could not show it.
        auto answer = status == 0 && responseCode == "svok" && data
                          ? EntityHandler::forClass<RP_GroupAddModify_R>().convert<RP_GroupAddModify_R>(data)
                          : nullptr;
        if (!answer) {
            // The message depends on the status alone.
            showDialog(errorMessageKey(status), nullptr, 0);
        } else if (!delegate.expired()) {
            auto group = std::make_shared<RP_DptGrp_R>();
            group->setGID(answer->gID());
            group->setGTY(answer->gTY());
            group->setGNM(answer->gNM());
            group->setPID(answer->pID());
            group->setSeq(answer->seq());
            std::weak_ptr<ui::ViewController> weak = sharedController();
            // Deferred to the main run loop, so stopLoadingView below runs before the screen
            // closes. The weak pointer makes this do nothing if the screen has already gone.
            ui::RunLoop::main().async([weak, key, group] {
                if (auto me = std::dynamic_pointer_cast<PrivateAddrGrpEditViewController>(weak.lock()))
                    me->finishSave(key, group);
            });
        }
    }
    stopLoadingView();
}

void PrivateAddrGrpEditViewController::finishSave(const std::string& requestKey,
                                                  const std::shared_ptr<RP_DptGrp_R>& group) {
    // The screen is dismissed before the delegate hears of the group.
    dismiss(true);
    auto listener = delegate.lock();
    if (!listener)
        return;
    // The request key decides whether the group counts as new or renamed.
    if (requestKey == CommandKey::groupAdd)
        listener->onGroupAdded(group);
    else
        listener->onGroupModified(group);
}
