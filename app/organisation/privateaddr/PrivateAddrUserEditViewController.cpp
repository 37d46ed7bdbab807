/*
 * Runs the editor for one private-address contact: a table of nine editable rows, a top bar with
 * import and confirm buttons, and the save request. One spec table drives every row, giving each
 * row its title, icon, keyboard and the person-record field it reads and writes. On appearance the
 * edited person is copied once into the working copy usingDptUser, and that copy fills the row
 * records that the cells show. Each cell writes its text back into both the record and the copy,
 * and importing a device contact writes the copy and redraws the rows. Saving reads the row
 * records by index (0 name to 8 memo), so the spec order and saveContact's indices must stay in
 * step.
 */
#include "organisation/privateaddr/PrivateAddrUserEditViewController.h"

#include <array>
#include <functional>

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/ProfileData.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "profile/MemberProfileViewController.h"
#include "ui/layout/ControlHelper.h"

namespace {

using Field = entity::Text;

// The nine rows: title key, icon, the field of the person record it shows and the keyboard.
struct RowSpec {
    const char* titleKey;
    const char* icon;
    // Reads this row's field from a person record; set writes a value back into the same field.
    std::function<Field(const RP_DptUser_R&)> get;
    std::function<void(RP_DptUser_R&, Field)> set;
    ui::KeyboardType keyboard;
};

// Built once, on the first call, as a function-local static. Its order is the form's top-to-bottom
// order and must match the indices 0 to 8 that saveContact reads.
const std::array<RowSpec, PrivateAddrUserEditViewController::rowCountValue>& rowSpecs() {
    using K = ui::KeyboardType;
    static const std::array<RowSpec, PrivateAddrUserEditViewController::rowCountValue> specs{{
        {"TEXTPRIVATENAME", "list_color_icon_name.png", [](const RP_DptUser_R& u) { return u.uNM(); },
         [](RP_DptUser_R& u, Field v) { u.setUNM(v); }, K::defaultType},
        {"TEXTPRIVATECOMPANY", "list_color_icon_company.png", [](const RP_DptUser_R& u) { return u.cNM(); },
         [](RP_DptUser_R& u, Field v) { u.setCNM(v); }, K::defaultType},
        {"TEXTPRIVATEDEPARTMENT", "list_color_icon_group_tree.png",
         [](const RP_DptUser_R& u) { return u.dept(); }, [](RP_DptUser_R& u, Field v) { u.setDept(v); },
         K::defaultType},
        {"TEXTPRIVATEPOSITION", "list_color_icon_position.png", [](const RP_DptUser_R& u) { return u.poz(); },
         [](RP_DptUser_R& u, Field v) { u.setPoz(v); }, K::defaultType},
        {"TEXTPRIVATEBIZ", "list_color_icon_work.png", [](const RP_DptUser_R& u) { return u.biz(); },
         [](RP_DptUser_R& u, Field v) { u.setBiz(v); }, K::defaultType},
        {"TEXTPRIVATETEL", "list_color_icon_ip_phone.png", [](const RP_DptUser_R& u) { return u.tel1(); },
         [](RP_DptUser_R& u, Field v) { u.setTel1(v); }, K::phonePad},
        {"TEXTPRIVATEMOBILE", "list_color_icon_cellphone.png", [](const RP_DptUser_R& u) { return u.mob1(); },
         [](RP_DptUser_R& u, Field v) { u.setMob1(v); }, K::phonePad},
        {"TEXTPRIVATEEMAIL", "list_color_icon_email.png", [](const RP_DptUser_R& u) { return u.eml1(); },
         [](RP_DptUser_R& u, Field v) { u.setEml1(v); }, K::emailAddress},
        {"TEXTPRIVATEMEMO", "list_color_icon_memo.png", [](const RP_DptUser_R& u) { return u.memo(); },
         [](RP_DptUser_R& u, Field v) { u.setMemo(v); }, K::defaultType},
    }};
    return specs;
}

// Returns null for any index outside 0..8, for example -1 or 9.
const RowSpec* specAt(long index) {
    if (index < 0 || index >= PrivateAddrUserEditViewController::rowCountValue)
        return nullptr;
    return &rowSpecs()[static_cast<std::size_t>(index)];
}

}  // namespace

