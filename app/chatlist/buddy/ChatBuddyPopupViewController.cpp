/*
 * Builds and drives the buddy picker. A title bar swaps with a search bar, a two-tab bar sits
 * below them, and a paging scroll view holds the buddy tree page and the organogram page, with the
 * base's chip strip (addingLayout) above. Checks on either page arrive through groupCheckChanged
 * and userCheckChanged and become chips in selectedGroupOrUsers. Removing a chip unchecks the row
 * on both pages, and selectionChanged slides the tab bar and pages down while any chip exists.
 * viewDidLoad must run before the bars and pages act, since it gives them their weak links back
 * here; onConfirm closes the picker and then hands the choice to every delegate that is set.
 */
#include "chatlist/buddy/ChatBuddyPopupViewController.h"

#include <algorithm>
#include <cmath>

#include "core/AppDelegate.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Window.h"

namespace {

constexpr double chipStripHeight = AddingLayoutPopupBaseViewController::chipHeight;
// The pages start below the title bar and the tab bar; the chip strip, when shown, adds its height
// on top of this.
constexpr double pagesTop =
    ChatBuddyPopupViewController::barHeight + ChatBuddyPopupViewController::tabBarHeight;

}  // namespace

ChatBuddyPopupViewController::ChatBuddyPopupViewController() {
    titleBar = std::make_shared<ChatBuddyPopupTitleBar>();
    screenLayout->addParamsWithHeight(barHeight)->baseView = titleBar;
    searchTitleBar = std::make_shared<SearchTitleBar>();
    // The search bar takes the same slot as the title bar and starts hidden; setSearchMode and
    // selectTab swap the two.
    screenLayout->addParamsWithHeight(barHeight)->baseView = searchTitleBar;
    searchTitleBar->setHidden(true);
    tabBar = std::make_shared<ChatBuddyPopupTabBar>();
    auto tabParams = screenLayout->addParamsWithHeight(tabBarHeight);
    tabParams->topMargin = barHeight;
    tabParams->baseView = tabBar;
    pageLayout = std::make_shared<ui::ScrollView>();
    auto pageParams = screenLayout->addMatchParentParams();
    pageParams->topMargin = pagesTop;
    pageParams->baseView = pageLayout;
    pageLayout->setPagingEnabled(true);
    pageLayout->setShowsHorizontalScrollIndicator(false);
    pageLayout->setShowsVerticalScrollIndicator(false);
    pageLayout->setBounces(false);
    pageLayout->setDelegate(
        std::shared_ptr<ui::ScrollViewDelegate>(alive_, static_cast<ui::ScrollViewDelegate*>(this)));
    chatBuddyPopupLayout = std::make_shared<ChatBuddyPopupLayout>(ui::Rect{});
    organogramPopupLayout = std::make_shared<OrganogramPopupLayout>(ui::Rect{});
    pageLayout->addSubview(chatBuddyPopupLayout);
    pageLayout->addSubview(organogramPopupLayout);
    // The first page height assumes no chips; viewDidLayoutSubviews and selectionChanged redo it.
    placePages(pageHeight(false));

    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(searchTitleBar);
    screenLayout->bringSubviewToFront(addingLayout);
    screenLayout->addSubview(tabBar);
    screenLayout->addSubview(pageLayout);
}

std::shared_ptr<ChatBuddyPopupViewController> ChatBuddyPopupViewController::self() {
    return std::static_pointer_cast<ChatBuddyPopupViewController>(sharedController());
}

double ChatBuddyPopupViewController::pageHeight(bool withChips) const {
    // Window height less the status bar, the bars above the pages and, when chips are shown, the
    // chip strip.
    return BaseViewController::appWindowSize().height - BaseViewController::appStatusBarHeight() - pagesTop -
           (withChips ? chipStripHeight : 0);
}

void ChatBuddyPopupViewController::placePages(double height) {
    const double width = BaseViewController::appWindowSize().width;
    // The pages sit side by side, one window width each: with width 375 the content is 750 wide
    // and the organogram page starts at x 375.
    pageLayout->setContentSize({2 * width, height});
    chatBuddyPopupLayout->setFrame({0, 0, width, height});
    organogramPopupLayout->setFrame({width, 0, width, height});
}

void ChatBuddyPopupViewController::viewDidLoad() {
    AddingLayoutPopupBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto me = self();
    // Each bar and page gets a weak link back here; until this runs, their lock() calls come back
    // empty and their handlers do nothing.
    titleBar->parentVC = me;
    searchTitleBar->parentVC = me;
    tabBar->parentVC = me;
    chatBuddyPopupLayout->parentPopupVC = me;
    chatBuddyPopupLayout->parentVC = me;
    organogramPopupLayout->parentPopupVC = me;
    organogramPopupLayout->parentVC = me;
}

