/*
 * Shows one folder of the private address book at a time, as rows of groups followed by contacts,
 * and lets the user add, rename and delete groups. Every request goes through send, which starts
 * the loading view. Each answer comes back to responseTcpData, is routed by its request key, and
 * ends in stopLoadingView. The folder is fetched only while isChanged is set, and a fetch that
 * fails or opens an empty subfolder returns to the position last shown. Editor callbacks and a
 * notification patch single rows in place instead of fetching again.
 */
#include "organisation/privateaddr/PrivateAddrListLayout.h"

#include <charconv>
#include <set>
#include <string_view>
#include <vector>

#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/privateaddr/PrivateAddrGrpEditViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"

namespace {

constexpr const char* kInfoUpdated = "PrivateAddrInfoUpdated";

}  // namespace

PrivateAddrListLayout::PrivateAddrListLayout(const ui::Rect& frame) : BuddyListBaseLayout(frame) {
    // Set so that the first queryData really fetches.
    isChanged = true;
    moreDataPossible = false;
    currentGroupId = GRAND_PARENT_GROUP_ID;
    // The top folder becomes the first position to fall back to.
    rememberShownPosition();
    addGroupButton = ControlHelper::createButton(
        *this, false, false, true, true, false, std::nullopt, std::nullopt,
        AppFunc::loadBundleImage("icon_add_buddy.png"), AppFunc::loadBundleImage("icon_add_buddy.png"),
        ui::Image::filled(ui::Color::fromRGB255(42, 65, 113)),
        ui::Image::filled(ui::Color::fromRGB255(59, 89, 152)), 50, 50, 0, 0, 12, 12, 14, std::nullopt);
    addGroupButton->setImageEdgeInsets({12, 12, 12, 12});
    // Half of the 50-point side, which makes the button a circle.
    addGroupButton->layer().cornerRadius = 25;
    addGroupButton->layer().masksToBounds = true;
    auto* raw = this;
    addGroupButton->addAction([raw](ui::Control&, const ui::Event*) { raw->openCreateGroup(); },
                              ui::ControlEvent::touchUpInside);
    addSubview(addGroupButton);
    // Aliasing pointer: it shares ownership only of alive_, never of the list.
    scrollUpDownDelegate =
        std::shared_ptr<ScrollUpDownDelegate>(alive_, static_cast<ScrollUpDownDelegate*>(this));
    // The handler captures a plain pointer, so the observer has to be removed before the list
    // dies, as the destructor does.
    ui::NotificationCenter::defaultCenter().addObserver(
        this, kInfoUpdated,
        [raw](const ui::Notification& notification) { raw->onPrivateAddrUpdated(notification); });
    isShowPresence = false;
}

PrivateAddrListLayout::~PrivateAddrListLayout() {
    ui::NotificationCenter::defaultCenter().removeObserver(this, kInfoUpdated);
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

// --- requests

void PrivateAddrListLayout::send(const std::string& key, const std::optional<std::string>& body) {
    startLoadingView();
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedView());
    TcpChannel::current().requestTcp(receiver, CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(key), false);
}

void PrivateAddrListLayout::queryData() {
    // An unset flag counts as unchanged. Clearing it before sending stops repeated calls from
    // stacking requests, and a failed fetch sets it again.
    if (!isChanged.value_or(false))
        return;
    isChanged = false;
    RP_DptList_S body;
    body.setGTY(addressBookType);
    body.setGID(currentGroupId);
    send(std::string(CommandKey::dptList), EntityHandler::forClass<RP_DptList_S>().convertToJson(body));
}

void PrivateAddrListLayout::reset() {
    // The base reset runs first; the folder is fetched again only if isChanged is set.
    TableViewBaseLayout::reset();
    queryData();
}

void PrivateAddrListLayout::onDialogResult(int buttonIndex, int) {
    // Only button index 1 deletes; every other answer leaves the checks as they are.
    if (buttonIndex == 1)
        deleteChecked();
}

void PrivateAddrListLayout::deleteChecked() {
    // Ids are joined with a trailing comma that is popped afterwards: groups 4 and 9 give "4,9".
    std::string groupIds;
    std::string userIds;
    if (dataList) {
        for (const auto& entry : *dataList) {
            if (auto group = asGroup(entry); group && group->isCheck())
                groupIds += std::to_string(group->gID()) + ",";
            else if (auto user = asUser(entry); user && user->isCheck() && user->uID())
                userIds += *user->uID() + ",";  // an entry without an id cannot be named
        }
    }
    // Groups and contacts go in separate requests, each sent only if something of that kind is
    // checked, so both can be pending at once.
    if (!groupIds.empty()) {
        groupIds.pop_back();
        RP_GroupDelete_S body;
        body.setGTY(addressBookType);
        body.setGID(groupIds);
        send(std::string(CommandKey::groupDelete),
             EntityHandler::forClass<RP_GroupDelete_S>().convertToJson(body));
    }
    if (!userIds.empty()) {
        userIds.pop_back();
        RP_UserDelete_S body;
        body.setGTY(addressBookType);
        body.setUID(userIds);
        send(std::string(CommandKey::userDelete),
             EntityHandler::forClass<RP_UserDelete_S>().convertToJson(body));
    }
}

