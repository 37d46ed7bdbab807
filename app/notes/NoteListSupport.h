#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entity/Fields.h"
#include "entity/models/NoteMessageModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/StackView.h"

class CommonDialogDelegate;
namespace ui {
class Button;
class Image;
class TextField;
class View;
class ViewController;
}  // namespace ui

using NoteItems = entity::ModelList<RP_GetMessageListItem_R>;

// Answers one request to the screen that sent it, with what the screen knew when it sent it; the
// screen is held weakly, so a closed screen drops its answers.
class NoteAnswer : public TcpReceiverDelegate {
  public:
    using Handler = std::function<void(std::int32_t status, const std::optional<std::string>& responseCode,
                                       const std::optional<std::string>& data, const std::string& key)>;
    explicit NoteAnswer(Handler handler) : handler_(std::move(handler)) {}

    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    Handler handler_;
};

// The rules the three note lists share: filters, paging, merging, the keyword box and how they
// talk to the server.
namespace NoteListSupport {

inline constexpr int pageSize = 20;
// Box 100 lists every box; a list item's messageType 1 is a sent note.
inline constexpr int allBoxes = 100;

const std::vector<std::string>& typeFilterData();
const std::vector<std::string>& dateFilterData();
// The request's messageType for a type choice: 3 both, 2 received, 1 sent.
std::int32_t messageTypeFor(int selectedType);
// The period's first day ("yyyyMMdd"); an unknown choice is one year.
std::string periodStart(int selectedDate);

// Seconds of a server time text, read as "yyyy-MM-dd HH:mm:ss" else "yyyyMMddHHmmss" in one zone;
// 0 for none or a text of neither form. Orders exactly as the parsed dates do, without a calendar.
std::int64_t dateKey(const std::optional<std::string>& date);
// Later first.
bool compareByDate(const RP_GetMessageListItem_R& a, const RP_GetMessageListItem_R& b);
// Appends the page's notes not yet listed (by messageId), then sorts newest first; each date is
// read once. Gives the number of notes added.
std::size_t mergeMessages(NoteItems& data, const NoteItems& page);
// The row's date: "a HH:mm" today, else "yyyy-MM-dd"; empty when the date is missing or unreadable.
std::string rowDateText(const RP_GetMessageListItem_R& item);
// The index of the note with that id, or -1.
long indexOf(const NoteItems& data, std::int64_t messageId);

// Rebuilds a filter panel's buttons: the chosen one bold and black, the others grey.
void makeFilterButtons(ui::StackView& stack, const std::vector<std::string>& texts, int selected,
                       std::weak_ptr<const void> target, ui::Control::Action action);
// The keyword box's look for its text.
void updateKeywordView(ui::View& keywordV, ui::TextField& keywordTF, ui::Button& keywordRemoveBtn);

// The images the note screens show, by the names the screens use ("send", "receive", "clear" ...).
std::shared_ptr<ui::Image> image(std::string_view name);

// The application runs on a tablet.
bool isPad();

bool isAccepted(std::int32_t status, const std::optional<std::string>& responseCode);
// The alert of a failed answer: no title, the status's error text, one "COMMON_OK".
void showError(const std::shared_ptr<ui::ViewController>& presenter,
               const std::shared_ptr<CommonDialogDelegate>& delegate, std::int32_t status);
// "TOASTWARNINGSEARCH" when a keyword was searched and nothing came back.
void showSearchEmptyToast(const std::string& keyword);

// Sends a request body under its key; false when nothing could be sent.
bool send(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::string_view key,
          const std::optional<std::string>& body);
// The body of one page of notes.
std::string listBody(std::int32_t messageClass, std::optional<std::int32_t> catId, std::int32_t messageType,
                     int selectedDate, std::size_t currentCount, const std::string& keyword,
                     std::int32_t favType, std::int32_t isDel);

// "TO_OPEN_NOTE_DETAIL" for a listed note.
void postOpenDetail(const RP_GetMessageListItem_R& item);
// "CHANGE_NOTE_TAB" with a page.
void postChangeTab(int tabType);

}  // namespace NoteListSupport
