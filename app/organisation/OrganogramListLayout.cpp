/*
 * Extends the organisation tree with a jump to the user's own department and with actions on the
 * checked rows. After the base query, queryData asks once for the own department's path under the
 * key myGroup. Every answer passes through both the base list handler and handleMyGroupResponse,
 * which stores that path in myGroup. The round button is shown and hidden with the group title bar
 * and on scroll; it rebuilds the breadcrumb from myGroup and enters that department. The chat,
 * message and add-buddy actions read the checked rows of whichever list is showing and hand them
 * to the hub in parentVC.
 */
#include "organisation/OrganogramListLayout.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/Json.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/LoginManager.h"
#include "messagebox/SendMessageViewController.h"
#include "organisation/CommunicationViewController.h"
#include "platform/render/Image.h"
#include "ui/layout/ControlHelper.h"

OrganogramListLayout::OrganogramListLayout(const ui::Rect& frame) : OrganogramBaseLayout(frame) {
    myTeamButton = ControlHelper::createButton(
        *this, false, false, true, true, false, std::nullopt, std::nullopt,
        AppFunc::loadBundleImage("list_icon_my_team.png"), AppFunc::loadBundleImage("list_icon_my_team.png"),
        ui::Image::filled(ui::Color::fromRGB255(42, 65, 113)),
        ui::Image::filled(ui::Color::fromRGB255(59, 89, 152)), 50, 50, 0, 0, 12, 12, 14, std::nullopt);
    myTeamButton->setImageEdgeInsets({12, 12, 12, 12});
    myTeamButton->layer().cornerRadius = 25;
    myTeamButton->layer().masksToBounds = true;
    auto* raw = this;
    myTeamButton->addAction([raw](ui::Control&, const ui::Event*) { raw->moveToMyTeam(); },
                            ui::ControlEvent::touchUpInside);
    addSubview(myTeamButton);
    // An aliasing shared_ptr: it shares alive_'s ownership while pointing at this layout as its
    // ScrollUpDownDelegate.
    scrollUpDownDelegate =
        std::shared_ptr<ScrollUpDownDelegate>(alive_, static_cast<ScrollUpDownDelegate*>(this));
}

// --- the own department

void OrganogramListLayout::queryData() {
    OrganogramBaseLayout::queryData();
    auto login = AppDelegate::sharedLoginManager();
    // Without a login manager the id is 0, and below 1 nothing is asked. Once myGroup is set, even
    // to an empty path, the request is never sent again.
    const std::int32_t own = login ? login->getGroupId() : 0;
    if (own < 1 || myGroup)
        return;
    RP_DptList_S body;
    body.setGTY(2);
    body.setGID(own);
    body.setParent(1);
    startLoadingView();
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedView());
    // The RequestKey marks the answer as myGroup so that it can be told apart from the base list's
    // answers.
    TcpChannel::current().requestTcp(receiver, CommandTable::code(CommandKey::myGroup), 0,
                                     EntityHandler::forClass<RP_DptList_S>().convertToJson(body),
                                     std::nullopt, RequestKey(std::string(CommandKey::myGroup)), false);
}

void OrganogramListLayout::responseTcpData(std::int32_t status, std::int32_t,
                                           const std::optional<std::string>& responseCode,
                                           const std::optional<std::string>& data, bool,
                                           const std::optional<std::string>&, const RequestKey& requestKey) {
    const std::string key = requestKey.asString().value_or("");
    // Every answer goes to both handlers. handleMyGroupResponse acts only on the myGroup key, but
    // it stops the loading view for any key.
    handleDptListResponse(status, responseCode, data, key);
    handleMyGroupResponse(status, responseCode, data, key);
}

void OrganogramListLayout::handleMyGroupResponse(std::int32_t status,
                                                 const std::optional<std::string>& responseCode,
                                                 const std::optional<std::string>& data,
                                                 const std::string& requestKey) {
    if (requestKey == CommandKey::myGroup && status == 0 && responseCode == "svok" && data &&
        entity::Json::accept(*data)) {
        // An answer that cannot be read counts as a failure: the path is asked for again.
        if (auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data)) {
            // The members the answer carries are kept in the app's data manager, if there is one.
            if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
                delegate->dataManager->addUserData(answer->users());
            std::vector<std::shared_ptr<ParentGroup>> path;
            auto login = AppDelegate::sharedLoginManager();
            const std::int32_t own = login ? login->getGroupId() : 0;
            // An empty or missing group list leaves the path empty, and myGroup is still set to it
            // below. So no new request follows, and moveToMyTeam does nothing.
            if (answer->grps() && !answer->grps()->empty()) {
                // The first entry is the own department, built from the login data rather than
                // from the answer.
                auto self = std::make_shared<ParentGroup>();
                self->gID = own;
                self->gNM = login ? login->getGroupName().value_or("") : "";
                self->gTY = 2;
                self->rgID = own;
                path.push_back(self);
                // Groups are taken in the answer's order until a null entry or the own department;
                // ids at or below GRAND_PARENT_GROUP_ID are skipped. Example: own id 12 and answer
                // ids 7, 9, 12, 20, with 7 and 9 above that root id, give the path 12, 7, 9; 20 is
                // never reached.
                for (const auto& group : *answer->grps()) {
                    if (!group || group->gID() == own)
                        break;
                    if (group->gID() <= GRAND_PARENT_GROUP_ID)
                        continue;
                    auto entry = std::make_shared<ParentGroup>();
                    entry->gID = group->gID();
                    entry->gNM = group->gNM();
                    entry->gTY = group->gTY();
                    entry->rgID = group->rgID();
                    path.push_back(entry);
                }
            }
            myGroup = std::move(path);
        }
    }
    // Reached for every answer, including failed ones and those with other keys.
    stopLoadingView();
}

