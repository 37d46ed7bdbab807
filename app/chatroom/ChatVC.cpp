/*
 * Runs one chat room screen: a title bar, a table of messages, a floating strip under it with the
 * lock button, the jump-down button and a new-message banner, and an input bar that grows with its
 * text. Each appearance asks for the room info; its answer brings the member request and, while no
 * messages are held, a first page around the read mark, and scrolling past either end of the table
 * pages older or newer messages into chatList. chatList is the table's only data, and each change
 * to it goes through refreshRoom, which relabels the header, recounts unread marks and reloads the
 * rows. isLoading lets one page request run at a time, and callbacks hold the room weakly so late
 * answers to a closed room are dropped. Pushes for new chats, invites and unread counts are
 * registered on appear, removed on disappear, and handled in responseTcpData.
 */
#include "chatroom/ChatVC.h"

#include <algorithm>
#include <utility>

#include "chatlist/ChatSettingV.h"
#include "chatroom/AlbumVC.h"
#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatDateCell.h"
#include "chatroom/ChatImageCell.h"
#include "chatroom/ChatImageMyCell.h"
#include "chatroom/ChatInputFit.h"
#include "chatroom/ChatMessageCell.h"
#include "chatroom/ChatMessageMyCell.h"
#include "chatroom/ChatNoticeCell.h"
#include "chatroom/ImotiTextView.h"
#include "core/API.h"
#include "core/Answers.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"
#include "core/TopViewController.h"
#include "core/_App.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/popup/ReconnectingIndicator.h"
#include "ui/popup/UIPopup.h"

namespace {

// With a one-line input of 48 the bar is 50 tall, since layoutScreen adds bottomHeight -
// inputHeight (2) to the input's height.
constexpr double topHeight = 50;
constexpr double bottomHeight = 50;
// An emoticon in the input is drawn twice as tall as its 16-point text: with the input's insets of
// 8 above and below, one line of them needs 48. Longer text grows the input up to four lines of text
// (16 each), past which it scrolls inside the insets.
constexpr double inputHeight = 48;
// layoutScreen uses it both to measure the input's height for a given width and to place the text
// inside it.
constexpr ChatInputFit inputFit{inputHeight, 90};
// The first page asks for 70 messages starting 20 before the read mark: for a read mark of 100 it
// starts at 80; for a read mark of 5, max(5, 21) - 20 gives 1.
constexpr int firstPageSize = 70;
constexpr int firstPageBefore = 20;

// Sets only the title and its color, for the normal state.
std::shared_ptr<ui::Button> textButton(const std::string& title, const ui::Color& color) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(color, ui::ControlState::normal);
    return button;
}

}  // namespace

ChatVC::ChatVC() : tmpImage(std::make_shared<RP_ChatType_Image_R>()) {
    // One year back in the calendar.
    searchDate = ui::Calendar::current().dateByAdding(ui::CalendarUnit::Year, -1, ui::now());
}

ChatVC::~ChatVC() = default;

// Needs the controller to be held by a shared_ptr already; every callback in the room captures
// weakSelf() rather than this.
std::shared_ptr<ChatVC> ChatVC::self() {
    return std::dynamic_pointer_cast<ChatVC>(shared_from_this());
}
std::weak_ptr<ChatVC> ChatVC::weakSelf() {
    return self();
}

// --- life cycle

void ChatVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::fromRGB255(186, 206, 224));
    setView(root);

    topView = std::make_shared<ui::View>();
    topView->setBackgroundColor(ui::Color::whiteColor());
    // These five views sit in the title bar; layoutScreen places each against the safe-area top.
    backBtn = textButton("〈", ui::Color::blackColor());
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 17));
    chatterCount = std::make_shared<ui::Label>();
    chatterCount->setFont(ui::Font::named("Helvetica", 15));
    chatterCount->setTextColor(ui::Color::grayColor());
    searchBtn = textButton("검색", ui::Color::darkGrayColor());
    menuBtn = textButton("≡", ui::Color::darkGrayColor());
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{backBtn, titleLabel, chatterCount,
                                                                          searchBtn, menuBtn})
        topView->addSubview(v);

    tableView = std::make_shared<ui::TableView>();
    tableView->setBackgroundColor(ui::Color::clearColor());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);

    notiV = std::make_shared<ui::View>();
    notiV->setBackgroundColor(ui::Color::fromWhite(1, 0.95));
    notiV->layer().cornerRadius = 8;
    notiName = std::make_shared<ui::Label>();
    notiName->setFont(ui::Font::named("Helvetica-Bold", 13));
    notiDesc = std::make_shared<ui::Label>();
    notiDesc->setFont(ui::Font::named("Helvetica", 13));
    notiDesc->setTextColor(ui::Color::darkGrayColor());
    notiV->addSubview(notiName);
    notiV->addSubview(notiDesc);
    notiV->setHidden(true);

    lockB = textButton("L", ui::Color::darkGrayColor());
    // The selected state is the scroll lock: onNewChat reads it to decide whether a new message
    // may scroll the list, and scrollToChat clears it.
    lockB->setTitleColor(ui::Color::fromRGB255(230, 120, 0), ui::ControlState::selected);
    lockB->setBackgroundColor(ui::Color::fromWhite(1, 0.85));
    lockB->layer().cornerRadius = 18;
    downB = std::make_shared<ui::Button>();
    downB->setImage(AppFunc::loadBundleImage("arrow_down.png"), ui::ControlState::normal);
    downB->setBackgroundColor(ui::Color::fromWhite(1, 0.85));
    downB->layer().cornerRadius = 18;

    bottomView = std::make_shared<ui::View>();
    bottomView->setBackgroundColor(ui::Color::whiteColor());
    tv = std::make_shared<ImotiTextView>();
    send = textButton("전송", ui::Color::blackColor());
    bottomView->addSubview(tv);
    bottomView->addSubview(send);

    // A clear button that covers the messages while the keyboard is raised, so a tap on them hides
    // the keyboard and emoticon view.
    hideEmoticonViewBtn = std::make_shared<ui::Button>();

    // Later subviews draw above earlier ones: the table goes first so every bar and floating
    // button lies over it, and the cover button goes under the input bar so the input stays
    // tappable.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             tableView, topView, notiV, lockB, downB, hideEmoticonViewBtn, bottomView})
        root->addSubview(v);
    buildInputExtras();
    buildSearchAndCapture();
}

void ChatVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::log("ChatVC viewdidload");
    hideEmoticonViewBtn->setHidden(true);
    // imotiFont is set first because the next line reads it.
    tv->imotiFont = ui::Font::named("Helvetica", 16);
    // Typed text and text set again after a send take the same font.
    tv->setFont(*tv->imotiFont);
    tv->clipsTextToInsets = true;
    send->setEnabled(false);
    tableView->registerCellFactory("ChatDateCell", [] { return std::make_shared<ChatDateCell>(); });
    tableView->registerCellFactory("ChatNoticeCell", [] { return std::make_shared<ChatNoticeCell>(); });
    tableView->registerCellFactory("ChatMessageCell", [] { return std::make_shared<ChatMessageCell>(); });
    tableView->registerCellFactory("ChatMessageMyCell", [] { return std::make_shared<ChatMessageMyCell>(); });
    tableView->registerCellFactory("ChatImageCell", [] { return std::make_shared<ChatImageCell>(); });
    tableView->registerCellFactory("ChatImageMyCell", [] { return std::make_shared<ChatImageMyCell>(); });
    // Registered for completeness; no row chooses them.
    tableView->registerCellFactory("ChatFileCell", [] { return std::make_shared<ChatMessageCell>(); });
    tableView->registerCellFactory("ChatFileMyCell", [] { return std::make_shared<ChatMessageMyCell>(); });
    // The room serves as the table's own data source and delegate.
    tableView->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self()));
    tableView->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self()));

    auto weak = weakSelf();
    // A right swipe anywhere on the room goes back, the same as the back button.
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->onClickBack();
    });
    swipe->setDirection(ui::swipeDirectionRight);
    view()->addGestureRecognizer(swipe);

    // Turns a member function into a control action that holds the room weakly, so no button keeps
    // the room alive and a tap after it is gone does nothing.
    auto on = [weak](void (ChatVC::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    backBtn->addAction(on(&ChatVC::onClickBack), ui::ControlEvent::touchUpInside);
    menuBtn->addAction(on(&ChatVC::openSettingPanel), ui::ControlEvent::touchUpInside);
    lockB->addAction(on(&ChatVC::onClickLock), ui::ControlEvent::touchUpInside);
    downB->addAction(on(&ChatVC::onClickDown), ui::ControlEvent::touchUpInside);
    send->addAction(on(&ChatVC::sendMessage), ui::ControlEvent::touchUpInside);
    hideEmoticonViewBtn->addAction(on(&ChatVC::hideEmoticonView), ui::ControlEvent::touchUpInside);
    auto bannerTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->onClickNoti();
    });
    notiV->addGestureRecognizer(bannerTap);

    // isExited is read only here at load, so it has to be set before the view loads.
    if (isExited) {
        // A room the user left can only be read.
        searchBtn->setHidden(true);
        menuBtn->setHidden(true);
        bottomView->setHidden(true);
    }
    // Return sends; Shift-Return appends a newline at the end of the text, wherever the cursor is.
    tv->onKeyReturn = [weak] {
        if (auto s = weak.lock())
            s->sendMessage();
    };
    tv->onKeyShiftReturn = [weak] {
        if (auto s = weak.lock())
            s->tv->setImotiText(s->tv->imotiText() + "\n");
    };
    // The input grows and shrinks with its text.
    tv->onTextSet = [weak] {
        if (auto s = weak.lock())
            s->view()->setNeedsLayout();
    };
    wireSearchAndCapture();
    // The observer is keyed by the room; each time the reconnecting indicator is placed, the
    // list's foot is moved clear of it.
    ui::NotificationCenter::defaultCenter().addObserver(std::static_pointer_cast<const void>(self()),
                                                        ReconnectingIndicator::placedNotification,
                                                        [weak](const ui::Notification&) {
                                                            if (auto s = weak.lock())
                                                                ListFoot::keepClearOfPill(*s->tableView);
                                                        });
}

void ChatVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, false);  // the room has its own title bar
    // Marks this room as the one on screen; viewWillDisappear clears the mark.
    if (auto app = AppDelegate::shared())
        app->currentRoomId = roomId;
    // Asked on every appearance, so the header and members are fresh after coming back from
    // another screen.
    requestRoomInfo();
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(self());
    // Each push is registered under its own command key name, which responseTcpData matches to
    // choose a handler; viewWillDisappear drops them all for this receiver.
    for (auto key : {CommandKey::notiChat, CommandKey::notiInvite, CommandKey::notiUnread})
        TcpChannel::current().registerTcpListener(receiver, CommandTable::code(key), 0,
                                                  RequestKey(std::string(key)));
    takeKeys();
}

void ChatVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    if (auto app = AppDelegate::shared())
        app->currentRoomId.reset();
    TcpChannel::current().resetTcpRequestWithReceiver(this);
    // What holds the keys over the room lets them go as the room leaves; it takes them again if the
    // room comes back with it still up.
    ui::ModalKeys::layerDidDisappear(*captureV);
    ui::ModalKeys::layerDidDisappear(*selectV);
}

// Acts only with a hardware keyboard. opened_ becomes true on the first call, so the input takes
// focus by itself only on the first appearance; an open capture layer takes the keys before an
// open period chooser.
void ChatVC::takeKeys() {
    if (!ui::Keyboard::shared().isHardwareKeyboardAttached())
        return;
    const bool opening = !std::exchange(opened_, true);
    if (!captureV->isHidden())
        holdKeys(captureV, &ChatVC::cancelCapture);
    else if (!selectV->isHidden())
        holdKeys(selectV, &ChatVC::closePeriodChooser);
    else if (opening && !bottomView->isHidden())
        tv->becomeFirstResponder();
}

// Hands the layer to ModalKeys with a close action that calls the given member on the room if it
// still lives.
void ChatVC::holdKeys(const std::shared_ptr<ui::View>& layer, void (ChatVC::*close)()) {
    ui::ModalKeys::layerDidAppear(layer, [weak = weakSelf(), close] {
        if (auto s = weak.lock())
            ((*s).*close)();
    });
}

void ChatVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    layoutScreen();
}

// h leaves out the bottom safe inset, so the keyboard offset in inputViewBottom is measured from
// above that inset.
void ChatVC::layoutScreen() {
    const ui::Rect bounds = view()->bounds();
    const double w = bounds.size.width;
    const ui::EdgeInsets safe = windowSafeAreaInsets();
    const double h = bounds.size.height - safe.bottom;
    const double top = safe.top;
    topView->setFrame({{0, 0}, {w, top + topHeight}});
    backBtn->setFrame({{0, top}, {44, topHeight}});
    // The title is capped at w - 200: for a width of 375 it takes at most 175, and the member
    // count starts at 48 + 175 + 6 = 229.
    const double titleW = std::min(titleLabel->sizeThatFits({w - 200, 30}).width, w - 200);
    titleLabel->setFrame({{48, top}, {titleW, topHeight}});
    chatterCount->setFrame({{48 + titleW + 6, top}, {60, topHeight}});
    searchBtn->setFrame({{w - 96, top}, {48, topHeight}});
    captureBtn->setFrame({{w - 144, top}, {48, topHeight}});
    menuBtn->setFrame({{w - 48, top}, {48, topHeight}});
    // The keypad takes the keyboard's place.
    const double below = std::max(inputViewBottom, emoticonAreaV->isHidden() ? 0 : keypadHeight);
    // The input starts at 74 and ends at w - 72, four points short of the send button at w - 68.
    const double inputW = w - 146;
    const double inputH = inputFit.height(*tv, inputW);
    // A one-line input of 48 gives a bar of 50; an input grown to 80 gives 82.
    const double barH = bottomHeight - inputHeight + inputH;
    // With the bar hidden, as in a room the user left, it sits at h and the table reaches down to
    // it.
    const double barY = bottomView->isHidden() ? h : h - barH - below;
    bottomView->setFrame({{0, barY}, {w, barH}});
    // The buttons stay at the foot of a bar that grows with the input.
    const double buttonY = barH - bottomHeight + 8;
    addBtn->setFrame({{4, buttonY}, {32, bottomHeight - 16}});
    emojiBtn->setFrame({{38, buttonY}, {32, bottomHeight - 16}});
    // Fixed at y = 1 for base sizes, so the input grows downward while the bar's top moves up.
    tv->setFrame({{74, (bottomHeight - inputHeight) / 2}, {inputW, inputH}});
    inputFit.place(*tv);
    send->setFrame({{w - 68, buttonY}, {60, bottomHeight - 16}});
    // The lock and down buttons have a strip of their own under the messages, so they cover none.
    tableView->setFrame({{0, top + topHeight}, {w, barY - top - topHeight - floatingStripHeight}});
    // The table's frame has just changed, so its foot is reapplied before the pill is checked.
    listFoot_.follow(*tableView);
    ListFoot::keepClearOfPill(*tableView);
    lockB->setFrame({{w - 48, barY - floatingStripHeight + 4}, {36, 36}});
    downB->setFrame({{w - 92, barY - floatingStripHeight + 4}, {36, 36}});
    // The new-message banner shares the strip, left of the two buttons, so it covers neither.
    const double bannerW = std::max(0.0, downB->frame().minX() - 8 - 8);
    notiV->setFrame({{8, barY - floatingStripHeight + 2}, {bannerW, floatingStripHeight - 4}});
    notiName->setFrame({{10, 2}, {std::max(0.0, bannerW - 20), 18}});
    notiDesc->setFrame({{10, 20}, {std::max(0.0, bannerW - 20), 18}});
    // Covers from the title bar down to the input bar, floating strip included.
    hideEmoticonViewBtn->setFrame({{0, top + topHeight}, {w, barY - top - topHeight}});
    layoutSearchAndCapture(w, top);
}

// --- room and table

bool ChatVC::isLastChatLoaded() const {
    // Without messages, the end counts as loaded only while no room info exists; otherwise the
    // last held message must carry the room's total: a total of 120 with message 120 held is true.
    if (chatList.empty())
        return !roomInfo;
    return roomInfo && chatList.back()->chatSequence() == roomInfo->totalChatCount();
}

