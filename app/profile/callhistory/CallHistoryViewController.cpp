/*
 * Builds the presented call history screen: a blue title bar with back, title and delete over the
 * call list, which fills the rest. The list loads only once the view has loaded, after it knows
 * its controller and its period. The delete button only opens a confirmation, and the answer to it
 * goes to the list, which does the deleting.
 */
#include "profile/callhistory/CallHistoryViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/ModalKeys.h"
#include "profile/callhistory/CallHistoryListLayout.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"
#include "ui/popup/CommonDialog.h"

CallHistoryViewController::CallHistoryViewController() {
    auto titleParams = screenLayout->addParamsWithHeight(titleBarHeight);
    titleBar = std::make_shared<UIRelativeLayout>();
    titleBar->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    titleParams->baseView = titleBar;
    backButton = ControlHelper::createButton(*titleBar, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    // The handler captures a raw this and is registered against alive_, a token that lives and
    // dies with the controller.
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onBackClick(); }, ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
    titleTextView =
        ControlHelper::createLabel(*titleBar, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 90, 0, 18);
    titleTextView->setText(localizedMessage("TITLETEXTCALLHISTORY"));
    deleteButton = ControlHelper::createButton(
        *titleBar, false, false, false, true, false, ui::Color::whiteColor(), std::nullopt, nullptr, nullptr,
        nullptr, nullptr, 80, 50, 0, 0, 0, 0, 14, localizedMessage("COMMON_DELETE"));
    deleteButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onDeleteClick(); }, ui::ControlEvent::touchUpInside);
    titleBar->addSubview(backButton);
    titleBar->addSubview(titleTextView);
    titleBar->addSubview(deleteButton);

    auto listParams = screenLayout->addMatchParentParams();
    // The title bar takes the top titleBarHeight points, and a top margin of the same height
    // starts the list just below it, so neither covers the other.
    listParams->topMargin = titleBarHeight;
    listLayout = std::make_shared<CallHistoryListLayout>();
    // Called right after make_shared, because the list can hand itself to its rows only once a
    // shared pointer holds it.
    listLayout->attach();
    listParams->baseView = listLayout;
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(listLayout);
}

void CallHistoryViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Presented full screen: nothing of the screen below may show past the list.
    view()->setBackgroundColor(ui::Color::whiteColor());
    listLayout->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
    // The period is set before queryData so that the first page is already asked for with it.
    listLayout->setDurationOption(2);
    listLayout->queryData();
}

void CallHistoryViewController::onBackClick() {
    dismiss(true);
}

void CallHistoryViewController::onDeleteClick() {
    if (listLayout->checkedCalls().empty())
        return;
    // The list, not this controller, is the dialog's delegate, so its onDialogResult receives the
    // choice together with tag 0.
    CommonDialog::showDialog(sharedController(), listLayout, localizedMessage("DIALOGTITLEDELETECALLHISTORY"),
                             localizedMessage("DIALOGTEXTDELETECALLHISTORY"), localizedMessage("COMMON_NO"),
                             localizedMessage("COMMON_YES"), 0);
}
