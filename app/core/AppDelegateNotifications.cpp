// Remote and local notifications: the payload read into APNSData, routed by application state and
// push kind, re-posted, shown as the banner, or opening the screen the push names.

#include <charconv>

#include "core/APNSData.h"
#include "core/AppDelegate.h"
#include "core/CommandTable.h"
#include "core/HubScreen.h"
#include "core/LocalizedMessage.h"
#include "core/MainVC.h"
#include "core/PushNotiView.h"
#include "core/ScreenFactory.h"
#include "core/StartViewController.h"
#include "core/_Server.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/uikit/Window.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"

namespace {

// Seconds that openChatRoomByPush waits after switching to the chat list tab before it pushes the
// room onto a navigation stack.
constexpr double chatRoomPushDelay = 0.3;
// Seconds before a re-posted local notification fires; the trigger is built with repeating turned
// off.
constexpr double repostDelay = 0.01;
// The storage box's first page: the box has two pages.
constexpr int unifiedBoxMessagePage = 1;

// Null when the key is absent; otherwise whatever asObject yields for the stored value, which
// every caller here tests for null.
std::shared_ptr<ui::Dictionary> dictionaryAt(const ui::Dictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : found->second.asObject<ui::Dictionary>();
}

// The pointer points into the dictionary itself, so it is valid only while that dictionary lives
// and is not changed; it is null when the key is absent.
const ui::Value* valueAt(const ui::Dictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// Parses the whole text as a base-10 signed 64-bit number: leading spaces, a '+' sign, trailing
// characters and values out of range all give none. For example, "42" gives 42, while "42a" and ""
// give none.
std::optional<std::int64_t> decimal(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> integerOf(const ui::Value& value) {
    if (auto number = value.asInt64())
        return number;
    if (auto real = value.asDouble())
        return static_cast<std::int64_t>(*real);
    return std::nullopt;
}

}  // namespace

// Makes shown text only for the kinds RP1 to RP5 and only when there is at least one argument. It
// looks up the template for the key in the current language and replaces only the first "%@" with
// the first argument, so a template "%@ sent a note" with arguments {"A"} gives "A sent a note". A
// template without "%@" is returned unchanged, and any later "%@" stays as written.
std::optional<std::string> AppDelegate::pushMessageText(const std::optional<std::string>& key,
                                                        const std::optional<std::vector<std::string>>& args) {
    if (!key || !args || args->empty())
        return std::nullopt;
    if (*key != "RP1" && *key != "RP2" && *key != "RP3" && *key != "RP4" && *key != "RP5")
        return std::nullopt;
    auto text = localizedMessage(*key, CommonFunc::getLanguage());
    if (!text || text->empty())
        return std::nullopt;
    if (auto at = text->find("%@"); at != std::string::npos)
        text->replace(at, 2, args->front());
    return text;
}

// Walks userInfo["aps"]["alert"] for "loc-key" and "loc-args" and returns null if any of them is
// missing or has the wrong kind, or if no message text can be made. The fields for each kind
// (roomId, msgId, inviteChatterId) are read from the top level of userInfo, not from "aps".
std::shared_ptr<APNSData> AppDelegate::parseAPNS(const ui::Dictionary& userInfo) {
    auto aps = dictionaryAt(userInfo, "aps");
    if (!aps)
        return nullptr;
    auto alert = dictionaryAt(*aps, "alert");
    if (!alert)
        return nullptr;
    auto apns = std::make_shared<APNSData>();
    const ui::Value* key = valueAt(*alert, "loc-key");
    const ui::Value* args = valueAt(*alert, "loc-args");
    if (!key || !key->asString() || !args || !args->asList())
        return nullptr;
    apns->argKey = key->asString();
    std::vector<std::string> texts;
    // Entries that are not text are dropped once a text has been seen: ["x", 1, "y"] keeps {"x",
    // "y"}, while [1, "x"] rejects the whole push.
    for (const auto& arg : *args->asList()) {
        // Only the first argument is used, and it must be a text.
        if (auto text = arg.asString())
            texts.push_back(*text);
        else if (texts.empty())
            return nullptr;
    }
    apns->args = texts;
    // The badge may arrive as text or as a number: "5" and 5 both give 5, while text that is not
    // wholly decimal leaves the badge unset.
    if (const ui::Value* badge = valueAt(*aps, "badge"))
        apns->badge = badge->asString() ? decimal(*badge->asString()) : integerOf(*badge);
    if (const ui::Value* sound = valueAt(*aps, "sound"))
        apns->sound = sound->asString();
    // An empty "loc-args" list gets past the loop, but it yields no message here, so the push is
    // dropped.
    apns->message = pushMessageText(apns->argKey, apns->args);
    if (!apns->message)
        return nullptr;
    // argKey was set from the checked "loc-key" text above, so it holds a value here.
    const std::string& kind = *apns->argKey;
    // Only RP1 and RP5 carry a room id. The other kinds leave roomId empty, which the current-room
    // test in handleRemoteNotification relies on.
    if (kind == "RP1" || kind == "RP5") {
        if (const ui::Value* room = valueAt(userInfo, "roomId"))
            apns->roomId = room->asString();
    }
    // msgId is read the same way as the badge, from decimal text or from a number.
    if (kind == "RP2") {
        if (const ui::Value* msgId = valueAt(userInfo, "msgId"))
            apns->msgId = msgId->asString() ? decimal(*msgId->asString()) : integerOf(*msgId);
    }
    if (kind == "RP5") {
        if (const ui::Value* chatter = valueAt(userInfo, "inviteChatterId"))
            apns->inviteChatterId = chatter->asString();
    }
    return apns;
}

// The parsed push is stored in __apns before anything else. In the background it is taken back out
// and its screen opens at once. Otherwise RP1, RP2 and RP5 are re-posted so the system shows them,
// and the other kinds show the in-app banner unless their room is the one currently open. In these
// foreground branches __apns keeps the push, and finishUnlock later takes it out and opens its
// screen.
void AppDelegate::handleRemoteNotification(ui::Application& application, const ui::Dictionary& userInfo) {
    __apns = parseAPNS(userInfo);
    if (!__apns)
        return;
    if (application.applicationState() == ui::ApplicationState::background) {
        // The copy is taken before the reset so the push survives while __apns is cleared, and
        // finishUnlock then cannot open the same screen a second time.
        auto apns = __apns;
        __apns.reset();
        launchScreenByAPNS(apns);
        return;
    }
    const std::string kind = __apns->argKey.value_or("");
    if (kind == "RP1" || kind == "RP2" || kind == "RP5") {
        repostAsLocalNotification(__apns, userInfo);
    } else if (!(__apns->roomId && currentRoomId && *__apns->roomId == *currentRoomId)) {
        PushNotiView::show(__apns);
    }
}

// The whole original userInfo travels with the request, so tapping the re-posted notification lets
// handleNotificationResponse parse the same payload again. Every kind is posted under the
// invitation category.
void AppDelegate::repostAsLocalNotification(const std::shared_ptr<APNSData>& apns,
                                            const ui::Dictionary& userInfo) {
    ui::NotificationRequest request;
    // Each re-post its own identifier: one identifier for all would replace a waiting one.
    request.identifier = std::string(inviteRoomCategoryId) + "-" + ui::UUID().uuidString();
    request.content.body = apns->message.value_or("");
    request.content.sound = ui::NotificationSound::defaultSound();
    request.content.userInfo = userInfo;
    request.content.categoryIdentifier = inviteRoomCategoryId;
    request.trigger = ui::TimeIntervalNotificationTrigger{repostDelay, false};
    ui::UserNotificationCenter::current().addNotificationRequest(std::move(request));
}

// Any state other than active, whether inactive or background, opens the screen at once. The
// active state shows the banner and leaves the push in __apns.
void AppDelegate::handleLocalNotification(ui::Application& application,
                                          const std::optional<ui::Dictionary>& userInfo) {
    if (!userInfo)
        return;
    __apns = parseAPNS(*userInfo);
    if (!__apns)
        return;
    if (application.applicationState() != ui::ApplicationState::active) {
        auto apns = __apns;
        __apns.reset();
        launchScreenByAPNS(apns);
    } else {
        PushNotiView::show(__apns);
    }
}

// Asks for the alert even while the application is in front; sound and badge are not requested.
void AppDelegate::willPresentNotification(ui::UserNotificationCenter&, const ui::UserNotification&,
                                          std::function<void(unsigned)> completion) {
    completion(ui::NotificationOption::alert);
}

void AppDelegate::didReceiveNotificationResponse(ui::UserNotificationCenter&,
                                                 const ui::NotificationResponse& response,
                                                 std::function<void()> completion) {
    handleNotificationResponse(response, std::move(completion));
}

// There are three outcomes. Accept or refuse answers an RP5 invitation straight through
// onDialogResult, exactly as the dialog would. Cancel does nothing. Any other action, including a
// plain tap, opens the push's screen. The completion is called at the end whenever one is given.
void AppDelegate::handleNotificationResponse(const ui::NotificationResponse& response,
                                             std::function<void()> completion) {
    ui::log(response.actionIdentifier);
    const auto& action = response.actionIdentifier;
    auto apns = parseAPNS(response.notification.request.content.userInfo);
    if (action == acceptInvitationActionId || action == refuseInvitationActionId) {
        // The answer the question would give.
        if (apns && apns->argKey == "RP5" && apns->roomId && apns->inviteChatterId) {
            // Both ids must be stored before onDialogResult runs, because it builds the accept or
            // reject request from notiRoomId and notiInviteChatterId.
            notiRoomId = apns->roomId;
            notiInviteChatterId = apns->inviteChatterId;
            onDialogResult(action == acceptInvitationActionId ? 1 : 0, invitationDialogTag);
        }
    } else if (action != cancelActionId) {
        // "Cancel" is the user turning the notification away: it opens nothing.
        // A desktop has no push service: the click is how a push reaches the program behind its
        // lock, so it waits there for the unlock as a push that arrives while the program runs.
        if (apns && isLockScreenShown())
            __apns = apns;
        launchScreenByAPNS(apns);
    }
    if (completion)
        completion();
}

// RP1 opens a chat room, RP2 a note, RP3 and RP4 the unified box, and RP5 the invitation dialog;
// any other kind does nothing.
void AppDelegate::launchScreenByAPNS(const std::shared_ptr<APNSData>& apns) {
    if (!apns)
        return;
    ui::log("launchScreenByAPNS");
    // Nothing opens while another controller is the window's root. finishUnlock puts rootVC back
    // as the root and then calls in again with the push it kept.
    if (!window || !rootVC || window->rootViewController() != rootVC || !apns->argKey)
        return;
    const std::string& kind = *apns->argKey;
    if (kind == "RP1") {
        ui::log(kind);
        if (!apns->roomId)
            return;
        // With isNew the room opens from its id alone. Otherwise the room's details are requested
        // first, and responseTcpData presents them through presentChatRoom.
        if (_Server::shared().isNew)
            openChatRoomByPush(*apns->roomId);
        else
            requestRoomInfo(*apns->roomId);
    } else if (kind == "RP2") {
        if (apns->msgId)
            openNoteByPush(*apns->msgId);
    } else if (kind == "RP3" || kind == "RP4") {
        openUnifiedBox();
    } else if (kind == "RP5") {
        showInvitationDialog(apns->roomId, apns->inviteChatterId);
    }
}

// Presented chains are dismissed first so the popped root controller is the one on screen; the pop
// is not animated.
void AppDelegate::returnToRoot() {
    if (!rootVC)
        return;
    dismissPresentedChains();
    rootVC->popToRootViewController(false);
}

void AppDelegate::openChatRoomByPush(const std::string& roomId) {
    if (!rootVC)
        return;
    rootVC->popToRootViewController(false);
    auto& factory = ScreenFactory::shared();
    // A missing maker or a null room still pops the stack and switches the tab, but the delayed
    // push then does nothing.
    std::shared_ptr<ui::ViewController> room = factory.chatRoom ? factory.chatRoom(roomId) : nullptr;
    if (room) {
        room->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        room->setHidesBottomBarWhenPushed(true);
    }
    if (auto main = MainVC::current())
        main->selectTab(MainVC::chatListTab);
    // The lambda holds the room's shared pointer, so the room lives until the block runs. On a pad
    // the room goes onto the right-hand navigation, otherwise onto the chat list's.
    ui::RunLoop::main().asyncAfter(chatRoomPushDelay, [room] {
        if (!room)
            return;
        auto& factory = ScreenFactory::shared();
        const bool pad = ui::Application::shared()->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
        auto& maker = pad ? factory.padRightNavigation : factory.chatListNavigation;
        auto navigation = maker ? maker() : nullptr;
        if (!navigation)
            return;
        navigation->popToRootViewController(false);
        navigation->pushViewController(room, true);
    });
}

// The spinner started here is stopped in responseTcpData whatever the answer is.
void AppDelegate::requestRoomInfo(const std::string& roomId) {
    if (loadingView)
        loadingView->startLoading();
    RP_ChatRoomInfo_S body;
    body.setRoomId(roomId);
    sendRequest(CommandKey::roomInfo, EntityHandler::forClass<RP_ChatRoomInfo_S>().convertToJson(body));
}

// The room is presented modally from the first controller of the root stack, and only when that
// controller is a HubScreen and the olderChatRoom maker exists.
void AppDelegate::presentChatRoom(const RP_CreateChatRoom_R& model) {
    returnToRoot();
    if (!rootVC || rootVC->viewControllers().empty())
        return;
    auto hub = rootVC->viewControllers().front();
    auto& maker = ScreenFactory::shared().olderChatRoom;
    if (!dynamic_cast<HubScreen*>(hub.get()) || !maker)
        return;
    if (auto room = maker(model))
        hub->present(room, true);
}

// The note screen is opened by whoever observes "TO_NOTE_DETAIL_BY_NOTI"; the id is carried in the
// notification's userInfo as a 64-bit value.
void AppDelegate::openNoteByPush(std::int64_t msgId) {
    dismissPresentedChains();
    ui::log("msgId :: " + std::to_string(msgId));
    ui::NotificationCenter::defaultCenter().post(
        ui::Notification{"TO_NOTE_DETAIL_BY_NOTI", nullptr, {{"msgId", ui::Value(msgId)}}});
}

void AppDelegate::openUnifiedBox() {
    returnToRoot();
    auto& maker = ScreenFactory::shared().unifiedBox;
    if (rootVC && maker)
        maker(rootVC, unifiedBoxMessagePage);
}

void AppDelegate::showInvitationDialog(const std::optional<std::string>& roomId,
                                       const std::optional<std::string>& inviteChatterId) {
    // The ids are stored even when one of them is missing, which clears whatever an earlier
    // invitation left behind. The dialog appears only when both are present.
    notiRoomId = roomId;
    notiInviteChatterId = inviteChatterId;
    if (!roomId || !inviteChatterId)
        return;
    CommonDialog::showDialog(
        nullptr, std::static_pointer_cast<CommonDialogDelegate>(shared_from_this()),
        localizedMessage("TEXTCHATROOMINVITATION"), localizedMessage("TEXTCHATROOMINVITATIONACCEPTQUESTION"),
        localizedMessage("COMMON_NO"), localizedMessage("COMMON_YES"), invitationDialogTag);
}

namespace {

// Returns null for a null start, an empty stack, or a first controller that is not a HubScreen.
std::shared_ptr<HubScreen> hubAtRoot(const std::shared_ptr<StartViewController>& start) {
    if (!start || start->viewControllers().empty())
        return nullptr;
    return std::dynamic_pointer_cast<HubScreen>(start->viewControllers().front());
}

}  // namespace

// Each of these three entry points first returns to the root and then hands its selection to the
// hub; with no hub at the root, only the return happens.
void AppDelegate::createChatRoomOnHome(const Users& users) {
    returnToRoot();
    if (auto hub = hubAtRoot(rootVC))
        hub->requestCreateChatRoom({}, users, {});
}

void AppDelegate::sendMessageOnHome(const Groups& groups, const Users& users) {
    returnToRoot();
    if (auto hub = hubAtRoot(rootVC))
        hub->presentSendMessage(groups, users);
}

void AppDelegate::addBuddiesOnHome(const std::string& groupIds, const std::string& userIds) {
    returnToRoot();
    if (auto hub = hubAtRoot(rootVC))
        hub->addBuddies(groupIds, userIds);
}
