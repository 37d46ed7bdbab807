/*
 * Shows one call from the call-history list. registerFactory installs a factory in
 * CallHistoryListLayout that builds this screen with the tapped call. On each appearance,
 * viewWillAppear turns that call into the head text and a fresh set of ProfileData rows in
 * dataList, and cellForRow fills ProfileCellBaseView cells from those rows. Dialling from the
 * number row goes back through callPhoneNumber, which checks the number again.
 */
#include "profile/callhistory/CallHistoryDetailViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ProfileData.h"
#include "platform/foundation/Text.h"
#include "platform/services/OpeningAlert.h"
#include "profile/ProfileCellBaseView.h"
#include "profile/ProfileVC.h"
#include "profile/callhistory/CallHistoryListLayout.h"
#include "ui/layout/ControlHelper.h"

CallHistoryDetailViewController::CallHistoryDetailProfileTopLayout::CallHistoryDetailProfileTopLayout() {
    // The presence image is hidden, and the added label shows the kind of call.
    presenseImageView->setHidden(true);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 100, 0, 18);
    addSubview(titleTextView);
}

void CallHistoryDetailViewController::registerFactory() {
    // This must run before the list opens a call. Otherwise openCallHistoryDetail finds an empty
    // factory and nothing opens.
    CallHistoryListLayout::detailScreenFactory() = [](const CallHistoryListLayout::Call& call) {
        auto screen = std::make_shared<CallHistoryDetailViewController>();
        screen->callListItem = call;
        return screen;
    };
}

CallHistoryDetailViewController::CallHistoryDetailViewController() {
    auto headParams = screenLayout->addParamsWithHeight(ProfileTopBaseLayout::height);
    profileLayout = std::make_shared<CallHistoryDetailProfileTopLayout>();
    headParams->baseView = profileLayout;
    // The table is pushed down below the profile head.
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = ProfileTopBaseLayout::height;
    overScrollTableView->registerCellFactory(DEF_PROFILEBASEVIEW_NAME,
                                             [] { return std::make_shared<ProfileCellBaseView>(); });
    screenLayout->addSubview(profileLayout);
}

void CallHistoryDetailViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    profileLayout->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
}

void CallHistoryDetailViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // With no call set, the head and rows are left as they were.
    if (!callListItem)
        return;
    const auto& call = *callListItem;
    // callType 1, 2 and 3 pick the title key. Any other value leaves the title empty.
    const char* titleKey = call.callType() == 1   ? "TEXTSENDCALL"
                           : call.callType() == 2 ? "TEXTRECEIVECALL"
                           : call.callType() == 3 ? "TEXTUNANSWEREDCALL"
                                                  : nullptr;
    profileLayout->titleTextView->setText(titleKey ? localizedMessage(titleKey) : std::string());
    profileLayout->profileImageView->setPic(std::nullopt);
    profileLayout->userNameTextView->setText(call.userName().value_or(""));

    auto row = [](const char* image, const char* titleKey, const std::optional<std::string>& content) {
        return std::make_shared<ProfileData>(image, localizedMessage(titleKey), content.value_or(""));
    };
    auto rows = std::make_shared<ListRows>();
    auto number = row("list_color_icon_phone_number.png", "TEXTCALLLOGDETAILPHONENUMBER", call.phoneNumber());
    // The dial button is added only when the number has some text that is not whitespace.
    if (call.phoneNumber() && !ui::Text::trimWhitespaceAndNewlines(*call.phoneNumber()).empty()) {
        number->button1Image = AppFunc::loadBundleImage("list_color_icon_outgoing.png");
        // The row holds the screen only weakly, so once the screen is gone the button does
        // nothing.
        std::weak_ptr<ui::ViewController> weak = sharedController();
        number->button1Func = [weak] {
            if (auto s = std::dynamic_pointer_cast<CallHistoryDetailViewController>(weak.lock()))
                s->callPhoneNumber();
        };
    }
    rows->push_back(number);
    // An unparseable date leaves the row's text empty. The row's title says "send time" for
    // callType 1 and "receive time" for every other type.
    const auto date = AppFunc::parseServerDate(call.date());
    rows->push_back(row("list_color_icon_incoming_time.png",
                        call.callType() == 1 ? "TEXTCALLLOGDETAILSENDTIME" : "TEXTCALLLOGDETAILRECEIVETIME",
                        date ? std::optional<std::string>(AppFunc::listTimeText(date)) : std::nullopt));
    rows->push_back(row("list_color_icon_calltime.png", "TEXTCALLLOGDETAILTALKTIME", call.duration()));
    rows->push_back(
        row("list_color_icon_ip_phone.png", "TEXTCALLLOGDETAILSWITCHPHONE", call.pickupPhoneNumber()));
    rows->push_back(row("list_color_icon_pull.png", "TEXTCALLLOGDETAILSWITCHWHO", call.pickupUserName()));
    rows->push_back(row("list_color_icon_memo.png", "MYPROFILEMEMO", call.memo()));
    dataList = rows;
    overScrollTableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> CallHistoryDetailViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<ProfileCellBaseView>(DEF_PROFILEBASEVIEW_NAME, indexPath);
    cell->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // Every cell measures its title column against the whole list, so all rows line up.
    cell->fitTitleColumn(dataList);
    // A row past the end of dataList is returned with no data.
    if (indexPath.row < rowCount(dataList))
        cell->setData(std::any_cast<std::shared_ptr<ProfileData>>(
            (*dataList)[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

void CallHistoryDetailViewController::callPhoneNumber() {
    // Only what a phone number is written with reaches the dialler.
    if (!callListItem || !ProfileVC::isDiallable(callListItem->phoneNumber()))
        return;
    ui::openTappedLink("tel://" + *callListItem->phoneNumber(), view());
}
