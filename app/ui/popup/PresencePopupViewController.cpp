/*
 * Offers four presence rows, each built with its status code. A choice sends that code for the
 * signed-in user as a JSON body over TCP while the loading view shows. onResponse accepts only a
 * successful "svok" answer that parses as a JSON object; it then stores the server's status in the
 * login manager, tells the delegate and closes the sheet, and otherwise shows the error dialog.
 */
#include "ui/popup/PresencePopupViewController.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "entity/Json.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"

namespace {

struct PresenceRow {
    const char* textKey;
    const char* image;
    int code;
};

constexpr PresenceRow presenceRows[] = {
    {"PRESENCEONLINE", "presence_online.png", 1},
    {"PRESENCEOUT", "presence_out.png", 2},
    {"PRESENCEBUSY", "presence_busy.png", 4},
    {"PRESENCEMEETING", "presence_meeting.png", 6},
};

}  // namespace

PresencePopupViewController::PresencePopupViewController() {
    titleStr = localizedMessage("DIALOGTITLECHANGEPRESENCE");
    for (const auto& row : presenceRows) {
        addActionButton(AppFunc::loadBundleImage(row.image), localizedMessage(row.textKey), row.code);
    }
}

std::optional<std::string> PresencePopupViewController::requestBody(std::int32_t code) {
    RP_MyStatus_S model;
    auto manager = AppDelegate::sharedLoginManager();
    // Without a login manager the body carries no user id.
    model.setUID(manager ? manager->getUserId() : std::nullopt);
    model.setSta(code);
    return EntityHandler::forClass<RP_MyStatus_S>().convertToJson(model);
}

void PresencePopupViewController::selectAction(const ui::View& sender) {
    // The sender's tag is taken as the presence code.
    requestSetMyStatus(sender.tag());
}

void PresencePopupViewController::requestSetMyStatus(int code) {
    auto body = requestBody(code);
    startLoadingView();
    auto self = std::dynamic_pointer_cast<PresencePopupViewController>(sharedController());
    // The aliasing pointer shares the controller's ownership while pointing at its receiver base,
    // so the handler's reference owns the controller while it addresses the receiver interface.
    CommHandler::requestTcp(
        std::shared_ptr<TcpReceiverDelegate>(self, static_cast<TcpReceiverDelegate*>(this)),
        CommandTable::code(CommandKey::setMyStatus), 0, body, std::nullopt,
        RequestKey(std::string(CommandKey::setMyStatus)), false);
}

void PresencePopupViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                  const std::optional<std::string>& responseCode,
                                                  const std::optional<std::string>& data, bool,
                                                  const std::optional<std::string>&,
                                                  const RequestKey& requestKey) {
    // Request type, cache flag and cache key are dropped; only status, code, data and key are
    // used.
    onResponse(status, responseCode, data, requestKey);
}

void PresencePopupViewController::onResponse(std::int32_t status,
                                             const std::optional<std::string>& responseCode,
                                             const std::optional<std::string>& data,
                                             const RequestKey& requestKey) {
    if (requestKey.asString() == CommandKey::setMyStatus) {
        // An answer that does not read as the model is a failure like any other.
        std::shared_ptr<RP_MyStatus_S> answer;
        // Bytes that are no JSON object read as an empty model: they are refused here.
        if (status == CommHandler::statusSuccess && responseCode == "svok" && data &&
            entity::Json::parse(*data, nullptr, false).is_object()) {
            answer = EntityHandler::forClass<RP_MyStatus_S>().convert<RP_MyStatus_S>(*data);
        }
        if (answer) {
            if (auto manager = AppDelegate::sharedLoginManager()) {
                // The status stored is the one the server answered with, not the code that was
                // sent.
                manager->setStatus(answer->sta());
            }
            if (presenceDelegate) {
                presenceDelegate->onPresenceChanged();
            }
            dismissWithCancel();
        } else {
            showDialog(errorMessageKey(status), nullptr, 0);
        }
    }
    // The loading view is stopped on every response, including ones for other request keys.
    stopLoadingView();
}
