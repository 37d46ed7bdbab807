/*
 * Shows the notes drawer as a white panel over a dimmed layer that closes it when tapped. The
 * panel is laid out just past the right edge and slid in by a transform shortly after load;
 * closing slides it out and then dismisses the controller. The table has one row per entry of
 * catalogData. Each row's button carries its row as a tag and calls selectNoteType, which closes
 * the drawer, records the box, changes the page and posts TO_SELECT_NOTE_TYPE with the box number
 * and a title.
 */
#include "notes/NoteRightMenuViewCotroller.h"

#include <algorithm>

#include "notes/NoteListSupport.h"
#include "notes/NoteRightMenuViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace {

// By row: the page shown ("tabType") and the box ("notiType"); rows from 7 on are categories.
struct Row {
    int tabType;
    int box;
};
// Indexed by table row: row 1 opens page 2 with box 99, and row 6 opens page 1 with box 99. The
// other rows here stay on page 0.
constexpr Row fixedRows[] = {{0, 100}, {2, 99}, {0, 7}, {0, 8}, {0, 2}, {0, 1}, {1, 99}};

}  // namespace

void NoteRightMenuViewCotroller::viewDidLoad() {
    BaseVC::viewDidLoad();
    // Every closure below holds only this weak pointer, so the button, table or run loop never
    // keeps the controller alive. Once it is gone, a late tap or timer does nothing.
    std::weak_ptr<NoteRightMenuViewCotroller> weak =
        std::static_pointer_cast<NoteRightMenuViewCotroller>(shared_from_this());
    dimV = std::make_shared<ui::Button>();
    dimV->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0.4));
    dimV->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->closeDrawer();
        },
        ui::ControlEvent::touchUpInside);
    view()->addSubview(dimV);
    layoutV = std::make_shared<ui::View>();
    layoutV->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(layoutV);
    rightMenuTV = std::make_shared<ui::TableView>();
    rightMenuTV->registerClass<NoteRightMenuViewCell>(NoteRightMenuViewCell::identifier);
    rightMenuTV->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    rightMenuTV->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(weak.lock()));
    rightMenuTV->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weak.lock()));
    layoutV->addSubview(rightMenuTV);
    // Waits slideDelay (0.1s) and then animates for 0.35s. The width is read when the timer fires,
    // so it matches the layout at that moment.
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

// Takes 80% of the view width, capped at 300: a 320pt view gives 256, and a 500pt view gives 300.
// Before the view loads, the result is 300.
double NoteRightMenuViewCotroller::panelWidth() const {
    auto v = viewIfLoaded();
    return v ? std::min(300.0, v->bounds().width() * 0.8) : 300.0;
}

void NoteRightMenuViewCotroller::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    dimV->setFrame(b);
    // Its place in the layout is just beyond the right edge; the slide brings it in.
    const auto transform = layoutV->transform();
    layoutV->setTransform(ui::AffineTransform::identity());
    layoutV->setFrame({b.width(), 0, panelWidth(), b.height()});
    layoutV->setTransform(transform);
    // The table starts 50pt below the top of the panel. Its height is clamped at zero for views
    // shorter than that.
    rightMenuTV->setFrame({0, 50, panelWidth(), std::max(0.0, b.height() - 50)});
}

std::vector<ui::KeyCommand> NoteRightMenuViewCotroller::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& menu) { static_cast<NoteRightMenuViewCotroller&>(menu).closeDrawer(); }}};
}

void NoteRightMenuViewCotroller::closeDrawer() {
    std::weak_ptr<NoteRightMenuViewCotroller> weak =
        std::static_pointer_cast<NoteRightMenuViewCotroller>(shared_from_this());
    // The slide out starts at 0.1s and ends at 0.45s, which is the moment dismissDelay removes the
    // controller. The panel is therefore gone from view before the dismissal.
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

void NoteRightMenuViewCotroller::selectNoteType(int row) {
    closeDrawer();
    // The drawer closes even for a row outside catalogData, but then nothing is posted.
    if (row < 0 || row >= static_cast<int>(catalogData.size()))
        return;
    int tabType = 0;
    int box = 0;
    std::string title;
    // Rows 0 to 6 take their page and box from fixedRows and post an empty title. Later rows stay
    // on page 0 and use the category's catId and name: row 8 posts catalogData[8]->catId() with
    // its catName.
    if (row < static_cast<int>(std::size(fixedRows))) {
        tabType = fixedRows[row].tabType;
        box = fixedRows[row].box;
    } else {
        const auto& item = catalogData[static_cast<std::size_t>(row)];
        box = item->catId();
        title = item->catName().value_or("");
    }
    // Kept on the controller, so the last box chosen stays readable after the notification has
    // gone out.
    currentGroupId = box;
    // The page change is posted before the box notification.
    NoteListSupport::postChangeTab(tabType);
    ui::NotificationCenter::defaultCenter().post(
        "TO_SELECT_NOTE_TYPE", nullptr,
        {{"notiType", ui::Value(static_cast<std::int32_t>(box))}, {"noteTitle", ui::Value(title)}});
}

long NoteRightMenuViewCotroller::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(catalogData.size());
}

std::shared_ptr<ui::TableViewCell> NoteRightMenuViewCotroller::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell =
        tableView.dequeueReusableCell<NoteRightMenuViewCell>(NoteRightMenuViewCell::identifier, indexPath);
    // A missing cell, or a row past catalogData, is returned unfilled.
    if (!cell || indexPath.row >= static_cast<long>(catalogData.size()))
        return cell;
    cell->menuNameL->setText(catalogData[static_cast<std::size_t>(indexPath.row)]->catName().value_or(""));
    cell->menuBtn->setTag(static_cast<int>(indexPath.row));
    std::weak_ptr<NoteRightMenuViewCotroller> weak =
        std::static_pointer_cast<NoteRightMenuViewCotroller>(shared_from_this());
    // Cells are reused, so the handlers from a previous row are cleared first. Without this, one
    // tap would fire once for every row the cell had shown.
    cell->menuBtn->removeTarget(nullptr);
    cell->menuBtn->addAction(
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                s->selectNoteType(sender.tag());
        },
        ui::ControlEvent::touchUpInside);
    return cell;
}

double NoteRightMenuViewCotroller::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return NoteRightMenuViewCell::rowHeight;
}
