/*
 * Shared logic for the note list screens: it maps filter choices to request fields, builds and
 * sends list requests, merges pages of notes newest first, and holds small UI helpers for filter
 * buttons, the keyword box, images, errors and toasts. A screen builds a body with listBody and
 * sends it with send under a key. NoteAnswer hands the answer back to the screen's handler with
 * that key as text, so one handler can tell its requests apart. An accepted page (isAccepted) is
 * then folded into the shown list by mergeMessages.
 */
#include "notes/NoteListSupport.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <unordered_set>
#include <utility>

#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Image.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "ui/popup/CommonDialog.h"

// Only the status, the response code, the data and the request's key reach the handler;
// requestType, the cache flag and cacheKey are dropped.
void NoteAnswer::responseTcpData(std::int32_t status, std::int32_t,
                                 const std::optional<std::string>& responseCode,
                                 const std::optional<std::string>& data, bool,
                                 const std::optional<std::string>&, const RequestKey& requestKey) {
    // A NoteAnswer built without a handler swallows its answers, and a request key with no text
    // arrives as "".
    if (handler_)
        handler_(status, responseCode, data, requestKey.asString().value_or(""));
}

namespace NoteListSupport {

const std::vector<std::string>& typeFilterData() {
    // Indexes are the screens' selectedType values 0, 1 and 2, as messageTypeFor reads them.
    static const std::vector<std::string> texts = {"전체", "받은 쪽지", "보낸 쪽지"};
    return texts;
}

const std::vector<std::string>& dateFilterData() {
    // Indexes are selectedDate values, and periodStart maps them in this order.
    static const std::vector<std::string> texts = {"1년", "6개월", "3개월", "1개월", "1주일", "오늘"};
    return texts;
}

std::int32_t messageTypeFor(int selectedType) {
    // Example: 0 or any negative choice gives 3, 1 gives 2, and 2 or any higher choice gives 1.
    if (selectedType <= 0)
        return 3;
    return selectedType == 1 ? 2 : 1;
}

std::string periodStart(int selectedDate) {
    switch (selectedDate) {
        case 1:
            return AppFunc::sixMonthsAgo();
        case 2:
            return AppFunc::threeMonthsAgo();
        case 3:
            return AppFunc::oneMonthAgo();
        case 4:
            return AppFunc::oneWeekAgo();
        case 5:
            return AppFunc::todayDateString();
        // Catches index 0 and any out-of-range choice alike.
        default:
            return AppFunc::oneYearAgo();
    }
}

namespace {

// Digits at [at, at + count) of the text, or -1.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    // Callers keep the range inside the text, because dateKey checks the length first; a sign or a
    // space inside the range gives -1.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::int64_t dateKey(const std::optional<std::string>& date) {
    if (!date)
        return 0;
    const std::string_view text = *date;
    // Field offsets of "yyyy-MM-dd HH:mm:ss" and of "yyyyMMddHHmmss".
    static constexpr std::size_t dashed[] = {0, 5, 8, 11, 14, 17};
    static constexpr std::size_t packed[] = {0, 4, 6, 8, 10, 12};
    const std::size_t* at = nullptr;
    // Only the dashed form has its separators checked; any 14-character text is tried as packed,
    // and a non-digit there fails in digitsAt.
    if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' &&
        text[16] == ':')
        at = dashed;
    else if (text.size() == 14)
        at = packed;
    else
        return 0;
    const int year = digitsAt(text, at[0], 4);
    const int month = digitsAt(text, at[1], 2);
    const int day = digitsAt(text, at[2], 2);
    const int hour = digitsAt(text, at[3], 2);
    const int minute = digitsAt(text, at[4], 2);
    const int second = digitsAt(text, at[5], 2);
    // The day's upper bound is left to ymd.ok(), which knows month lengths and leap days, so day
    // 31 of a 30-day month still gives 0.
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return 0;
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (!ymd.ok())
        return 0;
    // Example: a time of 14:30:05 adds 50400 + 1800 + 5 = 52205 seconds to the day count times
    // 86400; no zone is applied, so keys only compare with each other.
    return sys_days{ymd}.time_since_epoch().count() * 86400LL + hour * 3600 + minute * 60 + second;
}

