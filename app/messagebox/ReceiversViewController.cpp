/*
 * Shows a table of people and, when the screen is editable, lets the user change and trim it. If a
 * message id is set, the screen first asks the server for that message's receivers and keeps those
 * of the wanted receive type; it then asks for their short user info. If only user ids are set, it
 * asks for that info directly. Both replies come back through responseTcpData, which fills
 * dataList and reloads the table. Each row holds a weak link to the controller and writes its
 * TO/CC flip onto the shared user object, and it hands deletions to removeUser. Confirm reports
 * the list, the deleted users and the TO/CC marks to the weak delegate.
 */
#include "messagebox/ReceiversViewController.h"

#include <nlohmann/json.hpp>

#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "ui/layout/ControlHelper.h"

namespace {

// Used by the rows, their sliding content layout and the table background, so no seam shows when a
// row's content moves.
const ui::Color rowColor = ui::Color::fromRGB255(238, 238, 238);

using User = std::shared_ptr<RP_TinyUserInfoItem_R>;

}  // namespace

// --- a row

ReceiversViewController::TinyUserInfoView::TinyUserInfoView(ui::TableViewCellStyle style,
                                                            std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(rowColor);
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // The delete button lies under the row's content, uncovered by a swipe to the left.
    delButton = ControlHelper::createCellButton(
        *this, false, false, false, true, false, ui::Color::whiteColor(), std::nullopt, nullptr, nullptr,
        nullptr, nullptr, deleteWidth, rowHeight_, 0, 0, 0, 0, 14, localizedMessage("COMMON_DELETE"));
    delButton->setBackgroundColor(ui::Color::fromRGB255(255, 0, 0));
    addSubview(delButton);
    baseLayout = std::make_shared<UIRelativeLayout>();
    // The content layout is opaque, so it hides the delete button while its left margin is 0;
    // sliding it to -deleteWidth shows the 60-point button.
    baseLayout->setBackgroundColor(rowColor);
    ControlHelper::addCellParams(*this, false, false, false, false, matchParentSize, matchParentSize, 0, 0, 0,
                                 0)
        ->baseView = baseLayout;
    // Added after delButton, so it is drawn above it.
    addSubview(baseLayout);
    userImageView = std::make_shared<ProfileImageView>();
    userImageView->setClipsToBounds(true);
    userImageView->setContentMode(ui::ContentMode::aspectFit);
    ControlHelper::addParams(*baseLayout, false, false, false, false, 40, 40, 10, 10, 0, 0)->baseView =
        userImageView;
    baseLayout->addSubview(userImageView);
    userNameTextView =
        ControlHelper::createLabel(*baseLayout, false, false, false, false, true, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 25, 10, 60, 60, 0, 14);
    baseLayout->addSubview(userNameTextView);
    groupNameTextView = ControlHelper::createLabel(*baseLayout, false, false, false, false, false,
                                                   ui::Color::fromRGB255(59, 89, 152), std::nullopt,
                                                   matchParentSize, 15, 35, 60, 60, 0, 11);
    baseLayout->addSubview(groupNameTextView);
    toOrCCButton =
        ControlHelper::createButton(*baseLayout, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_icon_cc_active.png"), nullptr, nullptr,
                                    nullptr, 30, 30, 15, 0, 15, 0, 14, std::nullopt);
    // The button shows the CC image normally and the TO image when selected, so the selected state
    // means TO.
    toOrCCButton->setImage(AppFunc::loadBundleImage("list_icon_to_active.png"), ui::ControlState::selected);
    baseLayout->addSubview(toOrCCButton);

    // The handlers capture the bare cell pointer and are registered on the cell's own button and
    // gesture recognizers.
    auto* raw = this;
    delButton->addAction([raw](ui::Control&, const ui::Event*) { raw->deleteUser(); },
                         ui::ControlEvent::touchUpInside);
    // Pressed feedback: the button turns a darker red on touch down.
    delButton->addAction(
        [raw](ui::Control&, const ui::Event*) {
            raw->delButton->setBackgroundColor(ui::Color::fromRGB255(204, 0, 0));
        },
        ui::ControlEvent::touchDown);
    // The red is restored on every way a touch can end (up inside, up outside, cancel), so the
    // button is not left dark.
    for (auto event :
         {ui::ControlEvent::touchUpInside, ui::ControlEvent::touchUpOutside, ui::ControlEvent::touchCancel})
        delButton->addAction(
            [raw](ui::Control&, const ui::Event*) {
                raw->delButton->setBackgroundColor(ui::Color::fromRGB255(255, 0, 0));
            },
            event);
    toOrCCButton->addAction([raw](ui::Control&, const ui::Event*) { raw->toggleTOorCC(); },
                            ui::ControlEvent::touchUpInside);
    // A left swipe opens the row and a right swipe closes it; slideTo ignores both unless the
    // screen is editable.
    auto left = std::make_shared<ui::SwipeGestureRecognizer>(
        [raw](ui::GestureRecognizer&) { raw->handleSwipeLeft(); });
    left->setDirection(ui::swipeDirectionLeft);
    auto right = std::make_shared<ui::SwipeGestureRecognizer>(
        [raw](ui::GestureRecognizer&) { raw->handleSwipeRight(); });
    right->setDirection(ui::swipeDirectionRight);
    addGestureRecognizer(left);
    addGestureRecognizer(right);
}

