// The hub's title bars and tab strip.

#include <algorithm>

#include "chatlist/buddy/ChatBuddyListLayout.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "organisation/CommunicationViewController.h"
#include "organisation/HubRoomPage.h"
#include "organisation/chart/OrgSearchRules.h"
#include "organisation/picker/SearchTitleBar.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/ModalKeys.h"
#include "ui/layout/ControlHelper.h"

using Hub = CommunicationViewController;

namespace {

// Makes a 50 by 50 image button whose 10-point insets on each side leave a 30 by 30 image area.
// The `right` flag only goes through to the layout helper's placement arguments. The button is not
// added to the bar, so each caller must call addSubview itself. The action is copied into the
// closure and fires on touch-up inside.
std::shared_ptr<ui::Button> squareButton(UIRelativeLayout& bar, const std::string& image, bool right,
                                         const std::function<void()>& action) {
    auto button = ControlHelper::createButton(bar, false, false, false, right, false, std::nullopt,
                                              std::nullopt, AppFunc::loadBundleImage(image), nullptr, nullptr,
                                              nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    button->setImageEdgeInsets({10, 10, 10, 10});
    button->addAction([action](ui::Control&, const ui::Event*) { action(); },
                      ui::ControlEvent::touchUpInside);
    return button;
}

// Adds one more touch-up handler and leaves any earlier ones in place, so both run. The selection
// bars depend on this: their back button keeps the empty action from squareButton and gets its
// real action here.
void whenTapped(const std::shared_ptr<ui::Button>& button, std::function<void()> action) {
    button->addAction([action = std::move(action)](ui::Control&, const ui::Event*) { action(); },
                      ui::ControlEvent::touchUpInside);
}

}  // namespace

// --- main bar

Hub::CommnicationTitleBar::CommnicationTitleBar() {
    setBackgroundColor(::SearchTitleBar::barColor());
    // The closures capture the bar as a raw pointer, so the buttons the bar owns hold no shared
    // ownership of it.
    auto* raw = this;
    menuButton = squareButton(*this, "navigation_launcher.png", false, [raw] { raw->onMenuClick(); });
    titleImage = std::make_shared<ui::ImageView>();
    titleImage->setImage(AppFunc::loadBundleImage("navigation_chat.png"));
    // The image only gets layout params here; it joins the view tree in the loop below together
    // with the other children.
    ControlHelper::addParams(*this, false, false, false, false, 30, 30, 10, 50, 0, 0)->baseView = titleImage;
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 85, 50, 0, 18);
    titleTextView->setText(localizedMessage("MENU_CHAT"));
    searchButton = squareButton(*this, "navigation_search.png", true, [raw] { raw->onSearchClick(); });
    // Children are attached after all of them have layout params, and this order is also their
    // drawing order.
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{menuButton, titleImage,
                                                                              titleTextView, searchButton})
        addSubview(child);
}

// Does nothing once the hub is gone. Passes true, where the hub's own openMenu() after an unlock
// passes false.
void Hub::CommnicationTitleBar::onMenuClick() {
    if (auto hub = parentVC.lock())
        hub->openMenu(true);
}

void Hub::CommnicationTitleBar::onSearchClick() {
    if (auto hub = parentVC.lock())
        hub->startSearch();
}

// --- search bar

Hub::SearchTitleBar::SearchTitleBar() {
    // The `::SearchTitleBar` helpers are the separate top-level class from the picker header, not
    // this nested bar of the same name. The hub bars share its colour and buttons through it.
    setBackgroundColor(::SearchTitleBar::barColor());
    backButton = ::SearchTitleBar::makeBackButton(*this);
    searchTextView = ::SearchTitleBar::makeSearchField(*this, 50, 50);
    // The aliasing constructor builds a pointer to this bar that owns only `alive_`. The field's
    // delegate reference therefore shares ownership of that counter and never of the bar itself.
    searchTextView->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    clearButton = ::SearchTitleBar::makeEdgeButton(*this, "navigation_clear.png", 0);
    addSubview(backButton);
    addSubview(searchTextView);
    addSubview(clearButton);
    auto* raw = this;
    whenTapped(backButton, [raw] { raw->onBackClick(); });
    whenTapped(clearButton, [raw] { raw->onClearClick(); });
    ui::ModalKeys::goesBackOnEscape(backButton);
}