bool compareByDate(const RP_GetMessageListItem_R& a, const RP_GetMessageListItem_R& b) {
    // Parses both dates on every comparison; mergeMessages keys each note once instead.
    return dateKey(a.date()) > dateKey(b.date());
}

std::size_t mergeMessages(NoteItems& data, const NoteItems& page) {
    const std::size_t before = data.size();
    // Ids already shown; a note repeated within the page is dropped too, because its second insert
    // fails.
    std::unordered_set<std::int64_t> listed;
    listed.reserve(data.size() + page.size());
    for (const auto& item : data)
        if (item)
            listed.insert(item->messageId());
    // Example: data holding ids 1 and 2 and a page holding 2, 3 and 3 append only one note with id
    // 3, and the call returns 1.
    for (const auto& item : page)
        if (item && listed.insert(item->messageId()).second)
            data.push_back(item);
    // Each date is read once, then the notes are ordered by what was read (stable for equal dates).
    std::vector<std::pair<std::int64_t, std::shared_ptr<RP_GetMessageListItem_R>>> keyed;
    keyed.reserve(data.size());
    for (auto& item : data)
        keyed.emplace_back(item ? dateKey(item->date()) : 0, std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // The size did not change, so the sorted items go back into the same slots.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        data[i] = std::move(keyed[i].second);
    // Counts only newly appended notes; reordering alone gives 0.
    return data.size() - before;
}

std::string rowDateText(const RP_GetMessageListItem_R& item) {
    return AppFunc::listTimeText(AppFunc::parseServerDate(item.date()));
}

// Linear scan that skips null entries and returns the first match.
long indexOf(const NoteItems& data, std::int64_t messageId) {
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i] && data[i]->messageId() == messageId)
            return static_cast<long>(i);
    return -1;
}

void makeFilterButtons(ui::StackView& stack, const std::vector<std::string>& texts, int selected,
                       std::weak_ptr<const void> target, ui::Control::Action action) {
    // The subviews are copied first, because removeFromSuperview changes the list being walked.
    for (const auto& old :
         std::vector<std::shared_ptr<ui::View>>(stack.subviews().begin(), stack.subviews().end()))
        old->removeFromSuperview();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::system);
        button->setTitle(texts[i], ui::ControlState::normal);
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::left);
        button->setTitleEdgeInsets({0, 10, 0, 0});
        // The tag carries the choice's index for the shared action.
        button->setTag(static_cast<int>(i));
        // A selected value outside the range leaves every button grey and regular.
        const bool chosen = static_cast<int>(i) == selected;
        button->setTitleColor(*ui::Color::fromHex(chosen ? "000000" : "8B8B8B"), ui::ControlState::normal);
        button->titleLabel()->setFont(chosen ? ui::Font::boldSystemFont(14) : ui::Font::systemFont(14));
        button->addTarget(target, action, ui::ControlEvent::touchUpInside);
        stack.addArrangedSubview(button);
    }
}

void updateKeywordView(ui::View& keywordV, ui::TextField& keywordTF, ui::Button& keywordRemoveBtn) {
    // With text the box is white and bordered, and the button clears it; when empty it turns grey
    // and borderless, and the button only shows a disabled search icon.
    if (!keywordTF.text().empty()) {
        keywordV.setBackgroundColor(*ui::Color::fromHex("FFFFFF"));
        keywordV.layer().borderWidth = 1;
        keywordTF.setTextColor(*ui::Color::fromHex("000000"));
        keywordRemoveBtn.setImage(image("clear"), ui::ControlState::normal);
        keywordRemoveBtn.setEnabled(true);
    } else {
        keywordV.setBackgroundColor(*ui::Color::fromHex("F0F0F0"));
        keywordV.layer().borderWidth = 0;
        keywordRemoveBtn.setImage(image("search_gray"), ui::ControlState::normal);
        keywordRemoveBtn.setEnabled(false);
    }
    keywordV.setNeedsDisplay();
}

