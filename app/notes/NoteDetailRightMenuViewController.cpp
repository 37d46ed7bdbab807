/*
 * Runs the right-side drawer of a note's detail, which lists the note's recipients and offers
 * capture and delete. fromUserInfo builds the drawer from a notification dictionary. viewDidLoad
 * builds the panel just beyond the right edge and slides it in after slideDelay; closeDrawer
 * slides it back out and dismisses after dismissDelay. Recipients are kept as separate "to" and
 * "cc" lists and sorted by name or rank according to a stored setting. Each sort joins them into
 * receiveMembers, which the table reads. The delete sheet this drawer presents posts RELOAD_MAIN
 * on success, and the drawer's observer of that notification removes both the drawer and the
 * sheet.
 */
#include "notes/NoteDetailRightMenuViewController.h"

#include <algorithm>

#include "core/AppFunc.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "notes/DialogAlertViewController.h"
#include "notes/NoteListSupport.h"
#include "notes/RightMenuMemberTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"

namespace {

// A missing key, a value that is not a list, or entries that are not member objects are all
// skipped, giving a shorter or empty list rather than a failure.
entity::ModelList<RP_DptUser_R> membersOf(const ui::Dictionary& info, const char* key) {
    entity::ModelList<RP_DptUser_R> list;
    auto it = info.find(key);
    if (it != info.end())
        if (const auto* values = it->second.asList())
            for (const auto& v : *values)
                if (auto m = v.asObject<RP_DptUser_R>())
                    list.push_back(m);
    return list;
}

// Stable, twice: by the second key, then by the first.
void sortList(entity::ModelList<RP_DptUser_R>& list, bool byName, bool ascending) {
    const auto name = [](const std::shared_ptr<RP_DptUser_R>& m) { return m->uNM().value_or(""); };
    const auto rank = [](const std::shared_ptr<RP_DptUser_R>& m) { return m->yNo(); };
    // A descending order swaps the arguments instead of negating the result, which keeps the
    // strict ordering stable_sort requires.
    auto by = [ascending](auto key) {
        return
            [ascending, key](const std::shared_ptr<RP_DptUser_R>& a, const std::shared_ptr<RP_DptUser_R>& b) {
                return ascending ? key(a) < key(b) : key(b) < key(a);
            };
    };
    // For example, sorting by name, ascending, with two "Kim"s of rank 3 and rank 1: the rank pass
    // orders them 1 then 3, and the stable name pass keeps that order. A missing name compares as
    // empty text, so it sorts first when ascending.
    if (byName) {
        std::stable_sort(list.begin(), list.end(), by(rank));
        std::stable_sort(list.begin(), list.end(), by(name));
    } else {
        std::stable_sort(list.begin(), list.end(), by(name));
        std::stable_sort(list.begin(), list.end(), by(rank));
    }
}

}  // namespace

// Returns null when any of the five keys is absent. Present keys with an unexpected type fall back
// to empty text, 0 or an empty list.
std::shared_ptr<NoteDetailRightMenuViewController> NoteDetailRightMenuViewController::fromUserInfo(
    const ui::Dictionary& userInfo) {
    for (const char* key : {"msgId", "msgType", "receiveMembersInfo", "toMemberList", "ccMemberList"})
        if (!userInfo.count(key))
            return nullptr;
    auto menu = std::make_shared<NoteDetailRightMenuViewController>();
    menu->msgId = userInfo.at("msgId").asString().value_or("");
    menu->msgType = userInfo.at("msgType").asInt32().value_or(0);
    // receiveMembers is rebuilt from the "to" and "cc" lists by sortMembers on each appearance.
    menu->receiveMembers = membersOf(userInfo, "receiveMembersInfo");
    menu->toMemberList = membersOf(userInfo, "toMemberList");
    menu->ccMemberList = membersOf(userInfo, "ccMemberList");
    return menu;
}

// The RELOAD_MAIN observer added in viewDidLoad is registered under this object.
NoteDetailRightMenuViewController::~NoteDetailRightMenuViewController() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<NoteDetailRightMenuViewController> NoteDetailRightMenuViewController::self() {
    return std::static_pointer_cast<NoteDetailRightMenuViewController>(shared_from_this());
}

