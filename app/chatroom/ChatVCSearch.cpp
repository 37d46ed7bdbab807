// Searching the room's text messages, loading older or newer pages as the search goes.
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/ModalKeys.h"
#include "ui/popup/MessagePopup.h"

namespace {

void nothingFound() {
    _Utils::shared().showBriefToast(localizedMessage("TOASTWARNINGSEARCH"));
}

}  // namespace

// A new search starts from the whole loaded list, with no earlier hit to continue from.
void ChatVC::openSearch() {
    searchView->setHidden(false);
    searchBottomV->setHidden(false);
    topView->setHidden(true);
    isSearch = false;
    keyword.clear();
    searchChat.reset();
    searchField->becomeFirstResponder();
}

// The table is reloaded after the keyword and hit are cleared, so rows drawn with the old search
// state are redrawn.
void ChatVC::closeSearch() {
    searchField->setText("");
    searchView->setHidden(true);
    searchBottomV->setHidden(true);
    topView->setHidden(false);
    isSearch = false;
    keyword.clear();
    searchChat.reset();
    reloadChatTable();
    dismissKeyboard();
}

void ChatVC::showPeriodChooser() {
    selectV->setHidden(false);
    holdKeys(selectV, &ChatVC::closePeriodChooser);
}

void ChatVC::closePeriodChooser() {
    selectV->setHidden(true);
    ui::ModalKeys::layerDidDisappear(*selectV);
}

// This sets the date bound that `searchPage` checks before loading further pages. Tags other than
// 4 and 5 change neither the label nor the bound.
void ChatVC::selectSearchPeriod(int tag) {
    closePeriodChooser();
    if (tag == 4) {
        dateL->setText("1년");
        searchDate = ui::Calendar::current().dateByAdding(ui::CalendarUnit::Year, -1, ui::now());
    } else if (tag == 5) {
        dateL->setText("전체");
        // With the bound at the epoch, any later-dated page lets the search go on. With no bound
        // set at all, a search stops after the first page without a match.
        searchDate = ui::fromTimeIntervalSince1970(0);
    }
}

bool ChatVC::textFieldShouldReturn(ui::TextField&) {
    search(true);
    return true;
}

void ChatVC::search(bool up) {
    // Only one search step runs at a time; repeated taps while pages load are ignored.
    if (isSearching)
        return;
    view()->endEditing(true);
    std::string text = searchField->text();
    // Every space is removed before matching, so "a b" is searched as "ab".
    std::erase(text, ' ');
    if (text.empty()) {
        _Utils::shared().showBriefToast("검색어를 입력하세요.");
        return;
    }
    isSearching = true;
    isSearch = true;
    keyword = text;
    searchReqCount = 0;
    // When the previous hit is still in the list, only the messages beyond it in the chosen
    // direction are searched. Otherwise the whole list is searched.
    if (searchChat) {
        for (std::size_t n = 0; n < chatList.size(); ++n)
            if (chatList[n] == searchChat) {
                // Only the part beyond the current hit, in the chosen direction.
                const auto part = up ? entity::ModelList<RP_ChatMessageItem_R>(
                                           chatList.begin(), chatList.begin() + static_cast<long>(n))
                                     : entity::ModelList<RP_ChatMessageItem_R>(
                                           chatList.begin() + static_cast<long>(n) + 1, chatList.end());
                searchInList(&part, up);
                return;
            }
    }
    const auto whole = chatList;
    searchInList(&whole, up);
}

// Going up scans from the end, so the newest older match is found first. A null list skips the
// local scan and goes straight to loading a page.
void ChatVC::searchInList(const entity::ModelList<RP_ChatMessageItem_R>* list, bool up) {
    if (list) {
        if (up) {
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                if (matchesSearch(**it))
                    return searchFound(*it);
        } else {
            for (const auto& chat : *list)
                if (matchesSearch(*chat))
                    return searchFound(chat);
        }
    }
    auto weak = weakSelf();
    auto completion = [weak, up](const entity::ModelList<RP_ChatMessageItem_R>& page) {
        if (auto s = weak.lock())
            s->searchPage(page, up);
    };
    auto failed = [weak] {
        if (auto s = weak.lock())
            s->searchFailed();
    };
    const bool started = up ? loadPrevPage(completion, failed) : loadNextPage(completion, failed);
    // A page that could not be started ends the search with the nothing-found toast.
    if (!started)
        searchEnded();
}

void ChatVC::searchPage(const entity::ModelList<RP_ChatMessageItem_R>& page, bool up) {
    ++searchReqCount;
    // An older page comes newest first, a newer one oldest first: either way the match nearest to
    // where the search came from wins.
    std::shared_ptr<RP_ChatMessageItem_R> hit;
    if (up) {
        for (auto it = page.rbegin(); it != page.rend(); ++it)
            if (matchesSearch(**it))
                hit = *it;
    } else {
        for (const auto& chat : page)
            if (matchesSearch(*chat)) {
                hit = chat;
                break;
            }
    }
    if (hit)
        return searchFound(hit);
    // An empty page means there is nothing further to search.
    if (page.empty())
        return searchEnded();
    // The page's last message decides whether to go on. If it is newer than the period bound,
    // another page is loaded; otherwise the search ends.
    const ui::Date d = ChatMessageRules::chatDate(*page.back());
    if (searchDate && d > *searchDate)
        return searchGoOn(up);
    searchEnded();
}

void ChatVC::searchGoOn(bool up) {
    // Pages load without asking until the count passes searchReqMax - 1, that is for pages 1 to 9.
    // After the tenth page the user is asked. "Yes" restarts the count, and "No" just ends the
    // search without the toast.
    if (searchReqCount <= searchReqMax - 1) {
        searchInList(nullptr, up);
        return;
    }
    auto weak = weakSelf();
    MessagePopup::showMessagePopup([weak, up](MessagePopup& popup) {
        popup.setTwoButtons(
            std::nullopt, std::string("계속 검색하시겠습니까?"), std::string("예"),
            [weak, up] {
                if (auto s = weak.lock()) {
                    s->searchReqCount = 0;
                    s->searchInList(nullptr, up);
                }
            },
            std::string("아니오"),
            [weak] {
                if (auto s = weak.lock())
                    s->isSearching = false;
            },
            0);
    });
}

// The table is reloaded before scrolling, so the hit's row reflects the new `searchChat` when it
// is shown at the top.
void ChatVC::searchFound(const std::shared_ptr<RP_ChatMessageItem_R>& hit) {
    searchChat = hit;
    reloadChatTable();
    scrollToChat(hit, Position::top);
    isSearching = false;
}

void ChatVC::searchEnded() {
    isSearching = false;
    nothingFound();
}

void ChatVC::searchFailed() {
    // The failure has been shown; the step ends so the next one can start.
    isSearching = false;
}