// --- a row

PrivateAddrUserEditViewController::PrivateEditView::PrivateEditView() {
    // The base row's text view is hidden, and this editable field is shown in its place.
    contentTextView->setHidden(true);
    contentEditText = ControlHelper::createCellTextField(
        *this, false, false, false, false, false, ui::Color::fromRGB255(128, 128, 133), std::nullopt,
        matchParentSize, 30, 15, 90, 10, 0, 11, std::nullopt);
    // The "next" return key pairs with textFieldShouldReturn, which moves focus to the following
    // row.
    contentEditText->traits().returnKeyType = ui::ReturnKeyType::next;
    // The aliasing constructor makes this pointer share ownership of alive_, the cell's token,
    // while it points at the cell itself.
    contentEditText->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    editBottomLineVIew = std::make_shared<ui::View>();
    editBottomLineVIew->setBackgroundColor(ui::Color::blackColor());
    // A one-point black line is placed under the field through the cell's layout params.
    ControlHelper::addCellParams(*this, false, false, false, false, matchParentSize, 1, 45, 90, 10, 0)
        ->baseView = editBottomLineVIew;
    addSubview(contentEditText);
    addSubview(editBottomLineVIew);
}

// Empty text when data is null. The keyboard comes from the row index, so row 5 (telephone) gets
// the phone pad, and a cell without idxPath gets the default keyboard; cellForRow therefore sets
// idxPath before calling this.
void PrivateAddrUserEditViewController::PrivateEditView::setData(const std::shared_ptr<ProfileData>& data) {
    ProfileEditBaseView::setData(data);
    contentEditText->setText(data ? data->content.value_or("") : "");
    const RowSpec* spec = idxPath ? specAt(idxPath->row) : nullptr;
    contentEditText->traits().keyboardType = spec ? spec->keyboard : ui::KeyboardType::defaultType;
}

// The screen is held weakly, so text that ends editing after the screen is gone, or in a cell
// without a row index, is dropped.
void PrivateAddrUserEditViewController::PrivateEditView::textFieldDidEndEditing(ui::TextField& textField) {
    auto screen = parentVC.lock();
    if (screen && idxPath)
        screen->rowEdited(*idxPath, textField.text());
}

// Focus moves to the next row, and returning true lets the return key be handled.
bool PrivateAddrUserEditViewController::PrivateEditView::textFieldShouldReturn(ui::TextField&) {
    auto screen = parentVC.lock();
    if (screen && idxPath)
        screen->focusNextRow(*idxPath);
    return true;
}

// --- the head

PrivateAddrUserEditViewController::PrivateAddrPopupTopLayout::PrivateAddrPopupTopLayout() {
    // The presence image of the base layout is not used in this head.
    presenseImageView->setHidden(true);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 50, 0, 50, 10, 0, 18);
    addrBookButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_import.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 40, 0, 14, std::nullopt);
    addrBookButton->setImageEdgeInsets({10, 5, 10, 5});
    confirmButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_confirm.png"), nullptr, nullptr,
                                    nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    confirmButton->setImageEdgeInsets({10, 5, 10, 5});
    addSubview(titleTextView);
    addSubview(addrBookButton);
    addSubview(confirmButton);
    auto* raw = this;
    addrBookButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->onAddrBookClick(); },
        ui::ControlEvent::touchUpInside);
    confirmButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->onConfirmClick(); },
        ui::ControlEvent::touchUpInside);
}

// Null when the parent controller is gone or is not this editor, so both click handlers then do
// nothing.
std::shared_ptr<PrivateAddrUserEditViewController>
PrivateAddrUserEditViewController::PrivateAddrPopupTopLayout::owner() const {
    return std::dynamic_pointer_cast<PrivateAddrUserEditViewController>(parentVC.lock());
}

void PrivateAddrUserEditViewController::PrivateAddrPopupTopLayout::onAddrBookClick() {
    if (auto screen = owner())
        screen->openContactPicker();
}

void PrivateAddrUserEditViewController::PrivateAddrPopupTopLayout::onConfirmClick() {
    if (auto screen = owner())
        screen->confirm();
}

// --- the screen

