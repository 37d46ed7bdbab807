/*
 * Builds the bookmark list page that subclasses share: a title bar showing the group icon, the
 * path and a previous-step button, above a table of group rows and link rows. The bar and the rows
 * reach the layout through weak pointers, which attach fills in once a shared_ptr owns the layout.
 * Moving through groups uses a stack of parents: enter pushes the current group, and
 * goToParentGroup pops one and calls showGroup(-1), the subclass's rebuild. updateGroupTitleBar
 * writes the path. Tapping a link row turns its URL into a web address and opens it, and a pull
 * asks the screen to fetch the bookmarks again.
 */
#include "profile/bookmark/BookMarkBaseLayout.h"

#include <algorithm>
#include <cctype>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/URL.h"
#include "platform/services/OpeningAlert.h"
#include "profile/bookmark/BookMarkViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"
#include "ui/views/Palette.h"

namespace {

// The cast to unsigned char keeps bytes above 127, such as UTF-8 text, from reaching tolower as
// negative values; a text shorter than the prefix never matches.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

// --- title bar

BookMarkBaseLayout::BMGroupTitleBar::BMGroupTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(152, 158, 170));
    auto imageParams = ControlHelper::addParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    groupImageView = std::make_shared<ui::ImageView>();
    imageParams->baseView = groupImageView;
    groupNameTextView =
        ControlHelper::createLabel(*this, false, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 40, 10, 60, 60, 0, 14);
    groupNameTextView->setNumberOfLines(2);
    groupNameTextView->setLineBreakMode(ui::LineBreakMode::truncateHead);
    prevButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_icon_previous_step.png"),
                                    AppFunc::loadBundleImage("list_icon_previous_step_ro.png"), nullptr,
                                    nullptr, 40, 40, 10, 0, 10, 0, 14, std::nullopt);
    prevButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onPrevButtonClick(); },
        ui::ControlEvent::touchUpInside);
    addSubview(groupImageView);
    addSubview(groupNameTextView);
    addSubview(prevButton);
}

void BookMarkBaseLayout::BMGroupTitleBar::onPrevButtonClick() {
    if (auto layout = parentLayout.lock())
        layout->goToParentGroup();
}

// --- group row

BookMarkBaseLayout::BMGroupView::BMGroupView(std::string reuseIdentifier)
    : UIRelativeTableViewCell(ui::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {
    auto imageParams = ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    groupImageView = std::make_shared<ui::ImageView>();
    imageParams->baseView = groupImageView;
    groupNameTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 40, 10, 60, 10, 0, 14);
    addSubview(groupImageView);
    addSubview(groupNameTextView);
    // The tap covers the whole cell and opens whatever item setData stored last, so a reused cell
    // opens its current item.
    captionTap =
        std::make_shared<ui::TapGestureRecognizer>(alive_, [this](ui::GestureRecognizer&) { openGroup(); });
    addGestureRecognizer(captionTap);
}

void BookMarkBaseLayout::BMGroupView::setData(const std::shared_ptr<RP_MyBookMarkItem_R>& item) {
    __data = item;
    if (!item)
        return;
    // A group counts as full only if its bookmarks list exists and has entries; any other group
    // gets the grey folder, whatever its kind.
    const bool full = item->bookmarks() && !item->bookmarks()->empty();
    const char* icon = !full                 ? "list_icon_folder1_grey.png"
                       : item->isUserGroup() ? "list_icon_folder1_yellow.png"
                                             : "list_icon_folder1_green.png";
    groupImageView->setImage(AppFunc::loadBundleImage(icon));
    groupNameTextView->setText(item->name().value_or(""));
}

void BookMarkBaseLayout::BMGroupView::openGroup() {
    auto layout = parentLayout.lock();
    // Nothing happens before setData has run or after the layout is gone.
    if (layout && __data)
        layout->showGroup(__data->_id(), __data->name().value_or(""));
}

