/*
 * Builds the settings tab from cellList, a fixed ordered list of row and cell-kind pairs, and
 * dequeues one of two cell classes for each row. Each cell gets the name from cellNameOf. A tap is
 * looked up by row in that same list and leads to the lock-type chooser, one of four settings
 * screens or logout. The chooser's answer comes back through onSelectLoginType into
 * openSimpleLoginRegistration, which presents a PIN, pattern or biometric registration screen.
 * Logout runs in up to two steps. If a push token is stored, it is cleared on the server first,
 * and the logout request is sent from responseTcpData once that clearing succeeds.
 */
#include "profile/SettingVC.h"

#include "core/Answers.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/TcpChannel.h"
#include "core/TopViewController.h"
#include "core/_Utils.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Font.h"
#include "profile/settings/SettingAlignmetlCell.h"
#include "profile/settings/SettingNormalCell.h"
#include "profile/settings/SettingsLogout.h"
#include "profile/settings/SettingsScreens.h"
#include "signin/lock/BioVC.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PinVC.h"
#include "signin/lock/SimpleLogin.h"
#include "ui/popup/LoadingView.h"

namespace {

// Each id is used twice, when the factory is registered in viewDidLoad and when a cell is dequeued
// in cellForRowAtIndexPath, so both places must use the same string.
constexpr const char* normalCellId = "SettingNormalCell";
constexpr const char* alignmentCellId = "SettingAlignmetlCell";

}  // namespace

void SettingVC::registerFactory() {
    // Puts a builder in slot 4 of tabScreens. Each call of the lambda makes a new screen, not a
    // shared one.
    ScreenFactory::shared().tabScreens[4] = [] { return std::make_shared<SettingVC>(); };
}

std::optional<SettingVC::CellType> SettingVC::cellTypeOf(int rawValue) {
    // Only 0 and 1 are CellType values. For example, 2 or -1 gives nullopt instead of an unnamed
    // enum value.
    if (rawValue < 0 || rawValue > 1)
        return std::nullopt;
    return static_cast<CellType>(rawValue);
}

std::optional<SettingVC::Cells> SettingVC::cellsOf(int rawValue) {
    // The accepted range 0 to 8 is exactly the nine Cells values. If a case is added, this bound
    // must grow with it.
    if (rawValue < 0 || rawValue > 8)
        return std::nullopt;
    return static_cast<Cells>(rawValue);
}

// Each enumerator has its own case. The empty string at the end is reached only by a value cast
// outside the enum.
const char* SettingVC::cellNameOf(Cells cell) {
    switch (cell) {
        case Cells::versionName:
            return "SettingVersion";
        case Cells::loginId:
            return "SettingLoginId";
        case Cells::userAlignment:
            return "SettingAlignment";
        case Cells::editSimpleLogin:
            return "SettingEditSimpleLogin";
        case Cells::logout:
            return "SettingLogout";
        case Cells::notification:
            return "SettingNotification";
        case Cells::ipPhone:
            return "SettingIPPhone";
        case Cells::callHistory:
            return "SettingCallHistory";
        case Cells::bookmark:
            return "SettingBookmark";
    }
    return "";
}

std::shared_ptr<SettingVC> SettingVC::self() {
    // The cast holds because this object is a SettingVC. shared_from_this needs the screen to be
    // owned by a shared_ptr already, as the factory's make_shared makes it.
    return std::static_pointer_cast<SettingVC>(shared_from_this());
}

void SettingVC::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    lblTitle = std::make_shared<ui::Label>();
    lblTitle->setFont(ui::Font::named("Helvetica-Bold", 20));
    settingTableView = std::make_shared<ui::TableView>();
    settingTableView->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(settingTableView);
    // Added after the table, so the title is drawn above it where the two overlap.
    root->addSubview(lblTitle);
}

void SettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto me = self();
    // Both factories are registered before the data source is set and before makeCellList reloads,
    // so the first load can dequeue either kind.
    settingTableView->registerCellFactory(normalCellId, [] { return std::make_shared<SettingNormalCell>(); });
    settingTableView->registerCellFactory(alignmentCellId,
                                          [] { return std::make_shared<SettingAlignmetlCell>(); });
    settingTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    settingTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    // When no message is found, value_or leaves the title empty.
    lblTitle->setText(localizedMessage("MENU_SETTINGS", CommonFunc::getLanguage()).value_or(""));
    makeCellList();
}

void SettingVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = windowSafeAreaInsets().top;
    // The title is inset 16 points on each side and sits 10 below the safe area. The table starts
    // titleBarHeight below that area's top. For example, a top inset of 44 on an 800-high view
    // puts the table at y 94 with height 706.
    lblTitle->setFrame({16, top + 10, bounds.width() - 32, 30});
    settingTableView->setFrame(
        {0, top + titleBarHeight, bounds.width(), bounds.height() - top - titleBarHeight});
}

void SettingVC::makeCellList() {
    // This order decides the row order. Logout is last here although its enum value is 4, so a row
    // index is never a Cells value, and taps must go through this list.
    cellList = {{Cells::versionName, CellType::normal},
                {Cells::loginId, CellType::normal},
                {Cells::userAlignment, CellType::alignment},
                {Cells::editSimpleLogin, CellType::normal},
                {Cells::notification, CellType::normal},
                {Cells::ipPhone, CellType::normal},
                {Cells::callHistory, CellType::normal},
                {Cells::bookmark, CellType::normal},
                {Cells::logout, CellType::normal}};
    // Reloaded here because the row count comes straight from cellList.size().
    settingTableView->reloadData();
}

long SettingVC::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(cellList.size());
}

double SettingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeight;
}

std::shared_ptr<ui::TableViewCell> SettingVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    // at() throws std::out_of_range if the table asks for a row the list doesn't have.
    const auto& [cell, type] = cellList.at(static_cast<std::size_t>(indexPath.row));
    std::shared_ptr<SettingCell> row;
    // Only userAlignment is listed as alignment, so all other rows dequeue the normal cell.
    if (type == CellType::alignment)
        row = table.dequeueReusableCell<SettingAlignmetlCell>(alignmentCellId, indexPath);
    else
        row = table.dequeueReusableCell<SettingNormalCell>(normalCellId, indexPath);
    // The name is set before updateCell, so a reused cell redraws for its new row and not the one
    // it last showed.
    row->cellName = cellNameOf(cell);
    row->updateCell();
    return row;
}

void SettingVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    handleRowTap(indexPath.row);
}

void SettingVC::handleRowTap(long row) {
    // Out-of-range rows are ignored. The version, login id and sort-order rows fall to default, so
    // tapping them does nothing.
    if (row < 0 || row >= static_cast<long>(cellList.size()))
        return;
    switch (cellList[static_cast<std::size_t>(row)].first) {
        case Cells::editSimpleLogin:
            openLoginSelect();
            break;
        case Cells::logout:
            startLogout();
            break;
        case Cells::notification:
        case Cells::ipPhone:
        case Cells::callHistory:
        case Cells::bookmark:
            openScreenOfRow(cellList[static_cast<std::size_t>(row)].first);
            break;
        default:
            break;
    }
}

void SettingVC::openScreenOfRow(Cells cell) {
    std::shared_ptr<ui::ViewController> screen;
    switch (cell) {
        case Cells::notification:
            screen = SettingsScreens::notificationSettings();
            break;
        case Cells::ipPhone:
            screen = SettingsScreens::ipPhone(true);
            break;
        case Cells::callHistory:
            screen = SettingsScreens::callHistory();
            break;
        case Cells::bookmark:
            screen = SettingsScreens::bookmarks();
            break;
        default:
            // Other rows return early, so present is never handed a null screen.
            return;
    }
    present(screen, true);
}

void SettingVC::openLoginSelect() {
    auto select = std::make_shared<LoginSelectVC>();
    select->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    // The delegate is this tab, whose onSelectLoginType passes the chosen type on to
    // openSimpleLoginRegistration.
    select->delegate = std::static_pointer_cast<LoginSelectDelegate>(self());
    present(select, true);
}

