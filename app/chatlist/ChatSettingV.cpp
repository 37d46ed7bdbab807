/*
 * Drives the room settings panel. loadFromNib builds the views and then calls awakeFromNib, which
 * records the panel in a single static slot and wires the table and buttons through weak handles.
 * updateMembers resolves the room's chatter ids to users via the data manager, orders them with
 * precedes and reloads the table, which reads joinUser. The star, alarm and leave requests change
 * data and the buttons only if the panel still exists when the answer comes. show and hide slide
 * mainView horizontally, and hiding_ keeps layoutSubviews from undoing a slide-out.
 */
#include "chatlist/ChatSettingV.h"

#include <algorithm>
#include <array>

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatSettingUserCell.h"
#include "chatlist/ChatlistRules.h"
#include "chatroom/ChatVC.h"
#include "core/API.h"
#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TopViewController.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/NavigationController.h"
#include "ui/popup/MessagePopup.h"

namespace {

// One function-local static slot; storing a new panel here releases the hold on the previous one.
std::shared_ptr<ChatSettingV>& currentSettingSlot() {
    static std::shared_ptr<ChatSettingV> panel;
    return panel;
}

// A text button with the panel's dark title colour and 14-point font; some callers recolour it
// afterwards.
std::shared_ptr<ui::Button> panelButton(const std::string& title) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(ui::Color::fromRGB255(60, 60, 60), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    return button;
}

// Missing texts come first; present ones by the code points of their composed forms.
int compareText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // When at least one is missing the result is the difference of has_value: missing against
    // present gives 0 - 1 = -1, and both missing gives 0.
    if (!a || !b)
        return a.has_value() - b.has_value();
    return ui::Text::compare(*a, *b);
}

int compareNumber(std::int32_t a, std::int32_t b) {
    // Three-way result without subtraction, so extreme values cannot overflow: 3 against 7 gives 0
    // - 1 = -1.
    return (a > b) - (a < b);
}

}  // namespace

ChatSettingV::ChatSettingV() = default;

// Builds the whole view tree in code and only then calls awakeFromNib, because that step wires
// views that must already exist.
std::shared_ptr<ChatSettingV> ChatSettingV::loadFromNib() {
    auto panel = std::make_shared<ChatSettingV>();
    panel->mainView = std::make_shared<ui::View>();
    panel->mainView->setBackgroundColor(ui::Color::whiteColor());
    panel->titleLabel = std::make_shared<ui::Label>();
    panel->titleLabel->setFont(ui::Font::boldSystemFont(17));
    panel->titleLabel->setText(std::string("대화상대"));
    panel->sortBtn = panelButton("");
    panel->tableView = std::make_shared<ui::TableView>();
    panel->tableView->setSeparatorColor(ui::Color::fromRGB255(236, 236, 236));
    panel->alarmBtn = panelButton("");
    panel->starBtn = panelButton("");
    panel->starBtn->setTitleColor(ui::Color::fromRGB255(200, 200, 200), ui::ControlState::normal);
    panel->imageBtn = panelButton("앨범");
    panel->inviteBtn = panelButton("초대");
    panel->outBtn = panelButton("나가기");
    panel->outBtn->setTitleColor(ui::Color::fromRGB255(220, 60, 50), ui::ControlState::normal);
    panel->closeBtn = panelButton("✕");
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             panel->titleLabel, panel->sortBtn, panel->closeBtn, panel->tableView, panel->imageBtn,
             panel->inviteBtn, panel->starBtn, panel->alarmBtn, panel->outBtn})
        panel->mainView->addSubview(v);
    panel->addSubview(panel->mainView);
    panel->awakeFromNib();
    return panel;
}

std::shared_ptr<ChatSettingV> ChatSettingV::current() {
    return currentSettingSlot();
}