void PrivateAddrListLayout::openCreateGroup() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // When currentRgID is 1 or more, no editor opens and a warning toast is shown.
    if (currentRgID >= 1) {
        showToast(localizedMessage("TOASTWARNINGCREATEBUDDYLISTGROUP"));
        return;
    }
    auto editor = std::make_shared<PrivateAddrGrpEditViewController>();
    editor->isCreate = true;
    editor->parentGroupId = currentGroupId;
    // The editor reports the saved group back to this list through onGroupAdded.
    editor->delegate = std::dynamic_pointer_cast<PrivateAddrGrpEditVCDelegate>(sharedView());
    parent->present(editor, true);
}

// --- answers

void PrivateAddrListLayout::responseTcpData(std::int32_t status, std::int32_t,
                                            const std::optional<std::string>& responseCode,
                                            const std::optional<std::string>& data, bool,
                                            const std::optional<std::string>&, const RequestKey& requestKey) {
    handlePrivateAddrResponse(status, responseCode, data, requestKey.asString().value_or(""));
}

void PrivateAddrListLayout::handlePrivateAddrResponse(std::int32_t status,
                                                      const std::optional<std::string>& responseCode,
                                                      const std::optional<std::string>& data,
                                                      const std::string& requestKey) {
    // Only the folder fetch and the two deletions are handled here. Any other key just stops the
    // loading view.
    const bool isList = requestKey == CommandKey::dptList;
    if (isList || requestKey == CommandKey::groupDelete || requestKey == CommandKey::userDelete) {
        // A successful answer needs both an accepted status and a body.
        if (!answeredOk(status, responseCode) || !data) {
            showErrorDialog(status);
            if (isList) {
                // The old rows stay: so does the place they belong to, and the next query asks again.
                restoreShownPosition();
                isChanged = true;
            }
        } else if (isList) {
            onDptList(data);
        } else if (requestKey == CommandKey::groupDelete) {
            onGroupsDeleted(data);
        } else {
            onUsersDeleted(data);
        }
        // The pull-to-refresh spinner stops after every folder answer, whether it succeeded or
        // failed.
        if (isList && refreshControl)
            refreshControl->endRefreshing();
    }
    stopLoadingView();
}

void PrivateAddrListLayout::onDptList(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_DptList_R>().convert<RP_DptList_R>(data);
    if (!answer)
        answer = std::make_shared<RP_DptList_R>();  // an unreadable answer counts as empty
    if (auto delegate = AppDelegate::shared(); delegate && delegate->dataManager)
        delegate->dataManager->addUserData(answer->users());
    const bool noGroups = !answer->grps() || answer->grps()->empty();
    const bool noUsers = !answer->users() || answer->users()->empty();
    // An empty top folder still shows as an empty list. Only a subfolder, with parents on the
    // stack, is refused.
    if (noGroups && noUsers && !arrParentGroup.empty()) {
        // The folder just opened is empty: back to the one still on screen.
        showToast(localizedMessage("TOASTWARNINGUSERLIST"));
        restoreShownPosition();
        return;
    }
    // Groups come first, then contacts, each in the server's order.
    auto rows = std::make_shared<ListRows>();
    if (answer->grps())
        for (const auto& group : *answer->grps())
            rows->emplace_back(group);
    if (answer->users())
        for (const auto& user : *answer->users()) {
            // Each contact's department is taken from its group name.
            user->setDept(user->gNM());
            rows->emplace_back(user);
        }
    dataList = rows;
    // The folder now shown becomes the new place to fall back to.
    rememberShownPosition();
    updateGroupTitleBar(localizedMessage("CHAT_TITLE_SECTION4"));
    // A new folder always starts scrolled to the top.
    overScrollTableView->setContentOffset({0, 0});
    overScrollTableView->reloadData();
    updateCheckedCount();
}

// Collects the picked rows' indexes in order for the table and rebuilds the data without them. For
// rows [G1, U1, G2] with both groups picked, rows 0 and 2 are deleted and [U1] is kept. If nothing
// is picked, the table is left alone.
void PrivateAddrListLayout::removeRows(const std::function<bool(const std::any&)>& picks) {
    if (!dataList)
        return;
    std::vector<ui::IndexPath> removed;
    ListRows kept;
    kept.reserve(dataList->size());
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        if (picks((*dataList)[i]))
            removed.push_back(ui::IndexPath::forRow(static_cast<long>(i), 0));
        else
            kept.push_back((*dataList)[i]);
    }
    if (removed.empty())
        return;
    *dataList = std::move(kept);
    overScrollTableView->deleteRowsAtIndexPaths(removed, ui::TableViewRowAnimation::none);
}

void PrivateAddrListLayout::onGroupsDeleted(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_GroupDelete_R>().convert<RP_GroupDelete_R>(data);
    std::set<std::int32_t> gone;
    if (answer && answer->gID())
        for (auto part : ui::Text::split(*answer->gID(), ",")) {
            std::int32_t id = 0;
            const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), id);
            if (!part.empty() && error == std::errc() && end == part.data() + part.size())
                gone.insert(id);
        }
    removeRows([&](const std::any& entry) {
        auto group = asGroup(entry);
        return group && gone.count(group->gID()) > 0;
    });
    updateCheckedCount();
}