namespace {

// Each lock screen gets this tab as its delegate, a back button, step 0 and full-screen
// presentation. So its onAuthSuccess and onAuthCancel come back here.
template <class Screen, class Delegate>
std::shared_ptr<ui::ViewController> registrationScreen(const std::shared_ptr<SettingVC>& owner) {
    auto screen = std::make_shared<Screen>();
    screen->delegate = std::static_pointer_cast<Delegate>(owner);
    screen->isBackButton = true;
    screen->step = 0;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    return screen;
}

}  // namespace

void SettingVC::openSimpleLoginRegistration(int method) {
    // When refuseLockChange answers true, no registration screen is presented.
    if (SimpleLogin::refuseLockChange(self()))
        return;
    std::shared_ptr<ui::ViewController> screen;
    // 0 is PinVC, 1 is PatternVC and 2 is BioVC. Any other value is only logged and presents
    // nothing.
    switch (method) {
        case 0:
            screen = registrationScreen<PinVC, PinViewControllerDelegate>(self());
            break;
        case 1:
            screen = registrationScreen<PatternVC, PatternViewControllerDelegate>(self());
            break;
        case 2:
            screen = registrationScreen<BioVC, FingerPrintViewControllerDelegate>(self());
            break;
        default:
            ui::log("default");
            return;
    }
    present(screen, true);
}

void SettingVC::showSimplePasswordChanged() {
    _Utils::shared().showToast(localizedMessage("TOASTSIMPLEPASSWORDCHANGED"),
                               ui::Color::blackColor().withAlpha(0.8), ui::Color::whiteColor(), 2.5f);
}

void SettingVC::send(std::string_view key, const std::optional<std::string>& body) {
    // The request key is the command key's own text, so responseTcpData tells answers apart by
    // building a RequestKey from the same key.
    TcpChannel::current().requestTcp(std::static_pointer_cast<TcpReceiverDelegate>(self()),
                                     CommandTable::code(key), 0, body, std::nullopt,
                                     RequestKey(std::string(key)), false);
}

void SettingVC::startLogout() {
    // With a stored push token, the token is cleared first and responseTcpData sends the logout.
    // Without one, logout is sent straight away.
    if (SettingsLogout::storedPushToken())
        requestClearDeviceToken();
    else
        requestLogout();
}

void SettingVC::requestClearDeviceToken() {
    showLoading();
    // An empty token string is what clears the device token.
    send(CommandKey::setUserMobileInfo, SettingsLogout::mobileInfoBody(""));
}

void SettingVC::requestLogout() {
    showLoading();
    // Logout is sent with an empty body.
    send(CommandKey::logout, std::string());
    std::weak_ptr<SettingVC> weak = self();
    // Signing out runs on the next main run-loop turn, without waiting for the logout answer. The
    // weak pointer skips it if the screen is gone by then.
    ui::RunLoop::main().async([weak] {
        if (auto screen = weak.lock())
            screen->closeAllAndSuspend();
    });
}

void SettingVC::closeAllAndSuspend() {
    SettingsLogout::closeAllAndSignOut();
}

void SettingVC::responseTcpData(std::int32_t status, std::int32_t,
                                const std::optional<std::string>& responseCode,
                                const std::optional<std::string>&, bool, const std::optional<std::string>&,
                                const RequestKey& requestKey) {
    // Only the token-clearing answer is acted on. A success sends the logout, and a failure shows
    // an alert and does not log out. Answers to other keys, the logout one included, only hide the
    // loading view.
    if (requestKey == RequestKey(std::string(CommandKey::setUserMobileInfo))) {
        if (answeredOk(status, responseCode))
            requestLogout();
        else
            _Utils::shared().showAlert(localizedMessage("DIALOGTEXTLOGOUTFAILED"), nullptr, 0);
    }
    // Runs for every answer, pairing with the showLoading that started each request.
    hideLoading();
}