void PrivateAddrUserEditViewController::registerFactory() {
    // Editors made here are always in edit mode and get the group and person of the request.
    // usingDptUser starts empty, so the first appearance copies the person into it.
    MemberProfileViewController::privateAddrEditorMaker() =
        [](const MemberProfileViewController::PrivateAddrEdit& edit) -> std::shared_ptr<ui::ViewController> {
        auto editor = std::make_shared<PrivateAddrUserEditViewController>();
        editor->isCreate = false;
        editor->currentGroupId = edit.gID;
        editor->currentGroupName = edit.gNM;
        editor->currentGroupType = edit.gTY;
        editor->currentDptUser = edit.user;
        editor->delegate = edit.delegate;
        return editor;
    };
}

PrivateAddrUserEditViewController::PrivateAddrUserEditViewController() {
    // The head takes topBarHeight (110) at the top, and the table's top margin is pushed down by
    // the same amount so it starts below the head.
    auto headParams = screenLayout->addParamsWithHeight(topBarHeight);
    profileLayout = std::make_shared<PrivateAddrPopupTopLayout>();
    headParams->baseView = profileLayout;
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = topBarHeight;
    // Registered under the name that cellForRow dequeues with, so every row cell is a
    // PrivateEditView.
    overScrollTableView->registerCellFactory(DEF_PRIVATEEDITVIEW_NAME,
                                             [] { return std::make_shared<PrivateEditView>(); });
    overScrollTableView->setBounces(false);
    screenLayout->addSubview(profileLayout);
}

PrivateAddrUserEditViewController::~PrivateAddrUserEditViewController() {
    TcpChannel::current().resetTcpRequestWithReceiver(this);
}

void PrivateAddrUserEditViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    // The head's buttons reach the screen through parentVC; until it is set here, their clicks do
    // nothing.
    profileLayout->parentVC = std::dynamic_pointer_cast<BaseViewController>(sharedController());
}

void PrivateAddrUserEditViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    // The copy is made only on the first appearance with a person, so later appearances keep the
    // edits. When creating, there is no person, and the copy stays absent until a row is edited or
    // a contact is imported.
    if (!usingDptUser && currentDptUser) {
        usingDptUser = std::make_shared<RP_DptUser_R>();
        for (const auto& spec : rowSpecs())
            spec.set(*usingDptUser, spec.get(*currentDptUser));
    }
    // The rows are rebuilt empty on every appearance, which is why edits must live in usingDptUser
    // to survive.
    buildForm();
    // An unset isCreate counts as editing.
    profileLayout->titleTextView->setText(localizedMessage(
        isCreate.value_or(false) ? "TITLETEXTREGISTERPRIVATEADDR" : "TITLETEXTEDITPRIVATEADDR"));
    showUsingValues();
    overScrollTableView->reloadData();
}

void PrivateAddrUserEditViewController::buildForm() {
    auto rows = std::make_shared<ListRows>();
    for (const auto& spec : rowSpecs())
        rows->emplace_back(
            std::make_shared<ProfileData>(spec.icon, localizedMessage(spec.titleKey), "", true));
    dataList = rows;
}

void PrivateAddrUserEditViewController::showUsingValues() {
    if (!usingDptUser)
        return;
    // A field that is absent in the copy is shown as an empty string.
    for (long i = 0; i < rowCountValue; ++i)
        if (auto record = row(i))
            record->content = specAt(i)->get(*usingDptUser).value_or("");
}

// Null before buildForm has run or for an index outside the list. std::any_cast throws
// std::bad_any_cast if the element is not a ProfileData pointer.
std::shared_ptr<ProfileData> PrivateAddrUserEditViewController::row(long index) const {
    if (!dataList || index < 0 || index >= rowCount(dataList))
        return nullptr;
    return std::any_cast<std::shared_ptr<ProfileData>>((*dataList)[static_cast<std::size_t>(index)]);
}

std::shared_ptr<ui::TableViewCell> PrivateAddrUserEditViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<PrivateEditView>(DEF_PRIVATEEDITVIEW_NAME, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // parentVC and idxPath are set before setData, because setData picks the keyboard from idxPath
    // and the field's callbacks need both.
    cell->parentVC = std::static_pointer_cast<PrivateAddrUserEditViewController>(sharedController());
    cell->idxPath = indexPath;
    if (auto record = row(indexPath.row))
        cell->setData(record);
    return cell;
}