// This is false once the controller is gone (the weak lock fails) or when it is not editable, so
// every row action becomes a no-op.
bool ReceiversViewController::TinyUserInfoView::editable() const {
    auto parent = parentVC.lock();
    return parent && parent->isEditable;
}

void ReceiversViewController::TinyUserInfoView::setUserInfo(
    const std::shared_ptr<RP_TinyUserInfoItem_R>& user, bool showTO) {
    // The user is stored before the null check, so a reused cell given null drops its previous
    // user, and toggle and delete then do nothing.
    __data = user;
    if (!user)
        return;
    // The alias is used only when present and non-empty; otherwise userName is used, or "" if that
    // is absent. For example, alias "" with userName "a.b" shows "a.b".
    userNameTextView->setText(user->alias() && !user->alias()->empty() ? *user->alias()
                                                                       : user->userName().value_or(""));
    const auto team = user->teamName().value_or("");
    // Team and position are joined by one space, e.g. "Sales" and "Lead" give "Sales Lead"; with
    // no position only the team shows.
    groupNameTextView->setText(user->position() ? team + " " + *user->position() : team);
    if (user->picture() && !user->picture()->empty()) {
        userImageView->setPic(user->picture());
    } else {
        // Without a picture, the view's download manager is created if missing and cancelled,
        // because this cell may be reused from a row that was loading a photo.
        if (!userImageView->FDM)
            userImageView->FDM = std::make_shared<FileDownLoadManager>();
        userImageView->FDM->cancel();
    }
    // When showTO is false the button is hidden and its selected state is left as it was.
    toOrCCButton->setHidden(!showTO);
    if (showTO)
        toOrCCButton->setSelected(user->isTO());
    // A reused row starts closed.
    if (auto params = findLayoutParams(this, baseLayout.get()))
        params->leftMargin = 0;
}

void ReceiversViewController::TinyUserInfoView::toggleTOorCC() {
    if (!editable() || !__data)
        return;
    // This flips the flag on the same object held in the controller's dataList, so users() and
    // reportToDelegate see the change with no other bookkeeping.
    __data->setIsTO(!__data->isTO());
    toOrCCButton->setSelected(__data->isTO());
}

// The frame is animated for the visible move, and the layout margin is also set so a later
// relative layout pass keeps the row open or closed rather than resetting it.
void ReceiversViewController::TinyUserInfoView::slideTo(double x) {
    if (!editable())
        return;
    // The block captures copies of the layout pointer and frame, so it only needs x to build the
    // new frame.
    auto layout = baseLayout;
    auto frame = layout->frame();
    ui::View::animate(swipeDuration, [layout, frame, x] {
        layout->setFrame({x, frame.origin.y, frame.size.width, frame.size.height});
    });
    if (auto params = findLayoutParams(this, layout.get()))
        params->leftMargin = x;
}

void ReceiversViewController::TinyUserInfoView::handleSwipeLeft() {
    slideTo(-deleteWidth);
}

void ReceiversViewController::TinyUserInfoView::handleSwipeRight() {
    slideTo(0);
}

// The controller finds the entry by user id, not by pointer.
void ReceiversViewController::TinyUserInfoView::deleteUser() {
    if (!editable())
        return;
    if (auto parent = parentVC.lock())
        parent->removeUser(__data);
}

// --- bars

ReceiversViewController::ReceiversTabBar::ReceiversTabBar() {
    // A fixed strip under the title bar that holds only a centred caption.
    setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    recvTitleTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 0, 15, 15, 0, 12);
    recvTitleTextView->setTextAlignment(ui::TextAlignment::center);
    recvTitleTextView->setText(localizedMessage("TEXTMESSAGERECEIVERLIST"));
    addSubview(recvTitleTextView);
}

