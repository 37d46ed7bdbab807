// The chart's selection: checks, the long-press menu, and what the checked rows become.
#include <algorithm>

#include "chatroom/ChatVC.h"
#include "core/API.h"
#include "core/CommandTable.h"
#include "core/MainVC.h"
#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "notes/SendNoteViewController.h"
#include "organisation/chart/OrgVC.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/SelectPopup.h"
#include "ui/views/SheetPanelSupport.h"

// Sets one row's check, then recounts every checked row of currentList to decide what happens to
// the bar. For example, with two members checked, unchecking one gives a count of 1 and the bar
// stays; unchecking the other gives 0, and clearAllChecks resets the screen. During a search, a
// call for a department row changes nothing and goes straight to the recount.
void OrgVC::setCheck(bool flag, long row) {
    Items* list = currentList();
    if (list && row >= 0 && row < static_cast<long>(list->size())) {
        const auto& item = (*list)[static_cast<std::size_t>(row)];
        if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item))
            user->setIsCheck(flag);
        else if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item);
                 group && !isSearch.value_or(false))
            group->setIsCheck(flag);
    }
    // Counted from the rows themselves, so a repeated check cannot leave the bar acting on nothing.
    long count = 0;
    if (list) {
        for (const auto& item : *list) {
            auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item);
            auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item);
            // A bool adds as 0 or 1, so each checked member or department counts once.
            count += (user && user->isCheck()) || (group && group->isCheck());
        }
    }
    selectCount = count;
    ui::log("selectCount : " + std::to_string(count));
    // Returns straight after clearAllChecks, skipping the bar, layout and reload steps below.
    if (count < 1) {
        clearAllChecks();
        return;
    }
    selectActionView->setHidden(false);
    isSelected = true;
    // The layout is marked for update because the bar has just been unhidden, and the reload
    // redraws every row's check.
    view()->setNeedsLayout();
    orgTableView->reloadData();
}

// The menu depends on the row. A department gets two entries, favourite then select; a member gets
// only select. On a department, index 0 sends requestGroupJoin and index 1 checks the row; on a
// member, index 0 checks it.
void OrgVC::showItemMenu(long row) {
    const Items* list = currentList();
    if (!list || row < 0 || row >= static_cast<long>(list->size()))
        return;
    auto group = std::dynamic_pointer_cast<RP_DptGrp_R>((*list)[static_cast<std::size_t>(row)]);
    std::vector<std::shared_ptr<SelectPopup::Data>> rows;
    if (group)
        rows.push_back(std::make_shared<SelectPopup::Data>("favorite_blue", "즐겨찾기 등록"));
    rows.push_back(std::make_shared<SelectPopup::Data>("select", "대상 선택"));
    // The popup callback holds only a weak reference, so a choice made after the screen is gone
    // does nothing.
    std::weak_ptr<OrgVC> weak = std::dynamic_pointer_cast<OrgVC>(shared_from_this());
    // twoRows is true exactly when group is non-null, so index 0 reaches requestGroupJoin only
    // with a real department.
    const bool twoRows = rows.size() == 2;
    SelectPopup::show([&](SelectPopup& popup) {
        popup.setDatas(rows, [weak, group, row, twoRows](int index) {
            auto s = weak.lock();
            if (!s)
                return;
            if (twoRows && index == 0) {
                s->requestGroupJoin(group);
                return;
            }
            if (index == (twoRows ? 1 : 0)) {
                s->isSelected = true;
                s->setCheck(true, row);
            }
        });
    });
}

void OrgVC::requestGroupJoin(const std::shared_ptr<RP_DptGrp_R>& group) {
    RP_GroupJoin_S body;
    body.setGID(3);
    body.setGTY(2);
    // The department goes as its gID in text; for example, gID 42 becomes "42".
    body.setGroups(std::to_string(group->gID()));
    send(std::string(CommandKey::groupJoin), EntityHandler::forClass<RP_GroupJoin_S>().convertToJson(body));
}

void OrgVC::onClickCreateChat() {
    createChatRoom();
}