void OrganogramListLayout::moveToMyTeam() {
    if (!myGroup || myGroup->empty())
        return;
    // The breadcrumb starts at the root, then takes copies of myGroup's entries from the last back
    // to index 1. Example: myGroup 12, 7, 9 gives root, 9, 7, and department 12 is entered. With a
    // single entry the loop does not run and the breadcrumb is just the root.
    auto root = std::make_shared<ParentGroup>();
    root->gID = GRAND_PARENT_GROUP_ID;
    root->gNM = "";
    root->gTY = 0;
    root->rgID = 0;
    arrParentGroup = {root};
    for (std::size_t i = myGroup->size() - 1; i >= 1; --i)
        arrParentGroup.push_back(std::make_shared<ParentGroup>(*(*myGroup)[i]));
    enter(*myGroup->front());
    // The list is marked changed and queried again. queryData skips the myGroup request because
    // myGroup is already set.
    isChanged = true;
    queryData();
}

// --- the actions on the checked rows

entity::ModelList<RP_DptGrp_R> OrganogramListLayout::checkedGroups() const {
    // Reads the search result in search mode and the full list otherwise; rows that are not
    // departments, or are unchecked, are skipped.
    entity::ModelList<RP_DptGrp_R> groups;
    if (const auto& rows = actionRows())
        for (const auto& entry : *rows)
            if (auto group = asGroup(entry); group && group->isCheck())
                groups.push_back(group);
    return groups;
}

entity::ModelList<RP_DptUser_R> OrganogramListLayout::checkedUsers() const {
    entity::ModelList<RP_DptUser_R> users;
    if (const auto& rows = actionRows())
        for (const auto& entry : *rows)
            if (auto user = asUser(entry); user && user->isCheck())
                users.push_back(user);
    return users;
}

std::pair<std::string, std::string> OrganogramListLayout::checkedIds() const {
    std::string groupIds;
    std::string userIds;
    for (const auto& group : checkedGroups())
        groupIds += std::to_string(group->gID()) + ",";
    for (const auto& user : checkedUsers())
        if (auto id = user->getUserId())  // a member without any id cannot be added
            userIds += *id + ",";
    // The trailing commas are dropped. Example: departments 3 and 8 and members a and b give "3,8"
    // and "a,b"; with nothing checked, both strings are empty.
    if (!groupIds.empty())
        groupIds.pop_back();
    if (!userIds.empty())
        userIds.pop_back();
    return {groupIds, userIds};
}

void OrganogramListLayout::addCheckedToBuddies() {
    // With no list nothing happens. If the parent is not a CommunicationViewController, the ids
    // are built but not handed on.
    if (!actionRows())
        return;
    auto [groupIds, userIds] = checkedIds();
    if (auto hub = std::dynamic_pointer_cast<CommunicationViewController>(parentVC.lock()))
        hub->addBuddies(groupIds, userIds);
}

void OrganogramListLayout::chatWithChecked() {
    if (!actionRows())
        return;
    // The hub gets the checked rows themselves, not their ids, and no further option.
    if (auto hub = std::dynamic_pointer_cast<CommunicationViewController>(parentVC.lock()))
        hub->requestCreateChatRoom(CommunicationViewController::GroupList(checkedGroups()),
                                   CommunicationViewController::UserList(checkedUsers()), std::nullopt);
}

void OrganogramListLayout::messageToChecked() {
    if (!actionRows())
        return;
    // Unlike the other two actions, this one lets any parent controller present the composer.
    auto hub = parentVC.lock();
    if (!hub)
        return;
    auto composer = std::make_shared<SendMessageViewController>();
    composer->__users = checkedUsers();
    composer->__groups = checkedGroups();
    hub->present(composer, true);
}

// --- the bar and the button

void OrganogramListLayout::reportCheckedCounts(const CheckedCounts& counts) {
    // The counts reach the parent only if it is a CheckedCountsReceiver.
    if (auto hub = std::dynamic_pointer_cast<CheckedCountsReceiver>(parentVC.lock()))
        hub->updateOrganogramTitleBar(counts.groups(), counts.users());
}

void OrganogramListLayout::showGroupTitleBar() {
    OrganogramBaseLayout::showGroupTitleBar();
    // The round button follows the group title bar's visibility.
    myTeamButton->setHidden(false);
}

void OrganogramListLayout::hideGroupTitleBar() {
    OrganogramBaseLayout::hideGroupTitleBar();
    myTeamButton->setHidden(true);
}

void OrganogramListLayout::onScrollUpDown(int direction) {
    // Direction 1 hides the button; any other value shows it again.
    myTeamButton->setHidden(direction == 1);
}