std::shared_ptr<ui::Image> image(std::string_view name) {
    // The asset catalogue's names to the bundle's files.
    static const std::pair<std::string_view, std::string_view> files[] = {
        {"send", "list_color_icon_outgoing.png"}, {"receive", "list_color_icon_message.png"},
        {"clear", "navigation_clear.png"},        {"search_gray", "search_gray.png"},
        {"star_on", "list_icon_favorite_on.png"}, {"star_off", "list_icon_favorite_off.png"},
        {"siren", "list_color_icon_notice.png"},  {"file", "list_icon_attached_file.png"},
        {"check_on", "checkbox_selected.png"},    {"check_off", "checkbox_unselected.png"},
        {"menu", "navigation_quick_menu.png"},    {"write", "list_color_icon_write.png"},
        {"arrow_down", "arrow_down.png"},
    };
    // Linear lookup; an unknown name gives nullptr, so the caller shows no image.
    for (const auto& [key, file] : files)
        if (key == name)
            return AppFunc::loadBundleImage(std::string(file));
    return nullptr;
}

bool isPad() {
    auto app = ui::Application::shared();
    // False when there is no shared application yet.
    return app && app->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
}

bool isAccepted(std::int32_t status, const std::optional<std::string>& responseCode) {
    // Both must hold; a missing response code never equals "svok".
    return status == 0 && responseCode == "svok";
}

void showError(const std::shared_ptr<ui::ViewController>& presenter,
               const std::shared_ptr<CommonDialogDelegate>& delegate, std::int32_t status) {
    // The text comes from the status through errorMessageKey; the dialog uses tag 0.
    CommonDialog::showDialog(presenter, delegate, std::nullopt, _Utils::shared().errorMessageKey(status),
                             localizedMessage("COMMON_OK"), std::nullopt, 0);
}

void showSearchEmptyToast(const std::string& keyword) {
    // No keyword means no toast, so an empty unfiltered list stays silent.
    if (keyword.empty())
        return;
    _Utils::shared().showToast(localizedMessage("TOASTWARNINGSEARCH"), ui::Color::fromRGBA(0, 0, 0, 0.8),
                               ui::Color::whiteColor(), 2.5f);
}

bool send(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::string_view key,
          const std::optional<std::string>& body) {
    // The key chooses the command code and also travels as the RequestKey, which NoteAnswer hands
    // back to the handler.
    return TcpChannel::current().requestTcp(receiver, CommandTable::code(key), 0, body, std::nullopt,
                                            RequestKey(std::string(key)), false);
}

std::string listBody(std::int32_t messageClass, std::optional<std::int32_t> catId, std::int32_t messageType,
                     int selectedDate, std::size_t currentCount, const std::string& keyword,
                     std::int32_t favType, std::int32_t isDel) {
    RP_GetMessageList_S request;
    request.setMessageClass(messageClass);
    if (catId)
        request.setCatId(entity::Number(static_cast<std::int64_t>(*catId)));
    request.setReadMode(3);
    request.setMessageType(messageType);
    request.setSDate(periodStart(selectedDate));
    request.setEDate(AppFunc::todayDateString());
    // The count already shown is the page offset, clamped to the int32 maximum.
    request.setCurrentCount(static_cast<std::int32_t>(std::min<std::size_t>(
        currentCount, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))));
    request.setRequestCount(pageSize);
    request.setIsDel(isDel);
    request.setFavType(favType);
    if (!keyword.empty())
        request.setFilter(keyword);
    // readMode 3 and searchType 100 are the same for every list.
    request.setSearchType(100);
    // An empty JSON object is sent when conversion fails.
    return EntityHandler::forClass<RP_GetMessageList_S>().convertToJson(request).value_or("{}");
}

void postOpenDetail(const RP_GetMessageListItem_R& item) {
    // These keys are the ones the detail screen reads from its messageItem.
    ui::Dictionary info{{"messageId", ui::Value(item.messageId())},
                        {"recvType", ui::Value(item.messageType())},
                        {"messageClass", ui::Value(item.messageClass())}};
    // receiverNames is added only when the item has them.
    if (item.receiverNames())
        info["receiverNames"] = ui::Value(*item.receiverNames());
    ui::NotificationCenter::defaultCenter().post("TO_OPEN_NOTE_DETAIL", nullptr, std::move(info));
}

void postChangeTab(int tabType) {
    ui::NotificationCenter::defaultCenter().post(
        "CHANGE_NOTE_TAB", nullptr, {{"tabType", ui::Value(static_cast<std::int32_t>(tabType))}});
}

}  // namespace NoteListSupport
