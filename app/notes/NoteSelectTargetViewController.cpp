/*
 * Runs the receiver chooser. A keyword search fills searchList from the server, and each result
 * row can be ticked and switched between to and cc, with type 1 meaning cc and type 2 meaning to
 * throughout. Ticks and switches go through updateMemberLists, which keeps toMemberList and
 * ccMemberList in step with the rows and then redraws through reloadMemberViews. Removing a member
 * from either horizontal strip unticks its search row instead. The table and both strips use this
 * controller as data source and delegate, and the strips are told apart by pointer. Done hands
 * both lists to the weakly held delegate and then dismisses.
 */
#include "notes/NoteSelectTargetViewController.h"

#include <algorithm>

#include "core/API.h"
#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "notes/NoteListSupport.h"
#include "notes/NoteSearchedTableViewCell.h"
#include "notes/TargetMemberCollectionViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace {

// A present id never matches an absent one. Two present ids match only when their strings are
// equal.
bool sameId(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a == b;  // two absent ids count as equal
}

// The list without its first member of the same uID.
entity::ModelList<RP_DptUser_R> removeMember(const entity::ModelList<RP_DptUser_R>& list,
                                             const std::shared_ptr<RP_DptUser_R>& member) {
    // Works on a copy and removes only the first match: with ids A, B, A and member A, the result
    // is B, A.
    auto out = list;
    auto it = std::find_if(out.begin(), out.end(),
                           [&member](const auto& m) { return sameId(m->uID(), member->uID()); });
    if (it != out.end())
        out.erase(it);
    return out;
}

// Ticks every search row whose id is in the list and sets that row's type. Rows not in the list
// are left unchanged. When called with cc and then with to, a member found in both lists ends with
// type 2.
void markSearchList(entity::ModelList<RP_DptUser_R>& searchList, const entity::ModelList<RP_DptUser_R>& list,
                    std::int32_t type) {
    for (const auto& row : searchList)
        for (const auto& m : list)
            if (sameId(row->uID(), m->uID())) {
                row->setIsCheck(true);
                row->setAddMemberType(type);
            }
}

// Makes a label with the given text in a regular or bold system font, adds it to the parent and
// returns it so the caller can keep it.
std::shared_ptr<ui::Label> label(ui::View& parent, const std::string& text, double size, bool bold) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
    parent.addSubview(l);
    return l;
}

}  // namespace

// shared_from_this needs the controller to be owned by a shared_ptr. The cast gives weak pointers
// and interface casts of this controller's own type.
std::shared_ptr<NoteSelectTargetViewController> NoteSelectTargetViewController::self() {
    return std::static_pointer_cast<NoteSelectTargetViewController>(shared_from_this());
}

void NoteSelectTargetViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    std::weak_ptr<NoteSelectTargetViewController> weak = self();
    // Turns a member function into a button action that holds only a weak pointer. A tap after the
    // controller is gone does nothing.
    auto on = [weak](void (NoteSelectTargetViewController::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    panelV = std::make_shared<ui::View>();
    panelV->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(panelV);
    titleL = label(*panelV, "받는 사람 선택", 18, true);
    titleL->setTextAlignment(ui::TextAlignment::center);
    closeBtn = std::make_shared<ui::Button>();
    closeBtn->setImage(NoteListSupport::image("clear"), ui::ControlState::normal);
    closeBtn->setBackgroundColor(*ui::Color::fromHex("8B8B8B"));
    closeBtn->layer().cornerRadius = 17;
    closeBtn->addAction(on(&NoteSelectTargetViewController::close), ui::ControlEvent::touchUpInside);
    panelV->addSubview(closeBtn);
    doneBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    doneBtn->setTitle(std::string("확인"), ui::ControlState::normal);
    doneBtn->addAction(on(&NoteSelectTargetViewController::doneSelectMember),
                       ui::ControlEvent::touchUpInside);
    panelV->addSubview(doneBtn);

    searchTextV = std::make_shared<ui::View>();
    searchTextV->layer().cornerRadius = 6;
    panelV->addSubview(searchTextV);
    searchTextTF = std::make_shared<ui::TextField>();
    searchTextTF->setPlaceholder(std::string("이름, 부서 검색"));
    searchTextTF->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    searchTextTF->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->updateSearchTextView();
        },
        ui::ControlEvent::editingChanged);
    searchTextV->addSubview(searchTextTF);
    removeSearchBtn = std::make_shared<ui::Button>();
    removeSearchBtn->setImage(NoteListSupport::image("clear"), ui::ControlState::normal);
    removeSearchBtn->addAction(on(&NoteSelectTargetViewController::removeSearchText),
                               ui::ControlEvent::touchUpInside);
    searchTextV->addSubview(removeSearchBtn);
    searchBtn = std::make_shared<ui::Button>();
    searchBtn->setImage(NoteListSupport::image("search_gray"), ui::ControlState::normal);
    searchBtn->addAction(on(&NoteSelectTargetViewController::searchMembers), ui::ControlEvent::touchUpInside);
    searchTextV->addSubview(searchBtn);

    toCaptionL = label(*panelV, "받는 사람", 13, true);
    toMemberL = label(*panelV, "0명", 13, false);
    ccCaptionL = label(*panelV, "참조", 13, true);
    ccMemberL = label(*panelV, "0명", 13, false);
    // Both strips scroll sideways with no spacing, so their cells sit edge to edge. The size of
    // each cell comes from sizeForItemAtIndexPath on this controller.
    for (auto* cv : {&ccMemberCV, &toMemberCV}) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::CollectionViewScrollDirection::horizontal);
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        *cv = std::make_shared<ui::CollectionView>(ui::Rect{}, layout);
        (*cv)->setBackgroundColor(*ui::Color::fromHex("FAFAFA"));
        (*cv)->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self()));
        (*cv)->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(
            std::static_pointer_cast<ui::CollectionViewDelegateFlowLayout>(self())));
        panelV->addSubview(*cv);
    }
    searchedMemberTV = std::make_shared<ui::TableView>();
    searchedMemberTV->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    searchedMemberTV->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    panelV->addSubview(searchedMemberTV);
    // Must run after the table and strips exist, because it registers their cell classes before
    // any reload asks for a cell.
    setupViews();
    updateSearchTextView();
}

void NoteSelectTargetViewController::setupViews() {
    // Logs how many members the two lists already hold when the screen loads.
    ui::log("self.ccMemberList.count ?? " + std::to_string(ccMemberList.size()));
    ui::log("self.toMemberList.count ?? " + std::to_string(toMemberList.size()));
    searchedMemberTV->setContentOffset({0, 0}, true);
    searchedMemberTV->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    searchedMemberTV->registerClass<NoteSearchedTableViewCell>(NoteSearchedTableViewCell::identifier);
    for (const auto& cv : {ccMemberCV, toMemberCV}) {
        cv->setContentOffset({0, 0}, true);
        cv->registerClass<TargetMemberCollectionViewCell>(TargetMemberCollectionViewCell::identifier);
    }
}

void NoteSelectTargetViewController::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // The count labels start at 0명. Members placed in the lists before the screen shows are
    // counted here.
    updateCounts();
}

void NoteSelectTargetViewController::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    // The panel starts min(60, 8% of height) from the top: a 600pt view gives 48, and a 900pt view
    // gives 60.
    const double top = std::min(60.0, b.height() * 0.08);
    panelV->setFrame({0, top, b.width(), b.height() - top});
    const double w = b.width();
    titleL->setFrame({60, 0, w - 120, 50});
    closeBtn->setFrame({10, 8, 34, 34});
    doneBtn->setFrame({w - 64, 5, 56, 40});
    searchTextV->setFrame({16, 56, w - 32, 40});
    searchTextTF->setFrame({10, 0, w - 120, 40});
    removeSearchBtn->setFrame({w - 106, 6, 28, 28});
    searchBtn->setFrame({w - 72, 4, 32, 32});
    toCaptionL->setFrame({16, 104, 80, 20});
    toMemberL->setFrame({w - 80, 104, 64, 20});
    toMemberL->setTextAlignment(ui::TextAlignment::right);
    toMemberCV->setFrame({0, 126, w, 88});
    ccCaptionL->setFrame({16, 218, 80, 20});
    ccMemberL->setFrame({w - 80, 218, 64, 20});
    ccMemberL->setTextAlignment(ui::TextAlignment::right);
    ccMemberCV->setFrame({0, 240, w, 88});
    // The result table fills the panel below 336pt, clamped at zero for short panels.
    searchedMemberTV->setFrame({0, 336, w, std::max(0.0, panelV->frame().height() - 336)});
}

