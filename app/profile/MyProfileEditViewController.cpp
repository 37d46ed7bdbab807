/*
 * Shows the own profile's six rows in edit form below a head that carries a localised title, and
 * reads them anew from the server on each appearance through OwnProfileRows. A tap on an editable
 * row opens MyProfileEditCellViewController with the row's index, title and content, with this
 * screen as its delegate. onProfileEdited then passes the saved value on to cellEditDelegate and
 * rewrites the row in place. The row index is also the editor's currentIndex, so the row order
 * that OwnProfileRows builds decides which server field an edit saves.
 */
#include "profile/MyProfileEditViewController.h"

#include "core/LocalizedMessage.h"
#include "core/ProfileData.h"
#include "core/TcpChannel.h"
#include "platform/foundation/RunLoop.h"
#include "profile/MyProfileEditCellViewController.h"
#include "profile/OwnProfileRows.h"
#include "profile/ProfileEditBaseView.h"
#include "ui/layout/ControlHelper.h"

MyProfileEditViewController::MyProfileTopLayout::MyProfileTopLayout() {
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   ui::Color::clearColor(), matchParentSize, 50, 0, 50, 10, 0, 18);
    titleTextView->setText(localizedMessage("MENUEDITMYPROFILE"));
    addSubview(titleTextView);
}

MyProfileEditViewController::MyProfileEditViewController() {
    // The head takes a fixed-height slot, and the table gets the same top margin so its first row
    // starts below the head.
    auto headParams = screenLayout->addParamsWithHeight(ProfileTopBaseLayout::height);
    profileLayout = std::make_shared<MyProfileTopLayout>();
    headParams->baseView = profileLayout;
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = ProfileTopBaseLayout::height;
    // Registered under the name cellForRow dequeues with, so every row is a ProfileEditBaseView.
    overScrollTableView->registerCellFactory(DEF_PROFILEBASEVIEW_NAME,
                                             [] { return std::make_shared<ProfileEditBaseView>(); });
    overScrollTableView->setBounces(false);
    screenLayout->addSubview(profileLayout);
}

MyProfileEditViewController::~MyProfileEditViewController() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

void MyProfileEditViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    // The head reaches this screen through parentVC, set once the view has loaded.
    profileLayout->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
}

void MyProfileEditViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // Runs on every appearance, so the rows are read again after the value editor closes.
    OwnProfileRows::requestOwnDetail(*this,
                                     std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController()));
}

void MyProfileEditViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                  const std::optional<std::string>& responseCode,
                                                  const std::optional<std::string>& data, bool,
                                                  const std::optional<std::string>&,
                                                  const RequestKey& requestKey) {
    // The true flag makes takeAnswer build rows that carry an editable flag. A null result means
    // another key or a failed answer, for which takeAnswer has already stopped the loading view.
    if (auto rows = OwnProfileRows::takeAnswer(*this, *profileLayout, status, responseCode, data,
                                               requestKey.asString().value_or(""), true)) {
        dataList = rows;
        overScrollTableView->reloadData();
        stopLoadingView();
    }
}

std::shared_ptr<ui::TableViewCell> MyProfileEditViewController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<ProfileEditBaseView>(DEF_PROFILEBASEVIEW_NAME, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // A row index past the list returns the dequeued cell without new data.
    if (indexPath.row < rowCount(dataList))
        cell->setData(std::any_cast<std::shared_ptr<ProfileData>>(
            (*dataList)[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

void MyProfileEditViewController::selectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= rowCount(dataList))
        return;
    auto row =
        std::any_cast<std::shared_ptr<ProfileData>>((*dataList)[static_cast<std::size_t>(indexPath.row)]);
    // Only rows built as editable open the editor; OwnProfileRows marks just the personal notice.
    if (row->userEditable == false)
        return;
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The editor opens on a later main-loop pass. The weak handle skips it if this screen has gone
    // by then.
    ui::RunLoop::main().async([weak, indexPath, row] {
        if (auto s = std::dynamic_pointer_cast<MyProfileEditViewController>(weak.lock()))
            s->openCellEditor(indexPath, row);
    });
}

void MyProfileEditViewController::openCellEditor(const ui::IndexPath& indexPath,
                                                 const std::shared_ptr<ProfileData>& row) {
    auto editor = std::make_shared<MyProfileEditCellViewController>();
    editor->delegate = std::dynamic_pointer_cast<MyProfileEditCellVCDelegate>(sharedController());
    // Row 0 becomes the personal-notice field. A row index the editor does not know makes its
    // saveValue send nothing.
    editor->currentIndex = static_cast<int>(indexPath.row);
    editor->currentTitle = row->title;
    editor->currentContent = row->content;
    present(editor, true);
}

void MyProfileEditViewController::onProfileEdited(int index, const std::string& content) {
    // The opener is told before the bounds check, so it hears of every saved value even when this
    // list has no such row.
    if (cellEditDelegate)
        cellEditDelegate->onProfileEdited(index, content);
    if (index < 0 || index >= rowCount(dataList))
        return;
    std::any_cast<std::shared_ptr<ProfileData>>((*dataList)[static_cast<std::size_t>(index)])->content =
        content;
    // Only the edited row of section 0 is redrawn.
    overScrollTableView->reloadRowsAtIndexPaths({ui::IndexPath{0, index}}, ui::TableViewRowAnimation::none);
}