// Every control action holds only a weak reference, so a tap after the drawer is gone does
// nothing.
void NoteDetailRightMenuViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    std::weak_ptr<NoteDetailRightMenuViewController> weak = self();
    auto on = [weak](void (NoteDetailRightMenuViewController::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };
    // The dim layer covers the whole view behind the panel, and a tap on it closes the drawer.
    dimV = std::make_shared<ui::Button>();
    dimV->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0.4));
    dimV->addAction(on(&NoteDetailRightMenuViewController::closeDrawer), ui::ControlEvent::touchUpInside);
    view()->addSubview(dimV);
    layoutV = std::make_shared<ui::View>();
    layoutV->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(layoutV);
    detailMemberView = std::make_shared<ui::View>();
    layoutV->addSubview(detailMemberView);
    auto title = std::make_shared<ui::Label>();
    title->setText("받는 사람");
    title->setFont(ui::Font::boldSystemFont(16));
    // Tag 1 is how viewDidLayoutSubviews finds this title to place it.
    title->setTag(1);
    detailMemberView->addSubview(title);
    sortBtn = std::make_shared<ui::Button>();
    sortBtn->addAction(on(&NoteDetailRightMenuViewController::toggleSortOrder),
                       ui::ControlEvent::touchUpInside);
    detailMemberView->addSubview(sortBtn);
    closeBtn = std::make_shared<ui::Button>();
    closeBtn->setImage(NoteListSupport::image("clear"), ui::ControlState::normal);
    closeBtn->setBackgroundColor(*ui::Color::fromHex("8B8B8B"));
    closeBtn->layer().cornerRadius = 18;
    closeBtn->addAction(on(&NoteDetailRightMenuViewController::closeDrawer), ui::ControlEvent::touchUpInside);
    detailMemberView->addSubview(closeBtn);
    detailMemberListTv = std::make_shared<ui::TableView>();
    detailMemberListTv->registerClass<RightMenuMemberTableViewCell>(RightMenuMemberTableViewCell::identifier);
    detailMemberListTv->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    detailMemberListTv->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    detailMemberListTv->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    layoutV->addSubview(detailMemberListTv);
    captureBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    captureBtn->setTitle(std::string("캡처"), ui::ControlState::normal);
    captureBtn->setTitleColor(*ui::Color::fromHex("333333"), ui::ControlState::normal);
    captureBtn->addAction(on(&NoteDetailRightMenuViewController::startCaptureNote),
                          ui::ControlEvent::touchUpInside);
    layoutV->addSubview(captureBtn);
    captureIV = std::make_shared<ui::ImageView>();
    layoutV->addSubview(captureIV);
    deleteBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
    deleteBtn->setTitle(std::string("삭제"), ui::ControlState::normal);
    deleteBtn->setTitleColor(*ui::Color::fromHex("E0393E"), ui::ControlState::normal);
    deleteBtn->addAction(on(&NoteDetailRightMenuViewController::showDeleteDialog),
                         ui::ControlEvent::touchUpInside);
    layoutV->addSubview(deleteBtn);

    // When pad is reported, the drawer slides closed. Otherwise its presenter is dismissed, which
    // also removes the delete sheet; with no presenter, the drawer dismisses itself.
    ui::NotificationCenter::defaultCenter().addObserver(this, "RELOAD_MAIN", [weak](const ui::Notification&) {
        auto s = weak.lock();
        if (!s)
            return;
        if (NoteListSupport::isPad())
            s->closeDrawer();
        else if (auto presenter = s->presentingViewController())
            presenter->dismiss(false);  // the menu with its delete sheet
        else
            s->dismiss(false);
    });
    // The panel starts just beyond the right edge, and translating it left by its width brings it
    // flush with that edge. The width is read when the timer fires, not when it is set.
    ui::RunLoop::main().asyncAfter(slideDelay, [weak] {
        auto s = weak.lock();
        if (!s)
            return;
        const double width = s->panelWidth();
        ui::View::animate(slideDuration, [s, width] {
            s->layoutV->setTransform(ui::AffineTransform::translation(-width, 0));
        });
    });
}

void NoteDetailRightMenuViewController::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Only the stored value "NAME" selects name order; any other value, or none, selects rank
    // order. The ascending flag keeps its current value.
    isNameSort = CommonFunc::getData("UserAlignment").value_or("") == "NAME";
    updateSortButton();
    sortMembers();
}

// The panel is 80% of the view's width, capped at 300. A 320-wide view gives 256 and a 414-wide
// view gives 300; before the view loads, the result is 300.
double NoteDetailRightMenuViewController::panelWidth() const {
    auto v = viewIfLoaded();
    return v ? std::min(300.0, v->bounds().width() * 0.8) : 300.0;
}