void NoteSelectTargetViewController::updateSearchTextView() {
    // An empty field shows a grey borderless box, and typed text turns the field and its holder
    // white with a 1pt border.
    const bool hasText = !searchTextTF->text().empty();
    const auto colour = *ui::Color::fromHex(hasText ? "FFFFFF" : "F0F0F0");
    searchTextTF->setBackgroundColor(colour);
    searchTextV->setBackgroundColor(colour);
    searchTextTF->layer().borderWidth = hasText ? 1 : 0;
    searchTextV->setNeedsDisplay();
}

void NoteSelectTargetViewController::removeSearchText() {
    searchTextTF->setText(std::string());
    updateSearchTextView();
}

bool NoteSelectTargetViewController::textFieldShouldReturn(ui::TextField&) {
    // Return runs the same search as the search button, with the same length check.
    searchMembers();
    return true;
}

void NoteSelectTargetViewController::searchMembers() {
    searchTextTF->resignFirstResponder();
    std::string keyword = searchTextTF->text();
    // Only ' ' is removed before counting graphemes. "a b" becomes "ab" and is searched; "a "
    // becomes "a" and only shows a toast, with no request.
    keyword.erase(std::remove(keyword.begin(), keyword.end(), ' '), keyword.end());
    if (ui::Text::graphemeCount(keyword) < 2) {
        _Utils::shared().showBriefToast(localizedMessage("TOASTWARNINGREQUESTSEARCH"));
        return;
    }
    std::weak_ptr<NoteSelectTargetViewController> weak = self();
    // The reply reaches onSearchAnswer only while the controller is still alive.
    std::make_shared<API>()->searchList(keyword, [weak](const std::shared_ptr<Model>& answer) {
        if (auto s = weak.lock())
            s->onSearchAnswer(answer);
    });
}

void NoteSelectTargetViewController::onSearchAnswer(const std::shared_ptr<Model>& answer) {
    auto list = std::dynamic_pointer_cast<RP_DptList_R>(answer);
    // A reply of any other model type is ignored, and the old results stay.
    if (!list)
        return;
    const auto& users = list->users();
    if (!users || users->empty())
        _Utils::shared().showBriefToast(localizedMessage("TOASTWARNINGSEARCH"));
    // An empty user list replaces the results and clears the table. An absent list shows the same
    // toast but keeps the previous results.
    if (users)
        searchList = *users;
    reloadMemberViews();
}

void NoteSelectTargetViewController::reloadMemberViews() {
    // Cc is marked before to, so a member in both lists ends with type 2.
    if (!ccMemberList.empty())
        markSearchList(searchList, ccMemberList, 1);
    if (!toMemberList.empty())
        markSearchList(searchList, toMemberList, 2);
    searchedMemberTV->reloadData();
    toMemberCV->reloadData();
    ccMemberCV->reloadData();
}

void NoteSelectTargetViewController::setSearchMemberChecked(int tag) {
    // The tag is the row index in searchList that cellForRowAtIndexPath set; any other value is
    // ignored.
    if (tag < 0 || tag >= static_cast<int>(searchList.size()))
        return;
    auto& member = searchList[static_cast<std::size_t>(tag)];
    member->setIsCheck(!member->isCheck());
    updateMemberLists(member);
    searchedMemberTV->reloadData();
}