// Called when a field ends editing. Indices that row() rejects stop here, so specAt only sees
// 0..8.
void PrivateAddrUserEditViewController::rowEdited(const ui::IndexPath& indexPath, const std::string& text) {
    auto record = row(indexPath.row);
    if (!record)
        return;
    record->content = text;
    // Kept in the working copy too: the form is built from it again on every appearance.
    if (!usingDptUser)
        usingDptUser = std::make_shared<RP_DptUser_R>();
    specAt(indexPath.row)->set(*usingDptUser, text);
}

void PrivateAddrUserEditViewController::focusNextRow(const ui::IndexPath& indexPath) {
    const ui::IndexPath next = ui::IndexPath::forRow(indexPath.row + 1, indexPath.section);
    // From the last row (8), the next index is 9, which is not below the nine rows, so nothing
    // happens and the keyboard stays on the last field.
    if (next.row >= rowCount(dataList))
        return;
    auto cell = overScrollTableView->cellForRowAtIndexPath(next);
    // An off-screen row has no cell yet; selecting it scrolls it into view, and layoutIfNeeded
    // creates the cell so that it can take focus.
    if (!cell) {
        overScrollTableView->selectRowAtIndexPath(next, false, ui::TableViewScrollPosition::bottom);
        overScrollTableView->layoutIfNeeded();
        cell = overScrollTableView->cellForRowAtIndexPath(next);
    }
    if (auto editView = std::dynamic_pointer_cast<PrivateEditView>(cell))
        editView->contentEditText->becomeFirstResponder();
}

// --- import

void PrivateAddrUserEditViewController::openContactPicker() {
    // What is being typed is kept before the picker covers the form.
    view()->endEditing(true);
    auto picker = std::make_shared<ui::ContactPickerViewController>();
    picker->setDelegate(std::dynamic_pointer_cast<ui::ContactPickerDelegate>(sharedController()));
    present(picker, true);
}

void PrivateAddrUserEditViewController::didSelectContact(ui::ContactPickerViewController& picker,
                                                         const ui::Contact& contact) {
    if (!usingDptUser)
        usingDptUser = std::make_shared<RP_DptUser_R>();
    auto& user = *usingDptUser;
    // Given and family names are joined with a space, so "Ana" with an empty family name becomes
    // "Ana ".
    user.setUNM(contact.givenName + " " + contact.familyName);
    user.setCNM(contact.organizationName);
    user.setDept(contact.departmentName);
    user.setPoz(contact.jobTitle);
    std::string main;
    std::string mobile;
    // For each label, the last matching number wins, and numbers with other labels are ignored.
    // Biz and memo are not touched by the import and keep what the copy held.
    for (const auto& number : contact.phoneNumbers) {
        if (number.label == ui::ContactLabel::main)
            main = number.value;
        else if (number.label == ui::ContactLabel::mobile)
            mobile = number.value;
    }
    user.setTel1(main);
    user.setMob1(mobile);
    // Only the first e-mail address is taken; with none, the field becomes empty.
    user.setEml1(contact.emailAddresses.empty() ? std::string() : contact.emailAddresses.front().value);
    // The rows show the import at once, whether or not the screen appears again.
    showUsingValues();
    overScrollTableView->reloadData();
    picker.dismiss(true);
}

void PrivateAddrUserEditViewController::contactPickerDidCancel(ui::ContactPickerViewController& picker) {
    picker.dismiss(true);
}

// --- saving

void PrivateAddrUserEditViewController::confirm() {
    // Resigning each visible field fires textFieldDidEndEditing, which writes the typed text into
    // the row records before they are read.
    overScrollTableView->layoutIfNeeded();
    for (const auto& cell : overScrollTableView->visibleCells())
        if (auto editView = std::dynamic_pointer_cast<PrivateEditView>(cell))
            editView->contentEditText->resignFirstResponder();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The save runs on a later turn of the main run loop, after those end-editing callbacks. The
    // weak pointer skips the save if the screen has closed by then.
    ui::RunLoop::main().async([weak] {
        if (auto screen = std::dynamic_pointer_cast<PrivateAddrUserEditViewController>(weak.lock()))
            screen->saveContact();
    });
}