ReceiversViewController::ReceiversTitleBar::ReceiversTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    titleTextView =
        ControlHelper::createLabel(*this, true, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 0, 50, 100, 0, 18);
    confirmButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_confirm.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    confirmButton->setImageEdgeInsets({10, 10, 10, 10});
    addSubview(backButton);
    addSubview(titleTextView);
    addSubview(confirmButton);
    // Both handlers reach the controller only through the weak parentVC, which viewDidLoad sets.
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    confirmButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onConfirmClick(); },
                             ui::ControlEvent::touchUpInside);
}

// Going back only closes the screen; the delegate is told nothing.
void ReceiversViewController::ReceiversTitleBar::onBackClick() {
    if (auto parent = parentVC.lock())
        parent->dismiss(true);
}

std::vector<ui::KeyCommand> ReceiversViewController::keyCommands() {
    // The responder passed in is the controller itself, hence the static_cast; titleBar exists
    // from construction.
    return {{ui::keyInputEscape, ui::keyModifierNone, [](ui::Responder& list) {
                 static_cast<ReceiversViewController&>(list).titleBar->onBackClick();
             }}};
}

void ReceiversViewController::ReceiversTitleBar::onConfirmClick() {
    auto parent = parentVC.lock();
    if (!parent)
        return;
    // A weak pointer is captured so that, if the controller is gone when the dismissal finishes,
    // nothing is reported.
    std::weak_ptr<ReceiversViewController> weak = parent;
    parent->dismiss(true, [weak] {
        if (auto screen = weak.lock())
            screen->reportToDelegate();
    });
}

// --- the screen

ReceiversViewController::ReceiversViewController() {
    // The table background matches the rows so empty space under the last row looks the same.
    overScrollTableView->setBackgroundColor(rowColor);
    overScrollTableView->registerClass<TinyUserInfoView>(DEF_TINYUSERINFOVIEW_NAME);
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::singleLine);
    overScrollTableView->setSeparatorColor(ui::Color::fromRGB255(204, 204, 204));
    // The table starts at 80 points: the 50-point title bar plus the 30-point tab bar.
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = 80;
    titleBar = std::make_shared<ReceiversTitleBar>();
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    tabBar = std::make_shared<ReceiversTabBar>();
    // The tab bar sits directly under the title bar, at top 50 with height 30.
    auto tabParams = screenLayout->addParamsWithHeight(30);
    tabParams->topMargin = 50;
    tabParams->baseView = tabBar;
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(tabBar);
}

// Gives the shared pointer needed for the weak links in rows and bars and for the TCP delegate.
std::shared_ptr<ReceiversViewController> ReceiversViewController::self() {
    return std::static_pointer_cast<ReceiversViewController>(sharedController());
}

void ReceiversViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    // Until this runs the title bar's parentVC is empty, so back and confirm do nothing.
    titleBar->parentVC = self();
}

// The key gives both the command code and the RequestKey, which lets responseTcpData tell the two
// replies apart.
void ReceiversViewController::send(const std::string& key, const std::optional<std::string>& body) {
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt, RequestKey(key), false);
}

// With no userIds the request carries an empty id list; each id goes in as a JSON string.
void ReceiversViewController::sendTinyUserInfoList() {
    RP_TinyUserInfoList_S request;
    std::vector<nlohmann::json> ids;
    for (const auto& id : userIds.value_or(std::vector<std::string>{}))
        ids.emplace_back(id);
    request.setUserIds(ids);
    send(std::string(CommandKey::tinyUserInfoList),
         EntityHandler::forClass<RP_TinyUserInfoList_S>().convertToJson(request));
}

void ReceiversViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // Confirm is offered only on an editable list; back is always shown.
    titleBar->confirmButton->setHidden(!isEditable);
    // Opened with neither a message nor people, the list is empty and nothing is asked.
    if (!msgID && !userIds)
        return;
    startLoadingView();
    // A message id wins over userIds: the ids then come from the message's receivers.
    if (msgID) {
        RP_GetMessageReceivers_S request;
        request.setMsgID(*msgID);
        send(std::string(CommandKey::GetMessageReceivers),
             EntityHandler::forClass<RP_GetMessageReceivers_S>().convertToJson(request));
    } else {
        sendTinyUserInfoList();
    }
}