// True only when the highest visible row index is the last index of chatList; no visible rows
// counts as false.
bool ChatVC::isLastRowVisible() const {
    if (!tableView)
        return false;
    const auto rows = tableView->indexPathsForVisibleRows();
    if (rows.empty())
        return false;
    long highest = -1;
    for (const auto& path : rows)
        highest = std::max(highest, path.row);
    return highest == static_cast<long>(chatList.size()) - 1;
}

void ChatVC::refreshRoom() {
    if (!roomInfo)
        return;
    titleLabel->setText(roomInfo->roomName().value_or(""));
    // Shows the member list's size as held, or 0 without a list.
    chatterCount->setText(std::to_string(roomInfo->chatterIdList() ? roomInfo->chatterIdList()->size() : 0));
    view()->setNeedsLayout();
    updateUnreadCounts();
    reloadRows();
}

void ChatVC::updateUnreadCounts() {
    unreadCounts_.update(roomInfo.get(), chatList);
}

void ChatVC::reloadChatTable() {
    // From outside the room a shown message may have changed in place.
    rowHeights_.recheckAll();
    reloadRows();
}

void ChatVC::reloadRows() {
    // The reload runs without animation so row contents do not fade or slide.
    ui::View::performWithoutAnimation([&] { tableView->reloadData(); });
    // A capture frame follows its rows after every reload.
    updateCaptureArea();
}

// A null answer closes the room; an answer of another type keeps the previous room info. The first
// page loads only while chatList is empty, so coming back keeps the held messages, and an open
// settings panel gets the new room info.
void ChatVC::requestRoomInfo() {
    if (roomId.empty())
        return;
    auto weak = weakSelf();
    std::make_shared<API>()->roomInfo(roomId, historyId, [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        if (!s)
            return;
        if (!answer) {
            s->onClickBack();
            return;
        }
        if (auto info = std::dynamic_pointer_cast<RP_CreateChatRoom_R>(answer))
            s->roomInfo = info;
        s->requestMembers();
        if (s->chatList.empty())
            s->loadFirstPage();
        if (auto panel = ChatSettingV::current()) {
            panel->data = s->roomInfo;
            panel->updateMembers();
        }
    });
}

// Collects each member id once, skipping null members and missing ids; with no ids nothing is
// asked. The answer's contents are not read here: its arrival only redraws the room.
void ChatVC::requestMembers() {
    std::vector<std::string> ids;
    if (roomInfo && roomInfo->chatterIdList())
        for (const auto& member : *roomInfo->chatterIdList())
            if (member && member->chatterId() &&
                std::find(ids.begin(), ids.end(), *member->chatterId()) == ids.end())
                ids.push_back(*member->chatterId());
    if (ids.empty())
        return;
    auto weak = weakSelf();
    std::make_shared<API>()->tinyUserInfoList(ids, [weak](const std::shared_ptr<Model>&) {
        if (auto s = weak.lock())
            s->refreshRoom();
    });
}

// The panel holds the room weakly and gets the current room info before it is shown through its
// UIPopup base and then its own show.
void ChatVC::openSettingPanel() {
    auto panel = ChatSettingV::loadFromNib();
    panel->parent = weakSelf();
    panel->data = roomInfo;
    panel->updateMembers();
    panel->UIPopup::show(self());
    panel->show();
}

// Pops the room when it is in a navigation stack, otherwise dismisses it.
void ChatVC::onClickBack() {
    if (auto nav = navigationController()) {
        nav->popViewController(true);
        return;
    }
    dismiss(false);
}

std::vector<ui::KeyCommand> ChatVC::keyCommands() {
    // Escape maps to onEscape through a weak pointer.
    return {{ui::keyInputEscape, ui::keyModifierNone, [weak = weakSelf()](ui::Responder&) {
                 if (auto s = weak.lock())
                     s->onEscape();
             }}};
}

// Each press closes one thing, in this order: emoticon preview, period chooser, capture, search,
// emoticon view, banner. With nothing open it returns without touching focus.
void ChatVC::onEscape() {
    if (!emoticonPreviewAreaV->isHidden())
        onCloseEmoticonPreview();
    else if (!selectV->isHidden())
        closePeriodChooser();
    else if (!captureV->isHidden())
        cancelCapture();
    else if (!searchView->isHidden())
        closeSearch();
    else if (!emoticonAreaV->isHidden())
        hideEmoticonView();
    else if (!notiV->isHidden())
        notiV->setHidden(true);
    else
        return;
    // Closing a panel never leaves a desktop's keyboard typing into nothing.
    if (ui::Keyboard::shared().isHardwareKeyboardAttached() && !ui::Responder::currentFirstResponder())
        tv->becomeFirstResponder();
}

void ChatVC::dismissKeyboard() {
    // Closing the keyboard also closes the period chooser.
    view()->endEditing(true);
    closePeriodChooser();
}

bool ChatVC::matchesSearch(const RP_ChatMessageItem_R& chat) const {
    // Matches nothing while search mode is off, whatever the keyword.
    return isSearch && ChatMessageRules::matchesSearch(chat, keyword, searchDate);
}

// --- table

long ChatVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(chatList.size());
}