void PrivateAddrListLayout::onUsersDeleted(const std::optional<std::string>& data) {
    auto answer = EntityHandler::forClass<RP_UserDelete_R>().convert<RP_UserDelete_R>(data);
    std::set<std::string, std::less<>> gone;
    if (answer && answer->uID())
        for (auto part : ui::Text::split(*answer->uID(), ",")) {
            // For "7:u42" the contact whose uID is "u42" is removed; any fields after the second
            // are ignored.
            const auto fields = ui::Text::split(part, ":");
            // A part without its second field ("group:entry") names nobody.
            if (fields.size() >= 2)
                gone.emplace(fields[1]);
        }
    removeRows([&](const std::any& entry) {
        auto user = asUser(entry);
        return user && user->uID() && gone.count(*user->uID()) > 0;
    });
    updateCheckedCount();
}

// --- the editors' answers

void PrivateAddrListLayout::onGroupAdded(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    // Adding a group clears every check first.
    clearAllChecks();
    if (!dataList)
        dataList = std::make_shared<ListRows>();
    dataList->emplace_back(group);
    // The new group goes last, so its row index is the new row count minus 1.
    overScrollTableView->insertRowsAtIndexPaths({ui::IndexPath::forRow(rowCount(dataList) - 1, 0)},
                                                ui::TableViewRowAnimation::none);
    updateCheckedCount();
}

void PrivateAddrListLayout::onGroupModified(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    clearAllChecks();
    if (!dataList)
        return;
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        auto row = asGroup((*dataList)[i]);
        // Rows are matched by group id, and only the first match is updated.
        if (!row || row->gID() != group->gID())
            continue;
        row->setGTY(group->gTY());
        row->setGNM(group->gNM());
        row->setPID(group->pID());
        row->setSeq(group->seq());
        reloadRows({ui::IndexPath::forRow(static_cast<long>(i), 0)});
        updateCheckedCount();
        return;
    }
}

void PrivateAddrListLayout::onContactAdded(const std::shared_ptr<RP_UserAddModify_S>& contact) {
    if (!contact || !dataList)
        return;
    // Only a group shown as a row in this folder is opened. Otherwise the added contact changes
    // nothing here.
    for (const auto& entry : *dataList) {
        auto group = asGroup(entry);
        if (!group || group->gID() != contact->gID())
            continue;
        // Called from the editor's dismissal: the folder opens once that has finished.
        std::weak_ptr<ui::View> weak = sharedView();
        ui::RunLoop::main().async([weak, group] {
            if (auto list = std::dynamic_pointer_cast<PrivateAddrListLayout>(weak.lock()))
                list->pushParentGroup(group);
        });
        return;
    }
}

void PrivateAddrListLayout::onContactModified(const std::shared_ptr<RP_UserAddModify_S>& contact) {
    if (!contact || !dataList)
        return;
    for (std::size_t i = 0; i < dataList->size(); ++i) {
        auto row = asUser((*dataList)[i]);
        if (!row || row->uID() != contact->uID())
            continue;
        row->setUNM(contact->uNM());
        row->setCNM(contact->cNM());
        row->setDept(contact->dept());
        row->setPoz(contact->poz());
        row->setBiz(contact->biz());
        row->setTel1(contact->tel1());
        row->setMob1(contact->mob1());
        row->setEml1(contact->eml1());
        row->setMemo(contact->memo());
        // The group name follows the department, as onDptList sets department from group name.
        row->setGNM(contact->dept());
        // The edited contact comes back unchecked.
        row->setIsCheck(false);
        reloadRows({ui::IndexPath::forRow(static_cast<long>(i), 0)});
        updateCheckedCount();
        return;
    }
}

void PrivateAddrListLayout::onPrivateAddrUpdated(const ui::Notification& notification) {
    // A notification whose object is not a contact is ignored.
    if (auto contact = notification.objectAs<RP_UserAddModify_S>())
        onContactModified(contact);
}

// --- looks

void PrivateAddrListLayout::onScrollUpDown(int direction) {
    // Direction 1 hides the add button; any other value shows it.
    addGroupButton->setHidden(direction == 1);
}

std::shared_ptr<ui::Image> PrivateAddrListLayout::groupTitleImage(std::int32_t) {
    // The top folder's title shows the tree icon; deeper folders show a folder icon.
    return AppFunc::loadBundleImage(arrParentGroup.empty() ? "list_icon_group_tree.png"
                                                           : "list_icon_folder1_yellow.png");
}

std::shared_ptr<ui::Image> PrivateAddrListLayout::groupRowImage(std::int32_t, std::int32_t childCount) {
    // A group with no children gets the grey folder, any other the yellow one.
    return AppFunc::loadBundleImage(childCount < 1 ? "list_icon_folder1_grey.png"
                                                   : "list_icon_folder1_yellow.png");
}