// --- link row

BookMarkBaseLayout::BookMarkView::BookMarkView(std::string reuseIdentifier)
    : UIRelativeTableViewCell(ui::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {
    auto imageParams = ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    bookmarkImageView = std::make_shared<NetworkImageView>();
    imageParams->baseView = bookmarkImageView;
    titleTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 25, 10, 60, 60, 0, 14);
    urlTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false, palette::titleBlue,
                                                 std::nullopt, matchParentSize, 15, 35, 60, 60, 0, 11);
    addSubview(bookmarkImageView);
    addSubview(titleTextView);
    addSubview(urlTextView);
    captionTap =
        std::make_shared<ui::TapGestureRecognizer>(alive_, [this](ui::GestureRecognizer&) { openGroup(); });
    addGestureRecognizer(captionTap);
}

BookMarkBaseLayout::BookMarkView::~BookMarkView() {
    bookmarkImageView->setImageUrl(std::nullopt);
}

void BookMarkBaseLayout::BookMarkView::setData(const std::shared_ptr<RP_MyBookMarkItem_R>& item) {
    __data = item;
    if (!item)
        return;
    titleTextView->setText(item->name().value_or(""));
    urlTextView->setText(item->url().value_or(""));
    // Without a preview address, any load left over from a reused cell is cleared before the
    // bundled icon is shown.
    if (item->ogImageURL()) {
        bookmarkImageView->setImageUrl(item->ogImageURL());
    } else {
        bookmarkImageView->setImageUrl(std::nullopt);
        bookmarkImageView->setImage(AppFunc::loadBundleImage("list_color_icon_fav.png"));
    }
}

void BookMarkBaseLayout::BookMarkView::openGroup() {
    if (auto layout = parentLayout.lock())
        layout->openBookmark(__data);
}

// --- the list

BookMarkBaseLayout::BookMarkBaseLayout(const ui::Rect& frame) : TableViewBaseLayout(frame) {
    enableRefreshControl();
    // The table starts below the title bar: its top margin equals the bar's height of 60.
    if (auto table = findLayoutParams(this, overScrollTableView.get()))
        table->topMargin = titleBarHeight;
    overScrollTableView->registerCellFactory(DEF_BMGROUPVIEW_NAME,
                                             [] { return std::make_shared<BMGroupView>(); });
    overScrollTableView->registerCellFactory(DEF_BOOKMARKVIEW_NAME,
                                             [] { return std::make_shared<BookMarkView>(); });
    auto barParams = addParamsWithHeight(titleBarHeight);
    groupTitleBar = std::make_shared<BMGroupTitleBar>();
    barParams->baseView = groupTitleBar;
    arrParentGroup.clear();
    addSubview(groupTitleBar);
}

void BookMarkBaseLayout::attach() {
    // shared_from_this throws std::bad_weak_ptr if no shared_ptr owns the layout yet, so attach
    // has to come after the layout is made shared; rows dequeued earlier get an empty self_.
    self_ = std::dynamic_pointer_cast<BookMarkBaseLayout>(shared_from_this());
    groupTitleBar->parentLayout = self_;
}

std::shared_ptr<BookMarkBaseLayout> BookMarkBaseLayout::sharedLayout() {
    return self_.lock();
}

double BookMarkBaseLayout::rowHeight(ui::TableView&, const ui::IndexPath&) {
    return bookmarkRowHeight;
}