// Code 50 is the one the hub's selectSubMenu receives for leaving search.
void Hub::SearchTitleBar::onBackClick() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(50);
}

void Hub::SearchTitleBar::onClearClick() {
    searchTextView->setText("");
}

void Hub::SearchTitleBar::updateClearButton(ui::TextField& textField, ui::TextRange range,
                                            const std::string& replacement) {
    // Judges the text as it will be after the edit, not before it. For example, with text "a", a
    // range over that one character and an empty replacement, the result is empty and the clear
    // button hides.
    clearButton->setHidden(textAfterChange(textField.text(), range, replacement).empty());
}

bool Hub::SearchTitleBar::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                        const std::string& replacement) {
    // Always accepts the edit; the only side effect is the clear button's visibility.
    updateClearButton(textField, range, replacement);
    return true;
}

bool Hub::SearchTitleBar::textFieldShouldReturn(ui::TextField& textField) {
    // Drops the keyboard before searching. The search always uses the field's whole current text,
    // and an empty string is passed on as it is.
    textField.resignFirstResponder();
    if (auto hub = parentVC.lock())
        hub->search(textField.text());
    return true;
}

// --- selection bars

Hub::SelectionBar::SelectionBar() {
    setBackgroundColor(::SearchTitleBar::barColor());
    // The empty action is a placeholder; each subclass attaches its real back handler with
    // whenTapped.
    backButton = squareButton(*this, "navigation_prev.png", false, [] {});
    selCntTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 100, 0, 18);
    addSubview(backButton);
    addSubview(selCntTextView);
}

std::shared_ptr<ui::Button> Hub::SelectionBar::actionButton(const std::string& image, double right) {
    // Right-edge buttons are created and attached in the order the subclass calls this. Their
    // right margins are set later by setRightMargin.
    auto button = ::SearchTitleBar::makeEdgeButton(*this, image, right);
    addSubview(button);
    return button;
}

void Hub::SelectionBar::setRightMargin(const std::shared_ptr<ui::Button>& button, double right) {
    // When the button has no params in this bar, nothing changes. The caller must run
    // layoutRelativeChildren for a new margin to show.
    if (auto params = findLayoutParams(this, button.get()))
        params->rightMargin = right;
}

Hub::ChatBuddyTitleBar::ChatBuddyTitleBar() {
    // These starting margins only hold until the first setSelectionCount. That call re-spaces the
    // buttons in steps of 40 from the edge.
    newChatButton = actionButton("navigation_chat.png", 50);
    newMessageButton = actionButton("navigation_message.png", 50);
    subMenuButton = actionButton("navigation_hidden_function.png", 0);
    auto* raw = this;
    whenTapped(backButton, [raw] { raw->onBackClick(); });
    whenTapped(newChatButton, [raw] { raw->onNewChat(); });
    whenTapped(newMessageButton, [raw] { raw->onNewMessage(); });
    whenTapped(subMenuButton, [raw] { raw->onSubMenu(); });
}

