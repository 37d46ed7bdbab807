/*
 * Builds the group chooser: a title bar with back and confirm buttons above the group-only buddy
 * layout, both arranged in screenLayout. Once its view loads, the controller links both children
 * to itself weakly. It queries the tree each time it appears. On confirm it dismisses itself and
 * then passes the ids it was given, along with the checked group's id, to its delegate.
 */
#include "chatlist/buddy/ChatBuddyGroupSelPopupViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/picker/SearchTitleBar.h"
#include "ui/layout/ControlHelper.h"

using Chooser = ChatBuddyGroupSelPopupViewController;

Chooser::ChatBuddyGroupSelPopupTitleBar::ChatBuddyGroupSelPopupTitleBar() {
    setBackgroundColor(SearchTitleBar::barColor());
    backButton = SearchTitleBar::makeBackButton(*this);
    titleImage = std::make_shared<ui::ImageView>();
    titleImage->setImage(AppFunc::loadBundleImage("navigation_buddy.png"));
    ControlHelper::addParams(*this, false, false, false, false, 30, 30, 10, 50, 0, 0)->baseView = titleImage;
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 85, 50, 0, 18);
    titleTextView->setText(localizedMessage("DIALOGTITLESELECTBUDDYGROUP"));
    confirmButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_confirm_op30.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    confirmButton->setImageEdgeInsets({5, 5, 5, 5});
    // Confirm starts disabled and hidden, and only setConfirmEnabled(true) brings it back.
    confirmButton->setEnabled(false);
    confirmButton->setHidden(true);
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{backButton, titleImage,
                                                                              titleTextView, confirmButton})
        addSubview(child);
    auto* raw = this;
    backButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onBackClick(); },
                          ui::ControlEvent::touchUpInside);
    confirmButton->addAction([raw](ui::Control&, const ui::Event*) { raw->onConfirmClick(); },
                             ui::ControlEvent::touchUpInside);
}

void Chooser::ChatBuddyGroupSelPopupTitleBar::onBackClick() {
    // Does nothing once the chooser is gone.
    if (auto chooser = parentVC.lock())
        chooser->dismiss(true);
}

void Chooser::ChatBuddyGroupSelPopupTitleBar::onConfirmClick() {
    if (auto chooser = parentVC.lock())
        chooser->confirmGroup();
}

void Chooser::ChatBuddyGroupSelPopupTitleBar::setConfirmEnabled(bool on) {
    // The image, the enabled state and the hidden state all follow the same flag.
    confirmButton->setImage(
        AppFunc::loadBundleImage(on ? "navigation_confirm.png" : "navigation_confirm_op30.png"),
        ui::ControlState::normal);
    confirmButton->setEnabled(on);
    confirmButton->setHidden(!on);
}

ChatBuddyGroupSelPopupViewController::ChatBuddyGroupSelPopupViewController() {
    titleBar = std::make_shared<ChatBuddyGroupSelPopupTitleBar>();
    // The title bar is 50 high; the layout below gets a top margin of 50 to sit under it.
    screenLayout->addParamsWithHeight(50)->baseView = titleBar;
    chatBuddyPopupLayout = std::make_shared<ChatBuddyGroupSelPopupLayout>(ui::Rect{});
    auto params = screenLayout->addMatchParentParams();
    params->topMargin = 50;
    params->baseView = chatBuddyPopupLayout;
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(chatBuddyPopupLayout);
}

void ChatBuddyGroupSelPopupViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The cast holds because the shared controller is this object.
    auto self = std::static_pointer_cast<ChatBuddyGroupSelPopupViewController>(sharedController());
    titleBar->parentVC = self;
    chatBuddyPopupLayout->parentPopupVC = self;
}

void ChatBuddyGroupSelPopupViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Runs on each appearance, but the base queryData sends only while isChanged is set. After the
    // first request, coming back does not refetch until reset is called.
    chatBuddyPopupLayout->queryData();
}

void ChatBuddyGroupSelPopupViewController::confirmGroup() {
    // Takes the first checked group in row order; onGroupCheckChanged keeps at most one checked.
    std::shared_ptr<RP_DptGrp_R> chosen;
    if (chatBuddyPopupLayout->dataList)
        for (const auto& entry : *chatBuddyPopupLayout->dataList)
            if (auto group = BuddyListBaseLayout::asGroup(entry); group && group->isCheck()) {
                chosen = group;
                break;
            }
    // With nothing checked, the chooser stays open.
    if (!chosen)
        return;
    auto self = std::static_pointer_cast<ChatBuddyGroupSelPopupViewController>(sharedController());
    const std::int32_t groupId = chosen->gID();
    // The completion holds the controller strongly, so it is still alive when the delegate is
    // called after the dismissal.
    dismiss(true, [self, groupId] {
        // The delegate is weak, and nothing is sent if it is gone.
        if (auto listener = self->delegate.lock())
            listener->onBuddyGroupSelected(self->groupIds, self->userIds, groupId);
    });
}