std::shared_ptr<ui::TableViewCell> BookMarkBaseLayout::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    // Rows outside the list, or any rows asked for before a list exists, fall back to the base
    // class's cell.
    if (!dataList || indexPath.row < 0 || indexPath.row >= rowCount(dataList))
        return TableViewBaseLayout::cellForRow(tableView, indexPath);
    // any_cast throws unless the row holds exactly a shared_ptr to RP_MyBookMarkItem_R, which is
    // the only thing rebuild stores.
    const auto item = std::any_cast<std::shared_ptr<RP_MyBookMarkItem_R>>((*dataList)[indexPath.row]);
    // Type 1 gets a group row; every other type is shown as a link.
    if (item->type() == 1) {
        auto cell = tableView.dequeueReusableCell<BMGroupView>(DEF_BMGROUPVIEW_NAME, indexPath);
        // The back-pointer is set on every dequeue, so a reused cell always points at this layout.
        cell->parentLayout = self_;
        cell->setData(item);
        return cell;
    }
    auto cell = tableView.dequeueReusableCell<BookMarkView>(DEF_BOOKMARKVIEW_NAME, indexPath);
    cell->parentLayout = self_;
    cell->setData(item);
    return cell;
}

void BookMarkBaseLayout::enter(std::int64_t groupId, const std::string& groupName) {
    // -1 is the rebuild-in-place call from goToParentGroup: both the stack and the current group
    // stay as they are.
    if (groupId == -1)
        return;
    // The pushed entry's isUserGroup is left unset.
    arrParentGroup.push_back({currentGroupId, currentGroupName, std::nullopt});
    currentGroupId = groupId;
    currentGroupName = groupName;
}

void BookMarkBaseLayout::updateGroupTitleBar(const std::string& title) {
    std::string text;
    // Example: a stack holding the root (name "") and then "A", with current "B". The root adds
    // nothing, "A" follows with no separator, and " > B" ends it, giving "A > B".
    if (arrParentGroup.empty()) {
        text = title;
    } else {
        for (const auto& parent : arrParentGroup) {
            if (!text.empty())
                text += " > ";
            text += parent.name.value_or("");
        }
        if (!text.empty())
            text += " > ";
        text += currentGroupName;
    }
    groupTitleBar->groupImageView->setImage(groupTitleImage());
    groupTitleBar->groupNameTextView->setText(text);
}

void BookMarkBaseLayout::goToParentGroup() {
    // At the top level the button only shows a toast for 2.5 seconds.
    if (arrParentGroup.empty()) {
        if (auto parent = parentVC.lock())
            parent->showToast(localizedMessage("TOASTWARNINGTOPLEVEL"), ui::Color::fromWhite(0, 0.8),
                              ui::Color::whiteColor(), 2.5f);
        return;
    }
    // The entry is copied before pop_back, which destroys the element at the back.
    const ParentGroup parent = arrParentGroup.back();
    arrParentGroup.pop_back();
    // An unset id falls back to 0, the id the layout starts with.
    currentGroupId = parent.__id.value_or(0);
    currentGroupName = parent.name.value_or("");
    // -1 makes showGroup rebuild the restored group without pushing it onto the stack again.
    showGroup(-1, "");
}

std::optional<std::string> BookMarkBaseLayout::bookmarkAddress(const std::optional<std::string>& url) {
    if (!url)
        return std::nullopt;
    // Schemes are case-insensitive: "HTTPS://" is a web address as it stands.
    std::string address =
        startsWithNoCase(*url, "http://") || startsWithNoCase(*url, "https://") ? *url : "http://" + *url;
    // When the URL parser rejects the result, there is no address, and openBookmark does nothing.
    if (!ui::URL::fromString(address))
        return std::nullopt;
    return address;
}

void BookMarkBaseLayout::openBookmark(const std::shared_ptr<RP_MyBookMarkItem_R>& item) {
    if (!item)
        return;
    if (auto address = bookmarkAddress(item->url()))
        ui::openTappedLink(*address, sharedView());
}

void BookMarkBaseLayout::reset() {
    // The base reset runs first. With no screen left to answer, the refresh spinner is stopped
    // here, since no answer will come to end it.
    TableViewBaseLayout::reset();
    auto parent = parentVC.lock();
    if (parent)
        parent->requestBookmarks();
    else if (refreshControl)
        refreshControl->endRefreshing();
}