void ChatBuddyPopupViewController::viewWillAppear(bool animated) {
    AddingLayoutPopupBaseViewController::viewWillAppear(animated);
    // Both pages reload on every appearance, not only the first.
    chatBuddyPopupLayout->queryData();
    organogramPopupLayout->queryData();
    titleBar->updateCount(0);
    chatBuddyPopupLayout->canGroupSelect = canGroupSelect;
    organogramPopupLayout->canGroupSelect = canGroupSelect;
    // Each appearance resets the tab bar and title bar to the first tab's state and leaves search
    // mode.
    selectTab(1);
    // The caller's choice becomes chips once: the picker appears again after whatever covered it.
    if (prevSelectedAdded_)
        return;
    prevSelectedAdded_ = true;
    // Items already chosen are skipped, so a duplicate in the caller's lists gives one chip.
    if (prevSelectedGroups)
        for (const auto& group : *prevSelectedGroups)
            if (group && !isChosen(*group))
                addGroupIcon(group);
    if (prevSelectedUsers)
        for (const auto& user : *prevSelectedUsers)
            if (user && !isChosen(*user))
                addUserIcon(user);
}

void ChatBuddyPopupViewController::viewDidLayoutSubviews() {
    AddingLayoutPopupBaseViewController::viewDidLayoutSubviews();
    // The page height follows whether the chip strip is visible at this moment.
    placePages(pageHeight(!addingLayout->isHidden()));
}

// --- pages and tabs

void ChatBuddyPopupViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView == pageLayout.get())
        onPageScrolled(scrollView.contentOffset().x);
}

void ChatBuddyPopupViewController::onPageScrolled(double x) {
    tabBar->moveIndicator(x);
    const double width = pageLayout->frame().size.width;
    // Before the scroll view has a width there is no page to compute, and this also avoids
    // dividing by zero.
    if (width <= 0)
        return;
    // Pages count from 1 and the nearest one wins: width 375 and x 200 give lround(0.53) + 1 =
    // page 2.
    const int page = static_cast<int>(std::lround(x / width)) + 1;
    // selectTab runs only when the page changes, not on every scroll step.
    if (page != previousPage) {
        selectTab(page);
        previousPage = page;
    }
}

void ChatBuddyPopupViewController::moveToPage(int page) {
    // Page 1 is offset 0 and page 2 is one window width.
    pageLayout->setContentOffset({BaseViewController::appWindowSize().width * (page - 1), 0});
}

void ChatBuddyPopupViewController::selectTab(int tab) {
    tabBar->setSelectedTab(tab);
    // The search button shows only on tab 2; tabs other than 1 and 2 leave it as it is.
    if (tab == 2)
        titleBar->searchButton->setHidden(false);
    else if (tab == 1)
        titleBar->searchButton->setHidden(true);
    else
        ui::log("default");
    // Choosing a tab always leaves search mode on the bars and hides the keyboard.
    titleBar->setHidden(false);
    searchTitleBar->setHidden(true);
    searchTitleBar->searchTextView->resignFirstResponder();
}

std::vector<ui::KeyCommand> ChatBuddyPopupViewController::keyCommands() {
    // Escape acts like the back button of whichever bar is showing: it leaves search first, and
    // otherwise closes the picker.
    return {{ui::keyInputEscape, ui::keyModifierNone, [](ui::Responder& responder) {
                 auto& picker = static_cast<ChatBuddyPopupViewController&>(responder);
                 if (!picker.searchTitleBar->isHidden())
                     picker.searchTitleBar->onBackClick();
                 else
                     picker.titleBar->onBackClick();
             }}};
}

void ChatBuddyPopupViewController::setSearchMode(bool on) {
    auto field = searchTitleBar->searchTextView;
    if (on) {
        // Entering search starts from an empty field with the keyboard up.
        field->setText("");
        field->becomeFirstResponder();
    } else {
        field->resignFirstResponder();
    }
    searchTitleBar->setHidden(!on);
    titleBar->setHidden(on);
}

// --- the choice

bool ChatBuddyPopupViewController::isChosen(const RP_DptGrp_R& group) const {
    return std::any_of(selectedGroupOrUsers.begin(), selectedGroupOrUsers.end(), [&](const Choice& choice) {
        const auto* chosen = std::get_if<std::shared_ptr<RP_DptGrp_R>>(&choice);
        // Groups count as the same by gID alone.
        return chosen && *chosen && (*chosen)->gID() == group.gID();
    });
}

bool ChatBuddyPopupViewController::isChosen(const RP_DptUser_R& user) const {
    const auto id = user.getUserId();
    return std::any_of(selectedGroupOrUsers.begin(), selectedGroupOrUsers.end(), [&](const Choice& choice) {
        const auto* chosen = std::get_if<std::shared_ptr<RP_DptUser_R>>(&choice);
        // Users match by getUserId, and two users without an id compare equal, since both
        // optionals are empty.
        return chosen && *chosen && (*chosen)->getUserId() == id;
    });
}