void PrivateAddrUserEditViewController::saveContact() {
    // Reads each value from the row records, not from usingDptUser. A missing row gives an absent
    // value.
    auto content = [this](long index) { return row(index) ? row(index)->content : std::nullopt; };
    RP_UserAddModify_S body;
    // An unset group type or id is sent as 0.
    body.setGTY(currentGroupType.value_or(0));
    body.setGID(currentGroupId.value_or(0));
    body.setGNM(currentGroupName);
    body.setUNM(content(0));
    body.setCNM(content(1));
    body.setDept(content(2));
    body.setPoz(content(3));
    body.setBiz(content(4));
    body.setTel1(content(5));
    body.setMob1(content(6));
    body.setEml1(content(7));
    body.setMemo(content(8));
    const bool creating = isCreate.value_or(false);
    // A new contact, or an edit without a stored person, sends empty strings for the four fields
    // that the form does not show.
    if (creating || !currentDptUser) {
        body.setTel2(std::string());
        body.setEml2(std::string());
        body.setFax1(std::string());
        body.setPic(std::string());
    } else {
        // Not on the form: the stored values go back as they are, so saving does not wipe them.
        body.setTel2(currentDptUser->tel2());
        body.setEml2(currentDptUser->eml2());
        body.setFax1(currentDptUser->fax1());
        body.setPic(currentDptUser->pic());
    }
    if (!creating) {
        // An edit identifies the contact by the stored person's uID and always sends PgID as 0.
        body.setUID(currentDptUser ? currentDptUser->uID() : std::nullopt);
        body.setPgID(entity::Number(0));
    }
    // A name of only whitespace, such as "   ", trims to empty; a dialog is shown and no request
    // is sent.
    if (ui::Text::trimWhitespaceAndNewlines(body.uNM().value_or("")).empty()) {
        showDialog(localizedMessage("ALERT_PRIVATEADDR_NAME_ERROR"), nullptr, 0);
        return;
    }
    // The same key travels as the request key and selects the branch in handleSaveResponse.
    const std::string key(creating ? CommandKey::userAdd : CommandKey::userModify);
    // The loading view started here is stopped in handleSaveResponse, whatever the answer.
    startLoadingView();
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController());
    TcpChannel::current().requestTcp(receiver, CommandTable::code(key), 0,
                                     EntityHandler::forClass<RP_UserAddModify_S>().convertToJson(body),
                                     std::nullopt, RequestKey(key), false);
}

void PrivateAddrUserEditViewController::responseTcpData(std::int32_t status, std::int32_t,
                                                        const std::optional<std::string>& responseCode,
                                                        const std::optional<std::string>& data, bool,
                                                        const std::optional<std::string>&,
                                                        const RequestKey& requestKey) {
    // Only the request key's string is used. An absent string becomes "", which matches neither
    // save command.
    handleSaveResponse(status, responseCode, data, requestKey.asString().value_or(""));
}

void PrivateAddrUserEditViewController::handleSaveResponse(std::int32_t status,
                                                           const std::optional<std::string>& responseCode,
                                                           const std::optional<std::string>& data,
                                                           const std::string& requestKey) {
    // Answers for other keys are ignored, but the loading view is still stopped below.
    if (requestKey == CommandKey::userAdd || requestKey == CommandKey::userModify) {
        // Success needs status 0, the code "svok" and a body.
        if (status == 0 && responseCode == "svok" && data) {
            // Saved at the server: the screen closes even when the answer cannot be read, and then
            // has nothing to tell.
            auto saved = EntityHandler::forClass<RP_UserAddModify_S>().convert<RP_UserAddModify_S>(data);
            // The delegate is kept weakly and is told only after the dismissal has finished, so a
            // delegate that is gone by then hears nothing.
            auto listener = delegate;
            const bool added = requestKey == CommandKey::userAdd;
            dismiss(true, [listener, saved, added] {
                auto target = listener.lock();
                if (!target || !saved)
                    return;
                if (added)
                    target->onContactAdded(saved);
                else
                    target->onContactModified(saved);
            });
        } else {
            // On failure the screen stays open with the error message for the status, so the user
            // can try again.
            showDialog(errorMessageKey(status), nullptr, 0);
        }
    }
    stopLoadingView();
}