void ChatSettingV::awakeFromNib() {
    UIPopup::awakeFromNib();
    // From here on current() returns this panel, and the static slot keeps it alive even after it
    // leaves the screen.
    currentSettingSlot() = self();
    tableView->setDelegate(self());
    tableView->setDataSource(self());
    tableView->registerCellFactory(identifier, [] { return std::make_shared<ChatSettingUserCell>(); });
    // Name order is on only when the stored UserAlignment value is exactly "NAME"; a missing value
    // or any other text leaves rank order.
    isNameSort = CommonFunc::getData("UserAlignment") == std::optional<std::string>("NAME");
    std::weak_ptr<ChatSettingV> weak = self();
    // Turns a member function into a touch handler that holds only a weak pointer, so the buttons
    // never keep the panel alive and taps after it is gone do nothing.
    auto on = [weak](void (ChatSettingV::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    sortBtn->addTarget(weak, on(&ChatSettingV::toggleSortOrder), ui::ControlEvent::touchUpInside);
    starBtn->addTarget(weak, on(&ChatSettingV::toggleFavorite), ui::ControlEvent::touchUpInside);
    alarmBtn->addTarget(weak, on(&ChatSettingV::toggleAlarm), ui::ControlEvent::touchUpInside);
    imageBtn->addTarget(weak, on(&ChatSettingV::onClickImage), ui::ControlEvent::touchUpInside);
    inviteBtn->addTarget(weak, on(&ChatSettingV::openInvite), ui::ControlEvent::touchUpInside);
    outBtn->addTarget(weak, on(&ChatSettingV::confirmExit), ui::ControlEvent::touchUpInside);
    closeBtn->addTarget(weak, on(&ChatSettingV::hide), ui::ControlEvent::touchUpInside);
}

double ChatSettingV::panelWidth() const {
    // At most 300, otherwise 80% rounded down: a 320-wide view gives 256, a 414-wide view gives
    // min(300, 331) = 300.
    return std::min(300.0, std::floor(bounds().width() * 0.8));
}

void ChatSettingV::layoutSubviews() {
    UIPopup::layoutSubviews();
    const double w = panelWidth();
    const double h = bounds().height();
    const auto safe = windowSafeAreaInsets();
    // While hiding, the slide-out animation owns mainView's frame; resetting it here would snap
    // the panel back into view.
    if (!hiding_)
        mainView->setFrame({bounds().width() - w, 0, w, h});
    titleLabel->setFrame({16, safe.top + 8, w - 120, 40});
    sortBtn->setFrame({w - 100, safe.top + 10, 48, 36});
    closeBtn->setFrame({w - 48, safe.top + 10, 40, 36});
    // Top of the footer strip. The table fills the space from below the header down to here, with
    // its height clamped to zero on very short views.
    const double bottom = h - safe.bottom - footerHeight;
    tableView->setFrame({0, safe.top + headerHeight, w, std::max(0.0, bottom - safe.top - headerHeight)});
    // Five equal footer slots from left to right, so at width 300 each button is 60 wide.
    const double slot = w / 5;
    double x = 0;
    for (const auto& button : {imageBtn, inviteBtn, starBtn, alarmBtn, outBtn}) {
        button->setFrame({x, bottom + 8, slot, footerHeight - 16});
        x += slot;
    }
}

// --- members

void ChatSettingV::updateMembers() {
    if (!data)
        return;
    updateSortButton();
    updateStarButton();
    updateAlarmButton();
    // Rebuilt from scratch on each call, so ids no longer in the list disappear, and keying by
    // chatter id drops duplicates.
    joinDict.clear();
    auto delegate = AppDelegate::shared();
    // Without the app delegate, its data manager or an id list, the member list ends up empty; ids
    // with no known user are skipped.
    if (delegate && delegate->dataManager && data->chatterIdList())
        for (const auto& member : *data->chatterIdList())
            if (member && member->chatterId())
                if (auto user = delegate->dataManager->user(member->chatterId()))
                    joinDict[*member->chatterId()] = user;
    // joinUser starts in map key order until sortMembers reorders it.
    joinUser.clear();
    for (const auto& [id, user] : joinDict)
        joinUser.push_back(user);
    sortMembers();
    tableView->reloadData();
}

bool ChatSettingV::precedes(const RP_DptUser_R& a, const RP_DptUser_R& b, bool byName, bool ascending) {
    // Descending is ascending with the arguments swapped, so every tie rule reverses together,
    // including the final id tie-break.
    if (!ascending)
        return precedes(b, a, byName, true);
    const int name = compareText(a.uNM(), b.uNM());
    const int rank = compareNumber(a.yNo(), b.yNo());
    const int position = compareText(a.poz(), b.poz());
    // byName picks the key order and the first key that differs decides: two users with equal
    // names and ranks 2 and 5 are ordered by rank, with 2 first.
    const std::array<int, 3> orders =
        byName ? std::array<int, 3>{name, rank, position} : std::array<int, 3>{rank, position, name};
    for (int order : orders)
        if (order != 0)
            return order < 0;
    // Equal on every key: the id keeps the order complete.
    return compareText(a.uID(), b.uID()) < 0;
}

void ChatSettingV::sortMembers() {
    // precedes serves as the strict ordering std::sort requires; the uID tie-break makes the order
    // of otherwise equal members deterministic.
    std::sort(joinUser.begin(), joinUser.end(),
              [this](const auto& a, const auto& b) { return precedes(*a, *b, isNameSort, isAscSort); });
}

void ChatSettingV::updateSortButton() {
    // Builds the image name from the two flags, e.g. rank order descending gives "chat_rank_desc".
    sortImage = std::string("chat_") + (isNameSort ? "name" : "rank") + "_" + (isAscSort ? "asc" : "desc");
    ChatlistRules::setButtonImage(*sortBtn, sortImage);
}

void ChatSettingV::updateStarButton() {
    // Only favorite() == 1 counts as on; any other value shows the white star.
    starImage = data && data->favorite() == 1 ? "star_yellow" : "star_white";
    ChatlistRules::setButtonImage(*starBtn, starImage);
}

void ChatSettingV::updateAlarmButton() {
    alarmImage = data && data->noti() == 1 ? "chat_alarm_on" : "chat_alarm_off";
    ChatlistRules::setButtonImage(*alarmBtn, alarmImage);
}

void ChatSettingV::toggleSortOrder() {
    // Only the direction toggles; isNameSort keeps the value read from the stored setting.
    isAscSort = !isAscSort;
    updateSortButton();
    sortMembers();
    tableView->reloadData();
}

// --- requests

void ChatSettingV::toggleFavorite() {
    if (!data)
        return;
    std::weak_ptr<ChatSettingV> weak = self();
    // Sends the room's current flag rather than the wanted one, and stores whatever isAdd the
    // answer carries. A missing roomId is sent as empty text.
    std::make_shared<API>()->setFavorite(data->roomId().value_or(""), data->favorite(),
                                         [weak](const std::shared_ptr<Model>& answer) {
                                             // A panel that is gone, an answer of another type or
                                             // cleared data each cause the reply to be dropped.
                                             auto s = weak.lock();
                                             auto reply = std::dynamic_pointer_cast<RP_SetFavorite_S>(answer);
                                             if (!s || !reply || !s->data)
                                                 return;
                                             s->data->setFavorite(reply->isAdd());
                                             s->updateStarButton();
                                         });
}

void ChatSettingV::toggleAlarm() {
    if (!data)
        return;
    std::weak_ptr<ChatSettingV> weak = self();
    std::make_shared<API>()->setNoti(data->roomId().value_or(""), data->noti(),
                                     [weak](const std::shared_ptr<Model>& answer) {
                                         auto s = weak.lock();
                                         auto reply = std::dynamic_pointer_cast<RP_SetNoti_S>(answer);
                                         if (!s || !reply || !s->data)
                                             return;
                                         s->data->setNoti(reply->noti());
                                         s->updateAlarmButton();
                                     });
}

void ChatSettingV::onClickImage() {
    // Does nothing once the chat room controller is gone.
    if (auto room = parent.lock())
        room->openAlbum();
}

void ChatSettingV::openInvite() {
    auto room = parent.lock();
    auto nav = room ? room->navigationController() : nullptr;
    // Inviting needs the room's navigation stack; without one the tap does nothing.
    if (!nav)
        return;
    auto editor = std::make_shared<ChatEditVC>();
    // Without data the editor gets an empty room id.
    editor->roomId = data ? data->roomId().value_or("") : "";
    editor->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    nav->pushViewController(editor, true);
}

void ChatSettingV::confirmExit() {
    std::weak_ptr<ChatSettingV> weak = self();
    // Only the yes button acts, and it goes through the weak handle, so a panel released meanwhile
    // triggers no exit.
    MessagePopup::showMessagePopup([weak](MessagePopup& popup) {
        popup.setTwoButtons(
            std::nullopt, localizedMessage("DIALOGTEXTCHATROOMEXIT"), std::string("예"),
            [weak] {
                if (auto s = weak.lock())
                    s->exitRoom();
            },
            std::string("아니오"), nullptr, 0);
    });
}

void ChatSettingV::exitRoom() {
    if (!data)
        return;
    std::weak_ptr<ChatSettingV> weak = self();
    std::make_shared<API>()->exitChatRoom(data->roomId().value_or(""), 1,
                                          [weak](const std::shared_ptr<Model>& answer) {
                                              auto s = weak.lock();
                                              // A refused leave keeps the panel and the room: the user is
                                              // still a member.
                                              if (s && answer)
                                                  s->closeAfterExit();
                                          });
}

void ChatSettingV::closeAfterExit() {
    // Takes the panel off screen first, then leaves the room screen: popped when it is on a
    // navigation stack, otherwise dismissed without animation.
    removeFromSuperview();
    auto room = parent.lock();
    if (!room)
        return;
    if (auto nav = room->navigationController())
        nav->popViewController(true);
    else
        room->dismiss(false);
}

// --- sliding

void ChatSettingV::show() {
    // Clears the flag before layout so layoutSubviews places mainView at rest, then moves it one
    // panel width right and animates it back; a 300-wide panel resting at x 100 starts at 400.
    hiding_ = false;
    layoutIfNeeded();
    auto frame = mainView->frame();
    frame.origin.x += frame.width();
    mainView->setFrame(frame);
    frame.origin.x -= frame.width();
    ui::View::animate(slideSeconds, 0, ui::AnimationOptions::curveEaseOut,
                      [&] { mainView->setFrame(frame); });
}

void ChatSettingV::hide() {
    // Set before animating so a layout pass during the slide cannot pull mainView back. The panel
    // is removed only when the animation ends, and only if it still exists.
    hiding_ = true;
    auto frame = mainView->frame();
    frame.origin.x += frame.width();
    std::weak_ptr<ChatSettingV> weak = self();
    ui::View::animate(
        slideSeconds, 0, ui::AnimationOptions::curveEaseOut, [&] { mainView->setFrame(frame); },
        [weak](bool) {
            if (auto s = weak.lock())
                s->removeFromSuperview();
        });
}

// --- table

long ChatSettingV::numberOfRowsInSection(ui::TableView&, long) {
    // Rows come straight from joinUser, so any change to it must be followed by a table reload.
    return static_cast<long>(joinUser.size());
}

std::shared_ptr<ui::TableViewCell> ChatSettingV::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<ChatSettingUserCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = std::make_shared<ChatSettingUserCell>();
    // Indexes joinUser directly, so the table must be reloaded after each change for the row to
    // stay in range.
    cell->data = joinUser[static_cast<std::size_t>(indexPath.row)];
    cell->configureCell();
    return cell;
}

double ChatSettingV::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}