std::optional<std::string> ChatVC::itemIdentifierForRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath& path) {
    // Messages and read counts pushed in reload the rows: a press keeps its message through them.
    if (path.row < 0 || path.row >= static_cast<long>(chatList.size()) ||
        !chatList[static_cast<std::size_t>(path.row)])
        return std::nullopt;
    return ChatMessageRules::rowIdentity(*chatList[static_cast<std::size_t>(path.row)]);
}

std::shared_ptr<ui::TableViewCell> ChatVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                 const ui::IndexPath& path) {
    // at() throws on a row past chatList, where the other table callbacks return early.
    const auto& chat = chatList.at(static_cast<std::size_t>(path.row));
    // The cell kind comes from the message and the current user id, so own messages use the "My"
    // cells.
    const ChatCells kind = ChatMessageRules::cellFor(*chat, userId());
    auto cell = table.dequeueReusableCellWithIdentifier(ChatMessageRules::cellName(kind), path);
    auto chatCell = std::dynamic_pointer_cast<CommonChatCell>(cell);
    if (auto c = std::dynamic_pointer_cast<ChatDateCell>(cell))
        c->data = chat;
    else if (auto c = std::dynamic_pointer_cast<ChatNoticeCell>(cell))
        c->data = chat;
    else if (auto c = std::dynamic_pointer_cast<ChatMessageCell>(cell))
        c->data = chat;
    else if (auto c = std::dynamic_pointer_cast<ChatMessageMyCell>(cell))
        c->data = chat;
    else if (auto c = std::dynamic_pointer_cast<ChatImageCell>(cell))
        c->data = chat;
    else if (auto c = std::dynamic_pointer_cast<ChatImageMyCell>(cell)) {
        c->data = chat;
        // The tag carries the row to objcOpenAlbum. Earlier tap actions are removed first, since a
        // reused cell would otherwise keep one action from each earlier display.
        c->imageBtn->setTag(static_cast<int>(path.row));
        c->imageBtn->removeTarget(nullptr, ui::ControlEvent::touchUpInside);
        auto weak = weakSelf();
        c->imageBtn->addAction(
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto s = weak.lock())
                    s->objcOpenAlbum(sender.tag());
            },
            ui::ControlEvent::touchUpInside);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // Search highlighting reaches only cells of the common chat cell type, and a cell that does
    // not match gets an empty keyword.
    if (chatCell) {
        const bool match = matchesSearch(*chat);
        chatCell->isSearch = match;
        chatCell->keyword = match ? keyword : std::string();
        chatCell->configureCell();
    }
    if (searchChat && searchChat->chatSequence() == chat->chatSequence()) {
        std::weak_ptr<ui::TableViewCell> weakCell = cell;
        // The shake is deferred so it runs once the table has placed the cell; a cell released by
        // then is skipped.
        ui::RunLoop::main().async([weakCell] {
            if (auto c = weakCell.lock())
                shake(*c);
        });
    }
    return cell;
}

// Measures only on a cache miss, with the cell kind worked out from the message and the current
// user.
double ChatVC::heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto row = static_cast<std::size_t>(path.row);
    const double width = table.bounds().size.width;
    // The room changes its messages only by adding and replacing them, so a row that still holds
    // its message keeps its height without a look at the message.
    if (const auto known = rowHeights_.checkedHeight(chatList, row, width))
        return *known;
    const auto& chat = *chatList.at(row);
    const ChatCells kind = ChatMessageRules::cellFor(chat, rowUser(path.row));
    return rowHeights_.height(chatList, row, kind, width, [&] { return measureRow(chat, kind, width); });
}

// Reuses the user id across rows asked for in order: rows 5, 6, 7 read it once at 5, while a jump
// back to 3 reads it again, as does row 0.
const std::optional<std::string>& ChatVC::rowUser(long row) {
    if (row == 0 || row != rowUserRow_ + 1)
        rowUser_ = userId();
    rowUserRow_ = row;
    return rowUser_;
}

// File rows are measured like plain message rows; 44 is returned only for a value outside the
// listed kinds.
double ChatVC::measureRow(const RP_ChatMessageItem_R& chat, ChatCells kind, double width) const {
    switch (kind) {
        case ChatCells::date:
            return ChatDateCell::heightFor(chat, width);
        case ChatCells::notice:
            return ChatNoticeCell::heightFor(chat, width);
        case ChatCells::message:
        case ChatCells::file:
            return ChatMessageCell::heightFor(chat, width);
        case ChatCells::messageMy:
        case ChatCells::fileMy:
            return ChatMessageMyCell::heightFor(chat, width);
        case ChatCells::image:
            return ChatImageCell::heightFor(chat, width);
        case ChatCells::imageMy:
            return ChatImageMyCell::heightFor(chat, width);
    }
    return 44;
}

void ChatVC::willDisplayCell(ui::TableView&, const std::shared_ptr<ui::TableViewCell>&,
                             const ui::IndexPath& path) {
    // The banner hides once the row of its message is shown.
    if (path.row >= 0 && path.row < static_cast<long>(chatList.size()) && notiChat &&
        chatList[static_cast<std::size_t>(path.row)]->chatSequence() == notiChat->chatSequence())
        notiV->setHidden(true);
    updateDownButton();
}

void ChatVC::updateDownButton() {
    // Capture mode has the strip for its own buttons.
    downB->setHidden(!captureV->isHidden() || (isLastChatLoaded() && isLastRowVisible()));
}

void ChatVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<long>(chatList.size()))
        return;
    // A tap closes the keyboard and feeds capture selection before anything else. Only emoticon
    // rows whose content contains "ani_", in any letter case, go on to play their animation.
    dismissKeyboard();
    selectCaptureRow(path.row);
    const auto& chat = chatList[static_cast<std::size_t>(path.row)];
    if (chat->chatType() != ChatMessageRules::typeEmoticon ||
        !ui::Text::lowercaseContains(chat->chatContent().value_or(""), "ani_"))
        return;
    auto cell = table.cellForRowAtIndexPath(path);
    if (auto c = std::dynamic_pointer_cast<ChatImageCell>(cell))
        c->playGif();
    else if (auto c = std::dynamic_pointer_cast<ChatImageMyCell>(cell))
        c->playGif();
}

// --- keyboard

void ChatVC::keyboardMove(double bottom, double duration, ui::AnimationOptions options) {
    // The new bottom is set inside the animation block so the bars move with the keyboard. The
    // empty batch update afterward makes the table lay out its rows again, with the offset saved
    // and put back so the list does not jump.
    auto weak = weakSelf();
    // The layout keeps the list's foot (ListFoot), as for the keypad and a growing input.
    ui::View::animate(
        duration, 0, options,
        [weak, bottom] {
            if (auto s = weak.lock()) {
                s->inputViewBottom = bottom;
                s->layoutScreen();
            }
        },
        [weak](bool) {
            if (auto s = weak.lock())
                ui::View::performWithoutAnimation([&] {
                    const ui::Point kept = s->tableView->contentOffset();
                    s->tableView->performBatchUpdates([] {});
                    s->tableView->setContentOffset(kept);
                });
        });
}

void ChatVC::onKeyboardShow(double height, double duration, ui::AnimationOptions options) {
    // A raised bar ignores repeated show events; the bottom safe inset is taken off since h
    // already leaves it out: a 336 keyboard over a 34 inset gives 302.
    if (inputViewBottom != 0)
        return;
    keyboardMove(height - windowSafeAreaInsets().bottom, duration, options);
    hideEmoticonViewBtn->setHidden(false);
}

void ChatVC::onKeyboardHide(double height, double duration, ui::AnimationOptions options) {
    // Only a raised bar comes down.
    if (inputViewBottom == 0)
        return;
    keyboardMove(0, duration, options);
    hideEmoticonViewBtn->setHidden(true);
}

// --- paging and live messages

void ChatVC::scrollRow(long row, ui::TableViewScrollPosition position) {
    // Out-of-range rows, including any row of an empty list, are ignored; the layout is settled
    // first so the scroll uses current frames.
    if (row < 0 || row >= static_cast<long>(chatList.size()))
        return;
    view()->layoutIfNeeded();
    tableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), position, false);
}

void ChatVC::scrollLastRowToBottom() {
    scrollRow(static_cast<long>(chatList.size()) - 1, ui::TableViewScrollPosition::bottom);
}

// Replaces chatList with one page and scrolls to the read-mark row, searching from the end, or to
// the last row if the mark is not in the page. A null answer closes the room, while an answer of
// another type or one without a list changes nothing. The read mark is sent after.
void ChatVC::loadFirstPage() {
    if (!roomInfo || isLoading)
        return;
    const std::int32_t start = std::max(roomInfo->readSequence(), firstPageBefore + 1) - firstPageBefore;
    isLoading = true;
    auto weak = weakSelf();
    auto done = [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        if (!s)
            return;
        s->isLoading = false;
        if (!answer) {
            s->onClickBack();
            return;
        }
        auto page = std::dynamic_pointer_cast<RP_ChatMessageList_R>(answer);
        if (!page || !page->chatList())
            return;
        s->chatList = *page->chatList();
        s->refreshRoom();
        if (!s->chatList.empty()) {
            long row = static_cast<long>(s->chatList.size()) - 1;
            for (long i = row; i >= 0; --i)
                if (s->chatList[static_cast<std::size_t>(i)]->chatSequence() == s->roomInfo->readSequence()) {
                    row = i;
                    break;
                }
            s->scrollRow(row, ui::TableViewScrollPosition::bottom);
        }
        s->sendReadChat();
    };
    auto api = std::make_shared<API>();
    // A history id of 1 or more reads the left room's history rather than the live room.
    if (historyId >= 1)
        api->chatListWithHistory(roomId, historyId, 1, start, firstPageSize, done);
    else
        api->chatList(roomId, 1, start, firstPageSize, done);
}

// Returns false when no request goes out. A zero entered sequence counts as 1, and paging stops at
// it: with entered 1 and the first held message 81, it asks for older messages from 80. The page
// is inserted in reverse order at the front, then row older.size() is scrolled to the top, where
// the previously first message now sits.
bool ChatVC::loadPrevPage(Completion completion, std::function<void()> failed) {
    if (!roomInfo)
        return false;
    if (roomInfo->enteredSquence() == 0)
        roomInfo->setEnteredSquence(1);
    const std::int32_t first = chatList.empty() ? 1 : chatList.front()->chatSequence();
    if (roomInfo->enteredSquence() >= first || isLoading)
        return false;
    isLoading = true;
    auto weak = weakSelf();
    auto done = [weak, completion, failed](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        if (!s)
            return;
        // A failed page must not stop paging for good.
        s->isLoading = false;
        if (!answer && failed)
            failed();
        auto page = std::dynamic_pointer_cast<RP_ChatMessageList_R>(answer);
        if (!page || !page->chatList())
            return;
        const auto& older = *page->chatList();
        // The page's order is reversed as it goes in front of the list.
        s->chatList.insert(s->chatList.begin(), older.rbegin(), older.rend());
        s->refreshRoom();
        if (!s->chatList.empty())
            s->scrollRow(static_cast<long>(older.size()), ui::TableViewScrollPosition::top);
        if (completion)
            completion(older);
    };
    auto api = std::make_shared<API>();
    // A left room's history pages come from that history, not from the live room.
    if (historyId >= 1)
        api->chatListWithHistory(roomId, historyId, 0, first - 1, numOfPage, done);
    else
        api->chatList(roomId, 0, first - 1, numOfPage, done);
    return true;
}

