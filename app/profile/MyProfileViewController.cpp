/*
 * Shows the signed-in user's profile as a head with an edit button above six read-only rows,
 * fetched anew on every appearance through OwnProfileRows. registerFactory puts a maker for this
 * screen into ScreenFactory. The edit button reaches the screen through the head's weak parentVC,
 * which viewDidLoad sets. openMyProfileEdit presents MyProfileEditViewController with this screen
 * as its cellEditDelegate, and onProfileEdited writes a saved value back into the matching row.
 * Each cell widens its title column to fit the longest title in dataList.
 */
#include "profile/MyProfileViewController.h"

#include "core/AppFunc.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "platform/foundation/Log.h"
#include "profile/MyProfileEditViewController.h"
#include "profile/OwnProfileRows.h"
#include "profile/ProfileCellBaseView.h"
#include "ui/layout/ControlHelper.h"

MyProfileViewController::MyProfileTopLayout::MyProfileTopLayout() {
    editButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_list_edit.png"), nullptr, nullptr,
                                    nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    // The image sits 10 points inside each edge of the button.
    editButton->setImageEdgeInsets({10, 10, 10, 10});
    editButton->layer().cornerRadius = 4;
    addSubview(editButton);
    auto* raw = this;
    // The tap goes through the head, which does not own the screen.
    editButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->openMyProfileEdit(); },
        ui::ControlEvent::touchUpInside);
}

void MyProfileViewController::MyProfileTopLayout::openMyProfileEdit() {
    // Nothing happens while parentVC is unset, expired or not this screen class.
    if (auto screen = std::dynamic_pointer_cast<MyProfileViewController>(parentVC.lock()))
        screen->openMyProfileEdit();
}

void MyProfileViewController::registerFactory() {
    // Each call of the factory makes a new screen.
    ScreenFactory::shared().myProfile = [] { return std::make_shared<MyProfileViewController>(); };
}

MyProfileViewController::MyProfileViewController() {
    // The head takes a fixed-height slot, and the table's top margin matches it so the rows start
    // below the head.
    auto headParams = screenLayout->addParamsWithHeight(ProfileTopBaseLayout::height);
    profileLayout = std::make_shared<MyProfileTopLayout>();
    headParams->baseView = profileLayout;
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = ProfileTopBaseLayout::height;
    overScrollTableView->registerCellFactory(DEF_PROFILEBASEVIEW_NAME,
                                             [] { return std::make_shared<ProfileCellBaseView>(); });
    overScrollTableView->setBounces(false);
    screenLayout->addSubview(profileLayout);
}

MyProfileViewController::~MyProfileViewController() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

void MyProfileViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    // Until this runs, the head's edit button finds no screen and does nothing.
    profileLayout->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
}

void MyProfileViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // Every appearance re-reads the profile, including the return from the edit screen.
    OwnProfileRows::requestOwnDetail(*this,
                                     std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController()));
}

void MyProfileViewController::responseTcpData(std::int32_t status, std::int32_t,
                                              const std::optional<std::string>& responseCode,
                                              const std::optional<std::string>& data, bool,
                                              const std::optional<std::string>&,
                                              const RequestKey& requestKey) {
    // false builds read-only rows with no editable flag.
    if (auto rows = OwnProfileRows::takeAnswer(*this, *profileLayout, status, responseCode, data,
                                               requestKey.asString().value_or(""), false)) {
        dataList = rows;
        overScrollTableView->reloadData();
        stopLoadingView();
    }
}

std::shared_ptr<ui::TableViewCell> MyProfileViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<ProfileCellBaseView>(DEF_PROFILEBASEVIEW_NAME, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // Every cell measures the whole list, so all rows line up on one title width. This also runs
    // for a row index past the list.
    cell->fitTitleColumn(dataList);
    if (indexPath.row < rowCount(dataList))
        cell->setData(std::any_cast<std::shared_ptr<ProfileData>>(
            (*dataList)[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

void MyProfileViewController::openMyProfileEdit() {
    ui::log("openMyProfileEdit");
    auto edit = std::make_shared<MyProfileEditViewController>();
    // The edit screen holds this screen strongly and hands it each saved value.
    edit->cellEditDelegate = std::dynamic_pointer_cast<MyProfileEditCellVCDelegate>(sharedController());
    present(edit, true);
}

std::vector<ui::KeyCommand> MyProfileViewController::keyCommands() {
    // Escape goes back by the head's key command.
    return {profileLayout->escapeGoesBack()};
}

void MyProfileViewController::onProfileEdited(int index, const std::string& content) {
    // Out-of-range indexes are ignored. Otherwise only that row's content changes and only that
    // row of section 0 is redrawn.
    if (index < 0 || index >= rowCount(dataList))
        return;
    std::any_cast<std::shared_ptr<ProfileData>>((*dataList)[static_cast<std::size_t>(index)])->content =
        content;
    overScrollTableView->reloadRowsAtIndexPaths({ui::IndexPath{0, index}}, ui::TableViewRowAnimation::none);
}