// The header is 50 high, and the capture and delete buttons share a 56-high row at the bottom; the
// table fills the space between.
void NoteDetailRightMenuViewController::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    const double w = panelWidth();
    const double top = 0.0;
    dimV->setFrame(b);
    // Its place is just beyond the right edge; the slide brings it in.
    const auto transform = layoutV->transform();
    // The frame is set without the slide transform and the saved transform is put back afterwards,
    // so a relayout neither distorts the frame nor moves an open panel back off screen.
    layoutV->setTransform(ui::AffineTransform::identity());
    layoutV->setFrame({b.width(), 0, w, b.height()});
    layoutV->setTransform(transform);
    detailMemberView->setFrame({0, top, w, 50});
    detailMemberView->viewWithTag(1)->setFrame({16, 0, w - 120, 50});
    sortBtn->setFrame({w - 96, 7, 36, 36});
    closeBtn->setFrame({w - 50, 7, 36, 36});
    const double bottom = b.height() - 56 - 0.0;
    // The table's height is clamped at zero when the view is too short to fit the header and the
    // button row.
    detailMemberListTv->setFrame({0, top + 50, w, std::max(0.0, bottom - top - 50)});
    captureBtn->setFrame({0, bottom, w / 2, 56});
    captureIV->setFrame({0, bottom, 0, 0});
    deleteBtn->setFrame({w / 2, bottom, w / 2, 56});
}

// Leaves the drawer by popping it when it sits in a navigation stack, or by dismissing it
// otherwise, then posts START_NOTE_CAPTURE for whichever observer handles the capture.
void NoteDetailRightMenuViewController::startCaptureNote() {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    else
        dismiss(false);
    ui::NotificationCenter::defaultCenter().post("START_NOTE_CAPTURE");
}

std::vector<ui::KeyCommand> NoteDetailRightMenuViewController::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone, [](ui::Responder& menu) {
                 static_cast<NoteDetailRightMenuViewController&>(menu).closeDrawer();
             }}};
}

// Both timers start from the call: the slide out after slideDelay and the dismissal after
// dismissDelay. Each one does nothing if the drawer is already gone.
void NoteDetailRightMenuViewController::closeDrawer() {
    std::weak_ptr<NoteDetailRightMenuViewController> weak = self();
    ui::RunLoop::main().asyncAfter(slideDelay, [weak] {
        auto s = weak.lock();
        if (!s)
            return;
        const double width = s->panelWidth();
        ui::View::animate(slideDuration, [s, width] {
            s->layoutV->setTransform(ui::AffineTransform::translation(width, 0));
        });
    });
    ui::RunLoop::main().asyncAfter(dismissDelay, [weak] {
        if (auto s = weak.lock())
            s->dismiss(false);
    });
}

void NoteDetailRightMenuViewController::updateSortButton() {
    sortBtn->setImage(AppFunc::loadBundleImage(std::string("chat_") + (isNameSort ? "name" : "rank") + "_" +
                                               (isAscSort ? "asc" : "desc") + ".png"),
                      ui::ControlState::normal);
}

// Flips only the direction; the name-or-rank choice stays as the stored setting set it.
void NoteDetailRightMenuViewController::toggleSortOrder() {
    isAscSort = !isAscSort;
    updateSortButton();
    sortMembers();
    detailMemberListTv->reloadData();
}

// The "to" and "cc" lists are sorted separately and joined "to" first, so a "cc" member never
// appears above a "to" member.
void NoteDetailRightMenuViewController::sortMembers() {
    sortList(toMemberList, isNameSort, isAscSort);
    sortList(ccMemberList, isNameSort, isAscSort);
    receiveMembers = toMemberList;
    receiveMembers.insert(receiveMembers.end(), ccMemberList.begin(), ccMemberList.end());
}

// The sheet receives this note's id and type, which its delete request sends.
void NoteDetailRightMenuViewController::showDeleteDialog() {
    auto sheet = std::make_shared<DialogAlertViewController>();
    sheet->msgId = msgId;
    sheet->msgType = msgType;
    sheet->setProvidesPresentationContextTransitionStyle(true);
    sheet->setDefinesPresentationContext(true);
    sheet->view()->setBackgroundColor(ui::Color::clearColor());
    // The sheet is presented over the current context with a clear background, so the drawer stays
    // visible beneath it.
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
    present(sheet, false);
}

long NoteDetailRightMenuViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(receiveMembers.size());
}

std::shared_ptr<ui::TableViewCell> NoteDetailRightMenuViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<RightMenuMemberTableViewCell>(
        RightMenuMemberTableViewCell::identifier, indexPath);
    // A row past the list's end gets the dequeued cell unconfigured; otherwise the cell receives
    // that member and draws itself.
    if (!cell || indexPath.row >= static_cast<long>(receiveMembers.size()))
        return cell;
    cell->data = receiveMembers[static_cast<std::size_t>(indexPath.row)];
    cell->configureCell();
    return cell;
}

double NoteDetailRightMenuViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return RightMenuMemberTableViewCell::rowHeight;
}