// Starts after the last held message, or after the read mark with none held, and stops once the
// total is reached. It always reads the live room; scrollViewDidScroll calls it only when the
// history id is below 1.
bool ChatVC::loadNextPage(Completion completion, std::function<void()> failed) {
    if (!roomInfo)
        return false;
    const std::int32_t last = chatList.empty() ? roomInfo->readSequence() : chatList.back()->chatSequence();
    if (last >= roomInfo->totalChatCount() || isLoading)
        return false;
    isLoading = true;
    auto weak = weakSelf();
    std::make_shared<API>()->chatList(roomId, 1, last + 1, numOfPage,
                                      [weak, completion, failed](const std::shared_ptr<Model>& answer) {
                                          auto s = weak.lock();
                                          if (!s)
                                              return;
                                          s->isLoading = false;
                                          if (!answer && failed)
                                              failed();
                                          auto page = std::dynamic_pointer_cast<RP_ChatMessageList_R>(answer);
                                          if (!page || !page->chatList())
                                              return;
                                          const auto& newer = *page->chatList();
                                          s->chatList.insert(s->chatList.end(), newer.begin(), newer.end());
                                          s->refreshRoom();
                                          s->sendReadChat();
                                          if (completion)
                                              completion(newer);
                                      });
    return true;
}

// Pulling past the top pages back; passing the end by more than 5 points pages forward: with
// content 2000 and view 600 that needs y above 1405.
void ChatVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (isLoading)
        return;
    const double y = scrollView.contentOffset().y;
    const double C = scrollView.contentSize().height;
    const double H = scrollView.bounds().size.height;
    if (y < 0)
        loadPrevPage();
    else if (y - (C - H) > 5 && historyId < 1)
        loadNextPage();
}

void ChatVC::sendReadChat() {
    // A room the user left keeps no read mark: the server refuses one.
    if (!roomInfo || isExited)
        return;
    // With no messages the mark is 1; nothing is sent when the last held message is below the
    // current read mark. The answer's sequence becomes the new read mark.
    const std::int32_t last = chatList.empty() ? 1 : chatList.back()->chatSequence();
    if (last < roomInfo->readSequence())
        return;
    auto weak = weakSelf();
    std::make_shared<API>()->readChat(roomId, last, [weak](const std::shared_ptr<Model>& answer) {
        auto s = weak.lock();
        auto read = std::dynamic_pointer_cast<RP_ReadChat_S>(answer);
        if (s && read && s->roomInfo)
            s->roomInfo->setReadSequence(read->chatSequence());
    });
}

// Messages of other rooms and dropped chat types are ignored. Whether the end was loaded is read
// before the total is raised: with a total of 120 and message 120 held, message 121 is appended in
// place. Any other new message leaves a gap, so when the list should follow it the first page is
// reloaded around it; otherwise a banner shows it.
void ChatVC::onNewChat(const std::shared_ptr<RP_ChatMessageItem_R>& chat) {
    if (!roomInfo || !chat || !chat->roomId() || *chat->roomId() != roomId ||
        ChatMessageRules::isDropped(chat->chatType()))
        return;
    const bool wasLast = isLastChatLoaded();
    const std::int32_t total = roomInfo->totalChatCount();
    ChatMessageRules::raiseTotal(*roomInfo, *chat);
    ChatMessageRules::applyNewChatReadMarks(*roomInfo, *chat, userId());
    const bool own = ChatMessageRules::isOwn(*chat, userId());
    const bool bottom = isLastRowVisible();
    const bool locked = lockB->isSelected();
    if (chat->chatSequence() == total + 1 && wasLast) {
        chatList.push_back(chat);
        refreshRoom();
        // A locked list never scrolls; a message from someone else while not at the bottom gets
        // the banner instead.
        if (!locked && (own || bottom))
            scrollLastRowToBottom();
        else if (!own && !bottom)
            showNewChatBanner(chat);
        sendReadChat();
        return;
    }
    if (!locked && (own || bottom)) {
        roomInfo->setReadSequence(chat->chatSequence());
        loadFirstPage();
    } else if (!own && !bottom) {
        showNewChatBanner(chat);
    }
}

// The banner shows only when the sender is found in the user data list, whose name it uses.
void ChatVC::showNewChatBanner(const std::shared_ptr<RP_ChatMessageItem_R>& chat) {
    auto app = AppDelegate::shared();
    if (!chat || !chat->chatterId() || !app || !app->dataManager || !app->dataManager->userDataList)
        return;
    for (const auto& user : *app->dataManager->userDataList)
        if (user && user->uID() == chat->chatterId()) {
            notiName->setText(user->uNM().value_or(""));
            notiDesc->setText(chat->chatContent().value_or(""));
            notiV->setHidden(false);
            notiChat = chat;
            return;
        }
}

void ChatVC::onClickNoti() {
    notiV->setHidden(true);
    scrollToChat(notiChat, Position::bottom);
}