void Hub::ChatBuddyTitleBar::setSelectionCount(std::int64_t ownGroups, std::int64_t orgGroups,
                                               std::int64_t users, std::int64_t orgUsers) {
    // The label shows the plain sum; for example, 1 own group, 0 organisation groups, 2 users and
    // 0 organisation users show "3". The four parts are kept for onSubMenu.
    selCntTextView->setText(std::to_string(ownGroups + orgGroups + users + orgUsers));
    selectedGrpCount = ownGroups;
    selectedOrgaGrpCount = orgGroups;
    selectedUserCount = users;
    selectedOrgaUserCount = orgUsers;
    // Only the two user counts decide this; group counts play no part. With users 0 and orgUsers
    // 2, the sub-menu button hides and new chat and new message shift right to 40 and 0. Otherwise
    // they sit at 80, 40 and 0.
    const bool onlyOrganisationMembers = users < 1 && orgUsers >= 1;
    newChatButton->setHidden(false);
    newMessageButton->setHidden(false);
    subMenuButton->setHidden(onlyOrganisationMembers);
    setRightMargin(newChatButton, onlyOrganisationMembers ? 40 : 80);
    setRightMargin(newMessageButton, onlyOrganisationMembers ? 0 : 40);
    setRightMargin(subMenuButton, 0);
    layoutRelativeChildren();
}

// This bar's actions reach the hub only as menu codes: 20 for back, 24 for new chat and 25 for new
// message.
void Hub::ChatBuddyTitleBar::onBackClick() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(20);
}

void Hub::ChatBuddyTitleBar::onNewChat() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(24);
}

void Hub::ChatBuddyTitleBar::onNewMessage() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(25);
}

// Needs both the hub and its sub-menu controller, and rebuilds the menu's entries on every tap.
void Hub::ChatBuddyTitleBar::onSubMenu() {
    auto hub = parentVC.lock();
    if (!hub || !hub->subMenuVC)
        return;
    auto& menu = *hub->subMenuVC;
    menu.clearMenus();
    // A std::optional compared with a number is false while it is empty. So before any
    // setSelectionCount only Delete is offered. Add user (21) and edit (22) appear only when
    // exactly one own group and nothing else is selected.
    if (selectedUserCount == 0 && selectedOrgaGrpCount == 0 && selectedOrgaUserCount == 0 &&
        selectedGrpCount == 1) {
        menu.addMenu("navigation_add_buddy.png", localizedMessage("CHATROOMLIST_SUBMENU_ADDUSER"), 21);
        menu.addMenu("navigation_list_edit.png", localizedMessage("CHATROOMLIST_SUBMENU_EDIT"), 22);
    }
    // Delete (23) is offered in every case. The menu is presented without animation.
    menu.addMenu("navigation_delete.png", localizedMessage("CHATROOMLIST_SUBMENU_DELETE"), 23);
    hub->present(hub->subMenuVC, false);
}

Hub::OrganogramTitleBar::OrganogramTitleBar() {
    newChatButton = actionButton("navigation_chat.png", 50);
    newMessageButton = actionButton("navigation_message.png", 50);
    addBuddyButton = actionButton("navigation_buddy.png", 0);
    auto* raw = this;
    whenTapped(backButton, [raw] { raw->onBackClick(); });
    whenTapped(newChatButton, [raw] { raw->onNewChat(); });
    whenTapped(newMessageButton, [raw] { raw->onNewMessage(); });
    whenTapped(addBuddyButton, [raw] { raw->onAddBuddy(); });
}

void Hub::OrganogramTitleBar::setSelectionCount(std::int64_t groups, std::int64_t users) {
    selCntTextView->setText(std::to_string(groups + users));
    selectedOrgaGrpCount = groups;
    selectedOrgaUserCount = users;
    // Unlike the buddy bar, every button stays visible here and the spacing is fixed at 80, 40 and
    // 0.
    for (const auto& button : {newChatButton, newMessageButton, addBuddyButton})
        button->setHidden(false);
    setRightMargin(newChatButton, 80);
    setRightMargin(newMessageButton, 40);
    setRightMargin(addBuddyButton, 0);
    layoutRelativeChildren();
}

// Codes 30 to 33 carry back, new chat, new message and add buddy to the hub.
void Hub::OrganogramTitleBar::onBackClick() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(30);
}

void Hub::OrganogramTitleBar::onNewChat() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(31);
}

void Hub::OrganogramTitleBar::onNewMessage() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(32);
}

void Hub::OrganogramTitleBar::onAddBuddy() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(33);
}