void NoteSelectTargetViewController::changeAddMemberType(int tag) {
    if (tag < 0 || tag >= static_cast<int>(searchList.size()))
        return;
    auto& member = searchList[static_cast<std::size_t>(tag)];
    // Flips between 1 (cc) and 2 (to). Only a ticked member moves between the lists; an unticked
    // one just changes its badge.
    member->setAddMemberType(member->addMemberType() == 1 ? 2 : 1);
    if (member->isCheck())
        updateMemberLists(member);
    searchedMemberTV->reloadData();
}

void NoteSelectTargetViewController::updateMemberLists(const std::shared_ptr<RP_DptUser_R>& member) {
    // Ticked with type 1 joins cc and leaves to, ticked with type 2 joins to and leaves cc, and
    // unticked leaves both. Example: switching a ticked to member to cc appends it to cc and
    // removes its first match from to.
    if (member->isCheck() && member->addMemberType() == 1) {
        ccMemberList.push_back(member);
        toMemberList = removeMember(toMemberList, member);
    } else if (member->isCheck()) {
        toMemberList.push_back(member);
        ccMemberList = removeMember(ccMemberList, member);
    } else {
        toMemberList = removeMember(toMemberList, member);
        ccMemberList = removeMember(ccMemberList, member);
    }
    updateCounts();
    reloadMemberViews();
}

void NoteSelectTargetViewController::updateCounts() {
    // Both counts are shown with the suffix 명.
    ccMemberL->setText(std::to_string(ccMemberList.size()) + "명");
    toMemberL->setText(std::to_string(toMemberList.size()) + "명");
}

void NoteSelectTargetViewController::removeSelectedToMember(int tag) {
    // The tag is an index into toMemberList, set by the strip cell; values out of range are
    // ignored.
    if (tag < 0 || tag >= static_cast<int>(toMemberList.size()))
        return;
    const auto removed = toMemberList[static_cast<std::size_t>(tag)];
    toMemberList.erase(toMemberList.begin() + tag);
    // Unticked, unless still chosen in the other list.
    const bool stillCc = std::any_of(ccMemberList.begin(), ccMemberList.end(),
                                     [&removed](const auto& m) { return sameId(m->uID(), removed->uID()); });
    // A member still in cc gets type 1 again, so its badge matches the list that holds it. Only
    // the to strip and the table are redrawn here.
    for (const auto& row : searchList)
        if (sameId(row->getUserId(), removed->getUserId())) {
            row->setIsCheck(stillCc);
            if (stillCc)
                row->setAddMemberType(1);
        }
    toMemberCV->reloadData();
    searchedMemberTV->reloadData();
    toMemberL->setText(std::to_string(toMemberList.size()) + "명");
}

void NoteSelectTargetViewController::removeSelectedCcMember(int tag) {
    // Mirrors removeSelectedToMember: the tag indexes ccMemberList, and a member still in to gets
    // type 2 back.
    if (tag < 0 || tag >= static_cast<int>(ccMemberList.size()))
        return;
    const auto removed = ccMemberList[static_cast<std::size_t>(tag)];
    ccMemberList.erase(ccMemberList.begin() + tag);
    const bool stillTo = std::any_of(toMemberList.begin(), toMemberList.end(),
                                     [&removed](const auto& m) { return sameId(m->uID(), removed->uID()); });
    for (const auto& row : searchList)
        if (sameId(row->getUserId(), removed->getUserId())) {
            row->setIsCheck(stillTo);
            if (stillTo)
                row->setAddMemberType(2);
        }
    ccMemberCV->reloadData();
    searchedMemberTV->reloadData();
    ccMemberL->setText(std::to_string(ccMemberList.size()) + "명");
}

void NoteSelectTargetViewController::doneSelectMember() {
    // The delegate is held weakly. If it is gone, the chosen lists are dropped, but the screen
    // still closes.
    if (auto delegate = noteSelectTargetViewControllerDelegate.lock())
        delegate->didSelectTargets(toMemberList, ccMemberList);
    dismiss(true);
}

std::vector<ui::KeyCommand> NoteSelectTargetViewController::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& picker) { static_cast<NoteSelectTargetViewController&>(picker).close(); }}};
}