void ReceiversViewController::responseTcpData(std::int32_t status, std::int32_t,
                                              const std::optional<std::string>& responseCode,
                                              const std::optional<std::string>& data, bool,
                                              const std::optional<std::string>&,
                                              const RequestKey& requestKey) {
    // The loading view is stopped first, so a failed or ignored reply also clears it.
    stopLoadingView();
    // Any non-zero status or a response code other than "svok" is dropped without notice.
    if (status != 0 || responseCode != "svok")
        return;
    const auto key = requestKey.asString().value_or("");
    if (key == CommandKey::GetMessageReceivers) {
        auto answer = decodeJsonAnswer<RP_GetMessageReceivers_R>(data);
        if (!answer || !answer->receivers())
            return;
        std::vector<std::string> ids;
        TOorCCMap map;
        // With recvType unset, 0 is used. Only receivers of exactly that type are kept, and all of
        // them get the same mark: TO when the type is 0, CC otherwise. For example, recvType 1
        // keeps the type-1 receivers and marks each false.
        const auto wanted = recvType.value_or(0);
        for (const auto& receiver : *answer->receivers()) {
            if (!receiver || receiver->recvType() != wanted || !receiver->rcvID())
                continue;
            ids.push_back(*receiver->rcvID());
            map[*receiver->rcvID()] = wanted == 0;
        }
        // The collected ids and marks replace any earlier ones before the info request that
        // follows.
        userIds = ids;
        dicTOorCC = map;
        sendTinyUserInfoList();
    } else if (key == CommandKey::tinyUserInfoList) {
        auto answer = decodeJsonAnswer<RP_TinyUserInfoList_R>(data);
        if (!answer)
            return;
        // The fetched users are also handed to the app's data manager when both exist.
        if (auto app = AppDelegate::shared(); app && app->dataManager)
            app->dataManager->addTinyUserInfo(answer->users());
        // The list is rebuilt from scratch on every reply; null users are skipped.
        dataList = std::make_shared<ListRows>();
        for (const auto& user : answer->users().value_or(ReceiverList{})) {
            if (!user)
                continue;
            // A user missing from dicTOorCC, or without an id, counts as TO.
            bool isTO = true;
            if (dicTOorCC && user->userId())
                if (auto found = dicTOorCC->find(*user->userId()); found != dicTOorCC->end())
                    isTO = found->second;
            user->setIsTO(isTO);
            dataList->push_back(user);
        }
        overScrollTableView->reloadData();
    }
}

// Every row placed in dataList is a user pointer, so the any_cast succeeds for each one.
ReceiverList ReceiversViewController::users() const {
    ReceiverList list;
    if (dataList)
        for (const auto& row : *dataList)
            list.push_back(std::any_cast<const User&>(row));
    return list;
}

std::shared_ptr<ui::TableViewCell> ReceiversViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    // Rows past the data, or with no data at all, fall back to the base controller's cell.
    if (!dataList || indexPath.row >= static_cast<long>(dataList->size()))
        return TableBaseViewController::cellForRow(tableView, indexPath);
    auto cell = tableView.dequeueReusableCell<TinyUserInfoView>(DEF_TINYUSERINFOVIEW_NAME, indexPath);
    // Set on every bind because cells are reused.
    cell->parentVC = self();
    cell->setUserInfo(std::any_cast<const User&>((*dataList)[static_cast<std::size_t>(indexPath.row)]),
                      isShowTO);
    return cell;
}

// Only the first entry with an equal userId is moved to delUsers. Two absent ids compare equal as
// std::optional, so a user with no id matches the first entry that has none. delUsers is created
// even when nothing matches, and the table is reloaded either way.
void ReceiversViewController::removeUser(const std::shared_ptr<RP_TinyUserInfoItem_R>& user) {
    if (!user)
        return;
    if (!delUsers)
        delUsers = ReceiverList{};
    if (dataList) {
        for (auto it = dataList->begin(); it != dataList->end(); ++it) {
            const auto& entry = std::any_cast<const User&>(*it);
            if (entry->userId() == user->userId()) {
                delUsers->push_back(entry);
                dataList->erase(it);
                break;
            }
        }
    }
    overScrollTableView->reloadData();
}

// Nothing is reported for a read-only list or a gone delegate.
void ReceiversViewController::reportToDelegate() {
    auto target = __delegate.lock();
    if (!isEditable || !target)
        return;
    if (!dicTOorCC)
        dicTOorCC = TOorCCMap{};
    // Each shown user's current mark is written into the map; users without an id are left out.
    // Entries for removed users stay in the map, and delUsers is still unset when no one was
    // removed.
    const auto list = users();
    for (const auto& user : list)
        if (user->userId())
            (*dicTOorCC)[*user->userId()] = user->isTO();
    target->updateReceivers(list, delUsers, dicTOorCC);
}