Hub::ChatRoomTitleBar::ChatRoomTitleBar() {
    editRoomButton = actionButton("navigation_list_edit.png", 50);
    exitRoomButton = actionButton("navigation_list_quit.png", 0);
    auto* raw = this;
    whenTapped(backButton, [raw] { raw->onBackClick(); });
    whenTapped(editRoomButton, [raw] { raw->onEdit(); });
    whenTapped(exitRoomButton, [raw] { raw->onExit(); });
}

void Hub::ChatRoomTitleBar::setSelectionCount(std::int64_t rooms) {
    selCntTextView->setText(std::to_string(rooms));
    selectedRoomCount = rooms;
    // Renaming only makes sense for a single room, so edit shows only when the count is exactly 1.
    // When it hides, its margin is left as it was.
    editRoomButton->setHidden(rooms != 1);
    exitRoomButton->setHidden(false);
    if (rooms == 1)
        setRightMargin(editRoomButton, 40);
    setRightMargin(exitRoomButton, 0);
    layoutRelativeChildren();
}

void Hub::ChatRoomTitleBar::onBackClick() {
    // Unlike the other bars, back here sends no menu code. It clears the page's checks directly
    // and resets this bar through updateChatRoomTitleBar(0).
    if (auto hub = parentVC.lock()) {
        hub->chatRoomListLayout->clearChecks();
        hub->updateChatRoomTitleBar(0);
    }
}

void Hub::ChatRoomTitleBar::onEdit() {
    // Edit and exit act on the rooms the page has checked, not on this bar's count.
    if (auto hub = parentVC.lock())
        hub->chatRoomListLayout->openRoomNameEdit();
}

void Hub::ChatRoomTitleBar::onExit() {
    if (auto hub = parentVC.lock())
        hub->chatRoomListLayout->confirmExitChecked();
}

Hub::PrivateAddrTitleBar::PrivateAddrTitleBar() {
    addUserButton = actionButton("navigation_add.png", 50);
    editButton = actionButton("navigation_list_edit.png", 50);
    deleteButton = actionButton("navigation_delete.png", 0);
    auto* raw = this;
    whenTapped(backButton, [raw] { raw->onBackClick(); });
    whenTapped(addUserButton, [raw] { raw->onAddUser(); });
    whenTapped(editButton, [raw] { raw->onEdit(); });
    whenTapped(deleteButton, [raw] { raw->onDelete(); });
}

// Codes 40 to 43 carry back, add user, edit and delete.
void Hub::PrivateAddrTitleBar::onBackClick() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(40);
}

void Hub::PrivateAddrTitleBar::onAddUser() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(41);
}

void Hub::PrivateAddrTitleBar::onEdit() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(42);
}

void Hub::PrivateAddrTitleBar::onDelete() {
    if (auto hub = parentVC.lock())
        hub->selectSubMenu(43);
}

// --- tab strip