// Splits the checked rows into member ids and department gIDs, then asks API::createRoom for one
// room covering both.
void OrgVC::createChatRoom() {
    std::vector<std::string> members;
    std::vector<std::int64_t> departments;
    if (const Items* list = currentList()) {
        for (const auto& item : *list) {
            if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item); group && group->isCheck())
                departments.push_back(group->gID());
            // The member's own post is invited, not the person behind it; a member without an id
            // cannot be invited.
            else if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item); user && user->isCheck()) {
                if (auto id = user->uID(); id && !id->empty())
                    members.push_back(*id);
            }
        }
    }
    // Nothing to send: the request would never be answered, so no overlay either.
    if (members.empty() && departments.empty())
        return;
    // The overlay is hidden in openChatRoom on success, or in the callback when no room came back
    // or the screen is gone.
    showLoading();
    std::weak_ptr<OrgVC> weak = std::dynamic_pointer_cast<OrgVC>(shared_from_this());
    auto api = std::make_shared<API>();
    api->createRoom(members, departments, [weak](const std::shared_ptr<Model>& answer) {
        // An answer of any other type counts as failure and only hides the overlay.
        auto room = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer);
        auto s = weak.lock();
        if (room && s)
            s->openChatRoom(room);
        else
            hideLoading();
    });
}

// Switches the main screen to the chat list tab first, then pushes the chat after chatPushDelay.
// The closure captures chat by value, so the screen stays alive until then. A room without an id
// gives an empty roomId.
void OrgVC::openChatRoom(const std::shared_ptr<RP_CreateChatRoom_R>& room) {
    hideLoading();
    auto chat = std::make_shared<ChatVC>();
    chat->roomId = room->roomId().value_or("");
    chat->setHidesBottomBarWhenPushed(true);
    if (auto main = MainVC::current())
        main->selectTab(MainVC::chatListTab);
    ui::RunLoop::main().asyncAfter(chatPushDelay, [chat] { pushChatScreen(chat); });
}

void OrgVC::pushChatScreen(const std::shared_ptr<ui::ViewController>& screen) {
    // On a pad, the right-hand navigation is popped to its root before the push, so the chat
    // replaces whatever was open there; without that navigation nothing is pushed.
    if (ui::Application::shared()->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad) {
        auto pad = PadMainVC::current();
        if (!pad || !pad->rightNVC)
            return;
        pad->rightNVC->popToRootViewController(false);
        pad->rightNVC->pushViewController(screen, true);
        return;
    }
    // The chat list's navigation, as the chat-list tab registers it.
    const auto& maker = ScreenFactory::shared().chatListNavigation;
    // When no maker is registered, or it returns null, the chat screen is not shown at all.
    if (auto navigation = maker ? maker() : nullptr)
        navigation->pushViewController(screen, true);
}

void OrgVC::onClickSendNote() {
    sendNote();
}

// Unlike createChatRoom, this keeps members without an id, because the composer receives the model
// objects rather than ids.
void OrgVC::sendNote() {
    entity::ModelList<RP_DptUser_R> members;
    entity::ModelList<RP_DptGrp_R> departments;
    if (const Items* list = currentList()) {
        for (const auto& item : *list) {
            if (auto user = std::dynamic_pointer_cast<RP_DptUser_R>(item); user && user->isCheck())
                members.push_back(user);
            else if (auto group = std::dynamic_pointer_cast<RP_DptGrp_R>(item); group && group->isCheck())
                departments.push_back(group);
        }
    }
    openNoteComposer("", members, departments);
}

void OrgVC::openNoteComposer(const std::string& text, const entity::ModelList<RP_DptUser_R>& members,
                             const entity::ModelList<RP_DptGrp_R>& departments) {
    auto composer = std::make_shared<SendNoteViewController>();
    composer->content = text;
    // Empty lists are not assigned, so the composer's receivers stay unset rather than empty.
    if (!members.empty())
        composer->toMemberList = members;
    if (!departments.empty())
        composer->toGrpList = departments;
    std::weak_ptr<OrgVC> weak = std::dynamic_pointer_cast<OrgVC>(shared_from_this());
    sheetPanel = presentInSheetPanel(
        *this, composer, std::dynamic_pointer_cast<SheetPanelControllerDelegate>(shared_from_this()), [weak] {
            if (auto s = weak.lock())
                s->dismissSheetPanel();
        });
    // The receivers go with the note, so the person sees them too.
    composer->loadViewIfNeeded();
    // loadViewIfNeeded runs first so the composer's views exist before updateTargetNames is
    // called.
    composer->updateTargetNames();
    // Checks are cleared only after the receivers were gathered and handed to the composer.
    clearAllChecks();
}

void OrgVC::dismissSheetPanel() {
    // Comparing against presentedViewController keeps a stale sheetPanel from dismissing some
    // other screen.
    if (sheetPanel && presentedViewController() == sheetPanel)
        dismiss(true);
    ui::log("dismissSheetPanel");
}

void OrgVC::sheetPanelWillEndDragging(SheetPanelController& panel, ui::Point velocity) {
    if (presentedViewController().get() != &panel)
        return;
    panel.setLayout(sheetLayoutAfterDrag(velocity));
}