// A held message is scrolled to and marked read; otherwise the read mark moves to it and the first
// page reloads around it, scrolling it to the bottom whatever position was asked. Both ways end
// the scroll lock.
void ChatVC::scrollToChat(const std::shared_ptr<RP_ChatMessageItem_R>& chat, Position position) {
    if (!chat)
        return;
    for (std::size_t i = 0; i < chatList.size(); ++i)
        if (chatList[i]->chatSequence() == chat->chatSequence()) {
            scrollRow(static_cast<long>(i), position == Position::top ? ui::TableViewScrollPosition::top
                                                                      : ui::TableViewScrollPosition::bottom);
            sendReadChat();
            lockB->setSelected(false);
            return;
        }
    if (roomInfo)
        roomInfo->setReadSequence(chat->chatSequence());
    loadFirstPage();
    lockB->setSelected(false);
}

void ChatVC::onClickLock() {
    lockB->setSelected(!lockB->isSelected());
}

void ChatVC::onClickDown() {
    scrollToBottom();
}

// When the end is not loaded, the read mark moves to the total so the reloaded first page ends on
// the last message.
void ChatVC::scrollToBottom() {
    if (!roomInfo)
        return;
    if (!isLastChatLoaded()) {
        roomInfo->setReadSequence(roomInfo->totalChatCount());
        loadFirstPage();
        return;
    }
    scrollLastRowToBottom();
}

// --- pictures

void ChatVC::objcOpenAlbum(long row) {
    // Collects only the user's own images flagged mobile, in list order. The viewer starts at the
    // tapped image's file id, with the last match winning, or at 0 when the tapped row has no
    // image among them.
    if (chatList.empty())
        return;
    Files files;
    const auto me = userId();
    for (const auto& chat : chatList)
        if (chat->chatType() == ChatMessageRules::typeImage && chat->chatContent_TypeImage() &&
            chat->chatContent_TypeImage()->isMobile() && ChatMessageRules::isOwn(*chat, me))
            files.push_back(chat->chatContent_TypeImage());
    long start = 0;
    // An own emoticon row has no picture record: the viewer opens at the first picture.
    if (row >= 0 && row < static_cast<long>(chatList.size()))
        if (auto tapped = chatList[static_cast<std::size_t>(row)]->chatContent_TypeImage())
            for (std::size_t i = 0; i < files.size(); ++i)
                if (files[i]->fileId() == tapped->fileId())
                    start = static_cast<long>(i);
    auto viewer = std::make_shared<AlbumViewController>();
    viewer->files = files;
    viewer->startPage = start;
    viewer->currentIdx = start;
    viewer->imageType = FileDownLoadManager::destChat;
    present(viewer, true);
}

// Keeps only images for which the download manager returns true, with the room as receiver; the
// grid shows only when a navigation controller holds the room.
void ChatVC::openAlbum() {
    if (chatList.empty())
        return;
    Files files;
    const auto me = userId();
    auto manager = std::make_shared<FileDownLoadManager>();
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(self());
    for (const auto& chat : chatList) {
        const auto& image = chat->chatContent_TypeImage();
        if (chat->chatType() == ChatMessageRules::typeImage && image && image->isMobile() &&
            ChatMessageRules::isOwn(*chat, me) &&
            manager->getImage(receiver, image->uniqueFileName(), RequestKey(std::string())))
            files.push_back(image);
    }
    auto grid = std::make_shared<AlbumVC>();
    grid->files = files;
    if (auto nav = navigationController())
        nav->pushViewController(grid, true);
}

// --- answers and pushes

void ChatVC::responseTcpData(std::int32_t status, std::int32_t,
                             const std::optional<std::string>& responseCode,
                             const std::optional<std::string>& data, bool, const std::optional<std::string>&,
                             const RequestKey& requestKey) {
    // Answers whose key is not a string, and answers that did not succeed, are ignored.
    const auto key = requestKey.asString();
    if (!key)
        return;
    if (!answerSucceeded(status, responseCode))
        return;
    if (*key == CommandKey::notiChat) {
        onNewChat(decodeAnswer<RP_ChatMessageItem_R>(data));
    } else if (*key == CommandKey::notiInvite) {
        // Invites for another room, or arriving before room info, are ignored; otherwise the
        // push's list replaces the member list, reusing known member objects.
        auto push = decodeAnswer<RP_NotiInvitedChatter_R>(data);
        if (!push || push->roomId() != roomId || !roomInfo)
            return;
        // Members already known keep their read marks; new ones have read nothing yet.
        entity::ModelList<RP_CreateChatRoom_ChatterId_R> members;
        for (const auto& item :
             push->chatterList().value_or(entity::ModelList<RP_NotiInvitedChatter_Item_R>{})) {
            std::shared_ptr<RP_CreateChatRoom_ChatterId_R> member;
            if (roomInfo->chatterIdList())
                for (const auto& known : *roomInfo->chatterIdList())
                    if (known && known->chatterId() == item->chatterId()) {
                        member = known;
                        break;
                    }
            if (!member) {
                member = std::make_shared<RP_CreateChatRoom_ChatterId_R>();
                member->setChatterId(item->chatterId());
            }
            members.push_back(member);
        }
        roomInfo->setChatterIdList(members);
        refreshRoom();
    } else if (*key == CommandKey::notiUnread) {
        auto push = decodeAnswer<RP_NotiUnreadChatterCount_R>(data);
        // The room is redrawn only when the unread push changed something.
        if (push && roomInfo && ChatMessageRules::applyUnreadPush(*roomInfo, roomId, *push))
            refreshRoom();
    }
}