Hub::CommnicationTabBar::CommnicationTabBar() {
    // One colour serves both the moving mark and the separators between tabs.
    const auto markColour = ui::Color::fromRGB255(28, 44, 77);
    backView = std::make_shared<ui::View>();
    backView->setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    addMatchParentParams()->baseView = backView;
    backButtonView = std::make_shared<ui::View>();
    backButtonView->setBackgroundColor(markColour);
    // This tab-wide view is the highlight behind the selected tab. moveSelectionMark moves it.
    addParamsWithWidth(tabWidth)->baseView = backButtonView;
    buttonsLayout = std::make_shared<UILinearLayout>();
    buttonsLayout->setBackgroundColor(ui::Color::clearColor());
    addMatchParentParams()->baseView = buttonsLayout;
    // Each tab keeps a fixed width of tabWidth at full height, with a 12-point title from the
    // localized key.
    auto tab = [this](const char* key) {
        return ControlHelper::createLinearButton(*buttonsLayout, false, ui::Color::whiteColor(), std::nullopt,
                                                 nullptr, nullptr, nullptr, nullptr, tabWidth,
                                                 matchParentSize, 0, 0, 0, 0, 12, localizedMessage(key));
    };
    auto separator = [this, markColour] {
        return ControlHelper::createLinearView(*buttonsLayout, markColour, separatorWidth, 15, 15, 0, 0, 0);
    };
    // The tab number comes from the button's position, not from the key. Tab 1 shows SECTION2 and
    // tab 2 shows SECTION1.
    button1 = tab("CHAT_TITLE_SECTION2");
    bar1 = separator();
    button2 = tab("CHAT_TITLE_SECTION1");
    bar2 = separator();
    button3 = tab("CHAT_TITLE_SECTION3");
    bar3 = separator();
    button4 = tab("CHAT_TITLE_SECTION5");
    // The linear layout places the children left to right in this order. The row is 4 × 79.25 + 3
    // × 1 = 320 points wide.
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{button1, bar1, button2, bar2,
                                                                              button3, bar3, button4})
        buttonsLayout->addSubview(child);
    backButtonLineView = std::make_shared<ui::View>();
    backButtonLineView->setBackgroundColor(ui::Color::whiteColor());
    // These params are built by hand because the 2-point line needs the alignParentBottom rule.
    // They are pushed straight into the bar's params list.
    auto lineParams = std::make_shared<RelativeLayoutParams>(tabWidth, 2);
    lineParams->addRule(alignParentBottom);
    lineParams->baseView = backButtonLineView;
    params.push_back(lineParams);
    // The attach order gives the drawing order: background, then mark, then buttons, with the
    // white line on top.
    addSubview(backView);
    addSubview(backButtonView);
    addSubview(buttonsLayout);
    addSubview(backButtonLineView);
    auto* raw = this;
    // The handler passes the sender itself, so moveToTab can tell the four buttons apart.
    for (const auto& button : {button1, button2, button3, button4})
        button->addAction([raw](ui::Control& sender, const ui::Event*) { raw->moveToTab(sender); },
                          ui::ControlEvent::touchUpInside);
}

void Hub::CommnicationTabBar::moveToTab(const ui::Control& sender) {
    std::int64_t tab = 0;
    // Buttons are matched by address. Any other sender returns without moving the page.
    if (&sender == button1.get())
        tab = 1;
    else if (&sender == button2.get())
        tab = 2;
    else if (&sender == button3.get())
        tab = 3;
    else if (&sender == button4.get())
        tab = 4;
    else
        return;
    if (auto hub = parentVC.lock())
        hub->moveToPage(tab);
}

void Hub::CommnicationTabBar::moveSelectionMark(double x, double pageWidth) {
    // The tabs keep their widths on wider pages, so the mark steps by a tab, not by a share of the page.
    const double pages = pageWidth > 0 ? std::min(x / pageWidth, 3.0) : 0;
    // Each whole page moves the mark one tab plus one separator, 80.25 points. With 375-wide pages
    // and x at 562.5, pages is 1.5 and the margin is 120.375, halfway between tabs 2 and 3. The
    // clamp at 3 keeps the margin at most 240.75, and a page width of zero leaves the mark at the
    // first tab.
    const double margin = pages * (tabWidth + separatorWidth);
    // The mark and the bottom line always move together.
    for (const auto& view : {backButtonView, backButtonLineView})
        if (auto params = findLayoutParams(this, view.get()))
            params->leftMargin = margin;
    layoutRelativeChildren();
}

void Hub::CommnicationTabBar::selectTab(std::int64_t tab) {
    const std::shared_ptr<ui::Button> buttons[] = {button1, button2, button3, button4};
    // Every tab goes back to regular 12-point first, so only the chosen one ends up bold 13-point.
    // A tab outside 1 to 4 leaves all of them regular and logs "default".
    for (const auto& button : buttons)
        button->titleLabel()->setFont(ControlHelper::font(false, 12));
    if (tab >= 1 && tab <= 4)
        buttons[tab - 1]->titleLabel()->setFont(ControlHelper::font(true, 13));
    else
        ui::log("default");
}
