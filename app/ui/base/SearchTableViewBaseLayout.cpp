/*
 * Keeps the rules shared by the searchable, paged lists: the period as two date strings, the
 * keyword check before a search, and the choice between `dataList` and `searchList` for row counts
 * and paging. A new period, a search or a pull-down marks the list changed so the subclass's
 * `queryData` asks for the first page again. Reaching the bottom locks the table and asks
 * `queryMoreData` for the following rows.
 */
#include "ui/base/SearchTableViewBaseLayout.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/Text.h"
#include "ui/base/BaseViewController.h"

SearchTableViewBaseLayout::SearchTableViewBaseLayout(const ui::Rect& frame) : TableViewBaseLayout(frame) {
    enableRefreshControl();
    countPerPage = 15;
    isChanged = true;
    moreDataPossible = true;
    isSearchMode = false;
    searchKeyword.clear();
    // This runs inside a constructor, so a subclass's override of `setDurationOption` is not
    // reached here; this class's version sets the three-month period.
    setDurationOption(2);
}

std::weak_ptr<OverScrollDelegate> SearchTableViewBaseLayout::asOverScrollDelegate() {
    return std::shared_ptr<OverScrollDelegate>(alive_, static_cast<OverScrollDelegate*>(this));
}

void SearchTableViewBaseLayout::setDurationOption(std::optional<int> option) {
    currentDurOption = option;
    endDate = AppFunc::todayDateString();
    // An empty option counts as 2, which falls to the three-month default like every value not
    // listed.
    switch (option.value_or(2)) {
        case 0:
            startDate = AppFunc::oneWeekAgo();
            break;
        case 1:
            startDate = AppFunc::oneMonthAgo();
            break;
        case 3:
            startDate = AppFunc::todayDateString();
            break;
        case 4:
            startDate = AppFunc::sixMonthsAgo();
            break;
        case 5:
            startDate = AppFunc::oneYearAgo();
            break;
        case 6:
            startDate = AppFunc::twoYearsAgo();
            break;
        case 7:
            startDate = AppFunc::threeYearsAgo();
            break;
        default:
            startDate = AppFunc::threeMonthsAgo();
            break;
    }
    isChanged = true;
}

void SearchTableViewBaseLayout::search(const std::string& keyword) {
    std::string trimmed = ui::Text::trimWhitespaceAndNewlines(ui::Text::removeBlanks(keyword));
    // For example " a " trims to one character and is refused, so the previous keyword and its
    // results stay.
    if (AppFunc::stringLength(trimmed) <= 1) {
        if (auto parent = parentVC.lock()) {
            parent->showToast(localizedMessage("TOASTWARNINGREQUESTSEARCH"), ui::Color::fromWhite(0, 0.8),
                              ui::Color::whiteColor(), toastSeconds);
        }
        return;
    }
    searchKeyword = trimmed;
    isChanged = true;
    queryData();
}

void SearchTableViewBaseLayout::overScroll(int direction) {
    auto& table = *overScrollTableView;
    // These lists never page backwards, and a list that cannot ask for more must not stay locked.
    if (direction == 0 || moreDataPossible == false || (isSearchMode && searchKeyword.empty())) {
        table.unlockListView();
        return;
    }
    table.lockListView();
    // The next rows start after those of the list on show: with 30 search results in search mode,
    // the request is for rows after the first 30.
    long count = rowCount(isSearchMode ? searchList : dataList);
    if (!queryMoreData(count)) {
        table.unlockListView();
    }
}

void SearchTableViewBaseLayout::reset() {
    TableViewBaseLayout::reset();
    // The base empties `dataList`, sets page 1 and marks the list changed, so the `queryData` that
    // follows asks for the first page.
    queryData();
}

long SearchTableViewBaseLayout::numberOfRows(ui::TableView&, long) {
    return rowCount(isSearchMode ? searchList : dataList);
}

double SearchTableViewBaseLayout::rowHeight(ui::TableView&, const ui::IndexPath&) {
    return searchRowHeight;
}
