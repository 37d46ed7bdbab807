/*
 * Lays out the picker screen in a relative layout: two bars of the same height share the top, with
 * only one of them shown, and the tree list fills the space below them. The chosen entries live in
 * the base class's selectedGroupOrUsers. On each change, selectionChanged slides the chip strip in
 * or out, enables confirm, and updates the count. Removing a chip clears the matching check in the
 * list, and confirmSelection splits the chosen entries by kind for the delegate.
 */
#include "organisation/picker/OrganogramPopupViewController.h"

#include "entity/models/OrganisationModels.h"
#include "platform/uikit/View.h"

namespace {

constexpr double popupBarHeight = 50;
// The list's top margin while chips are shown: the bar's 50 points plus the strip's height, so the
// list begins under the strip.
constexpr double listTopWithChips = popupBarHeight + AddingLayoutPopupBaseViewController::chipHeight;

}  // namespace

OrganogramPopupViewController::OrganogramPopupViewController() {
    titleBar = std::make_shared<OrganogramPopupTitleBar>();
    screenLayout->addParamsWithHeight(popupBarHeight)->baseView = titleBar;
    searchTitleBar = std::make_shared<SearchTitleBar>();
    screenLayout->addParamsWithHeight(popupBarHeight)->baseView = searchTitleBar;
    searchTitleBar->setHidden(true);
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(searchTitleBar);
    // The bars were added after the chip strip; this brings the strip back above them.
    screenLayout->bringSubviewToFront(addingLayout);
    organogramPopupLayout = std::make_shared<OrganogramPopupLayout>(ui::Rect{});
    auto params = screenLayout->addMatchParentParams();
    params->topMargin = popupBarHeight;
    params->baseView = organogramPopupLayout;
    screenLayout->addSubview(organogramPopupLayout);
}

void OrganogramPopupViewController::viewDidLoad() {
    AddingLayoutPopupBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The back references need the shared owner, which the constructor cannot hand out yet. That
    // is why they are set here and not when the parts are built.
    auto self = std::static_pointer_cast<OrganogramPopupViewController>(sharedController());
    titleBar->parentVC = self;
    searchTitleBar->parentVC = self;
    organogramPopupLayout->parentPopupVC = self;
    organogramPopupLayout->parentVC = self;
}

void OrganogramPopupViewController::viewWillAppear(bool animated) {
    AddingLayoutPopupBaseViewController::viewWillAppear(animated);
    // This runs on every appearance, and the count resets to 0 before any earlier choices come
    // back as chips below.
    organogramPopupLayout->queryData();
    titleBar->setTitleCount(0);
    // Copied on every appearance, so a value set after loading still reaches the list before it
    // shows.
    organogramPopupLayout->canGroupSelect = canGroupSelect;
    // Shown as chosen once: the screen appears again after anything that covered it.
    if (prevSelectedUsers && !prevSelectedAdded_) {
        prevSelectedAdded_ = true;
        // Null entries and people already chosen are skipped, so nobody gets a second chip.
        for (const auto& user : *prevSelectedUsers)
            if (user && !organogramPopupLayout->isChosen(*user))
                addUserIcon(user);
    }
}

void OrganogramPopupViewController::selectionChanged() {
    // Counts chosen departments and members together.
    const auto count = static_cast<long>(selectedGroupOrUsers.size());
    auto params = findLayoutParams(screenLayout.get(), organogramPopupLayout.get());
    auto layout = screenLayout;
    if (count > 0) {
        // The strip slides in only when it goes from hidden to shown. Later additions only change
        // confirm and the count.
        if (addingLayout->isHidden()) {
            addingLayout->setHidden(false);
            if (params)
                params->topMargin = listTopWithChips;
            ui::View::animate(relayoutDuration, [layout] { layout->layoutRelativeChildren(); });
        }
        titleBar->setConfirmEnabled(true);
    } else {
        if (!addingLayout->isHidden()) {
            if (params)
                params->topMargin = popupBarHeight;
            // The completion holds the strip weakly and hides it only when the slide is over, so
            // it stays visible while the list moves back up.
            std::weak_ptr<ui::ScrollView> strip = addingLayout;
            ui::View::animate(
                relayoutDuration, [layout] { layout->layoutRelativeChildren(); },
                [strip](bool) {
                    if (auto chips = strip.lock())
                        chips->setHidden(true);
                });
        }
        titleBar->setConfirmEnabled(false);
    }
    titleBar->setTitleCount(count);
}

// A removed chip takes its check mark off the list as well.
void OrganogramPopupViewController::groupIconRemoved(const std::shared_ptr<RP_DptGrp_R>& group) {
    organogramPopupLayout->uncheckGroup(group);
}

void OrganogramPopupViewController::userIconRemoved(const std::shared_ptr<RP_DptUser_R>& user) {
    organogramPopupLayout->uncheckUser(user);
}

void OrganogramPopupViewController::showSearchBar(bool on) {
    auto field = searchTitleBar->searchTextView;
    if (on) {
        // Each search starts from an empty field with the keyboard raised.
        field->setText("");
        field->becomeFirstResponder();
    } else {
        field->resignFirstResponder();
    }
    searchTitleBar->setHidden(!on);
    // The two bars swap: only one is ever visible.
    titleBar->setHidden(on);
}

void OrganogramPopupViewController::switchSearchMode(bool on) {
    showSearchBar(on);
    organogramPopupLayout->setSearchMode(on);
}

void OrganogramPopupViewController::confirmSelection() {
    auto listener = delegate.lock();
    // Without a delegate, the choice is dropped and nobody is told.
    if (!listener)
        return;
    entity::ModelList<RP_DptUser_R> users;
    entity::ModelList<RP_DptGrp_R> groups;
    // Each kind keeps its order of choice. Choosing user A, group G, then user B gives users [A,
    // B] and groups [G].
    for (const auto& choice : selectedGroupOrUsers) {
        if (const auto* user = std::get_if<std::shared_ptr<RP_DptUser_R>>(&choice))
            users.push_back(*user);
        else if (const auto* group = std::get_if<std::shared_ptr<RP_DptGrp_R>>(&choice))
            groups.push_back(*group);
    }
    listener->onSelectedMembers(users, groups);
}