void NoteSelectTargetViewController::close() {
    // Dismisses without calling the delegate, so the choices made here are not passed on.
    dismiss(true);
}

long NoteSelectTargetViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(searchList.size());
}

std::shared_ptr<ui::TableViewCell> NoteSelectTargetViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<NoteSearchedTableViewCell>(
        NoteSearchedTableViewCell::identifier, indexPath);
    // A missing cell, or a row past searchList, is returned unfilled.
    if (!cell || indexPath.row >= static_cast<long>(searchList.size()))
        return cell;
    const auto& member = searchList[static_cast<std::size_t>(indexPath.row)];
    cell->data = member;
    cell->checkBoxBtn->setSelected(member->isCheck());
    // Type 1 shows the CC badge and any other type shows TO. Both the badge holders and the
    // buttons are toggled, because the cell may still show another row's state.
    const bool cc = member->addMemberType() == 1;
    cell->ccMemberV->setHidden(!cc);
    cell->addCcMemberBtn->setHidden(!cc);
    cell->toMemberV->setHidden(cc);
    cell->addToMemberBtn->setHidden(cc);
    const int row = static_cast<int>(indexPath.row);
    std::weak_ptr<NoteSelectTargetViewController> weak = self();
    // The tag carries the row so one shared handler can find the member. Clearing old targets
    // first keeps a reused cell from firing once per row it has shown.
    cell->checkBoxBtn->setTag(row);
    cell->checkBoxBtn->removeTarget(nullptr);
    cell->checkBoxBtn->addAction(
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->setSearchMemberChecked(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    // Either badge flips the row between to and cc.
    for (const auto& b : {cell->addCcMemberBtn, cell->addToMemberBtn}) {
        b->setTag(row);
        b->removeTarget(nullptr);
        b->addAction(
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto s = weak.lock())
                    s->changeAddMemberType(sender.tag());
            },
            ui::ControlEvent::touchUpInside);
    }
    // Runs after data is set, so the photo and labels show this row.
    cell->configureCell();
    return cell;
}

double NoteSelectTargetViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return NoteSearchedTableViewCell::rowHeight;
}

long NoteSelectTargetViewController::numberOfItemsInSection(ui::CollectionView& collectionView, long) {
    // Any collection view other than the two strips reports no items.
    if (&collectionView == ccMemberCV.get())
        return static_cast<long>(ccMemberList.size());
    if (&collectionView == toMemberCV.get())
        return static_cast<long>(toMemberList.size());
    return 0;
}

std::shared_ptr<ui::CollectionViewCell> NoteSelectTargetViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<TargetMemberCollectionViewCell>(
        TargetMemberCollectionViewCell::identifier, indexPath);
    if (!cell)
        return cell;
    // Which list the cell shows, and which removal its button calls, depends on the strip that
    // asks. The choice is captured in the handler.
    const bool cc = &collectionView == ccMemberCV.get();
    const auto& list = cc ? ccMemberList : toMemberList;
    if (indexPath.item() >= static_cast<long>(list.size()))
        return cell;
    cell->data = list[static_cast<std::size_t>(indexPath.item())];
    cell->memberRemoveBtn->setTag(static_cast<int>(indexPath.item()));
    cell->memberRemoveBtn->removeTarget(nullptr);
    std::weak_ptr<NoteSelectTargetViewController> weak = self();
    cell->memberRemoveBtn->addAction(
        [weak, cc](ui::Control& sender, const ui::Event*) {
            auto s = weak.lock();
            if (!s)
                return;
            if (cc)
                s->removeSelectedCcMember(sender.tag());
            else
                s->removeSelectedToMember(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    cell->configureCell();
    return cell;
}

std::optional<ui::Size> NoteSelectTargetViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewFlowLayout&, const ui::IndexPath&) {
    const double height = collectionView.frame().height();
    // Items are as tall as the strip and 80/110 as wide: the 88pt strips give items 64pt wide.
    return ui::Size{height * 80 / 110, height};
}