void ChatBuddyPopupViewController::groupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& group) {
    if (!group)
        return;
    if (group->isCheck()) {
        // One chip a group, from whichever tree it was checked in.
        if (!isChosen(*group))
            addGroupIcon(group);
    } else {
        removeGroupIcon(group);
    }
}

void ChatBuddyPopupViewController::userCheckChanged(const std::shared_ptr<RP_DptUser_R>& user) {
    if (!user)
        return;
    if (user->isCheck()) {
        // One chip a person: no receiver or invitee twice.
        if (!isChosen(*user))
            addUserIcon(user);
    } else {
        removeUserIcon(user);
    }
}

// However a choice goes (a chip, or a row unchecked on either page), no row of it stays marked.
void ChatBuddyPopupViewController::removeGroupIcon(const std::shared_ptr<RP_DptGrp_R>& group) {
    // The base drops the chip first; the rows are then unchecked on both pages, whichever page the
    // choice came from.
    AddingLayoutPopupBaseViewController::removeGroupIcon(group);
    groupIconRemoved(group);
}

void ChatBuddyPopupViewController::removeUserIcon(const std::shared_ptr<RP_DptUser_R>& user) {
    AddingLayoutPopupBaseViewController::removeUserIcon(user);
    userIconRemoved(user);
}

void ChatBuddyPopupViewController::groupIconRemoved(const std::shared_ptr<RP_DptGrp_R>& group) {
    chatBuddyPopupLayout->uncheckGroup(group);
    organogramPopupLayout->uncheckGroup(group);
}

void ChatBuddyPopupViewController::userIconRemoved(const std::shared_ptr<RP_DptUser_R>& user) {
    chatBuddyPopupLayout->uncheckUser(user);
    organogramPopupLayout->uncheckUser(user);
}

void ChatBuddyPopupViewController::selectionChanged() {
    const auto count = static_cast<long>(selectedGroupOrUsers.size());
    auto tabParams = findLayoutParams(screenLayout.get(), tabBar.get());
    auto pageParams = findLayoutParams(screenLayout.get(), pageLayout.get());
    auto layout = screenLayout;
    std::weak_ptr<ChatBuddyPopupViewController> weak = self();
    // Only the change between no chips and some chips moves the layout; adding a second chip just
    // updates the confirm button and the count.
    if (count > 0) {
        if (addingLayout->isHidden()) {
            addingLayout->setHidden(false);
            if (tabParams)
                tabParams->topMargin = barHeight + chipStripHeight;
            if (pageParams)
                pageParams->topMargin = pagesTop + chipStripHeight;
            // The closures hold the controller weakly, so a picker closed mid-animation is not
            // kept alive and its pages are not resized.
            ui::View::animate(relayoutDuration, [layout, weak] {
                layout->layoutRelativeChildren();
                if (auto me = weak.lock())
                    me->placePages(me->pageHeight(true));
            });
        }
        titleBar->setConfirmEnabled(true);
    } else {
        if (!addingLayout->isHidden()) {
            if (tabParams)
                tabParams->topMargin = barHeight;
            if (pageParams)
                pageParams->topMargin = pagesTop;
            // When the last chip goes, the strip is hidden only after the slide ends, so it stays
            // visible while the tab bar and pages move back up.
            ui::View::animate(
                relayoutDuration, [layout] { layout->layoutRelativeChildren(); },
                [weak](bool) {
                    if (auto me = weak.lock()) {
                        me->addingLayout->setHidden(true);
                        me->placePages(me->pageHeight(false));
                    }
                });
        }
        // With no choice, confirm stays available only when canEmptyConfirm is set to true.
        titleBar->setConfirmEnabled(canEmptyConfirm.value_or(false));
    }
    titleBar->updateCount(count);
}

std::pair<ChosenGroups, ChosenUsers> ChatBuddyPopupViewController::chosen() const {
    ChosenGroups groups;
    ChosenUsers users;
    // Choices are split by kind in the order chosen, and a list stays absent when nothing of its
    // kind is chosen.
    for (const auto& choice : selectedGroupOrUsers) {
        if (const auto* group = std::get_if<std::shared_ptr<RP_DptGrp_R>>(&choice)) {
            if (!groups)
                groups.emplace();
            groups->push_back(*group);
        } else if (const auto* user = std::get_if<std::shared_ptr<RP_DptUser_R>>(&choice)) {
            if (!users)
                users.emplace();
            users->push_back(*user);
        }
    }
    return {groups, users};
}

void ChatBuddyPopupViewController::onConfirm() {
    auto me = self();
    // Nobody else holds the picker once it is off screen: the completion keeps it until it has told.
    dismiss(false, [me] {
        const auto [groups, users] = me->chosen();
        if (me->delegate)
            me->delegate->onChatBuddySelected(groups, users);
        if (me->TODelegate)
            me->TODelegate->onToBuddySelected(groups, users);
        if (me->CCDelegate)
            me->CCDelegate->onCcBuddySelected(groups, users);
    });
}
