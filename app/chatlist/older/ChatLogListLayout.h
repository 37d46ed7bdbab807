#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/Checkbox.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/SearchTableViewBaseLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/popup/CommonDialog.h"

// The stored chat logs of the storage box (its page 2): the logs of the period, or those matching
// the keyword in search mode, newest first, with check marks for deleting and a tap that opens one.
class ChatLogListLayout : public SearchTableViewBaseLayout,
                          public CommonDialogDelegate,
                          public TcpReceiverDelegate {
  public:
    using Log = std::shared_ptr<RP_ChatLogListItem_R>;
    static constexpr const char* DEF_CHATROOMVIEW_NAME = "chatRoomView";

    // One log: check box, picture, room name and the date it was stored. The left strip or a long
    // press marks it; any other tap opens it.
    class ChatRoomView : public UIRelativeTableViewCell, public ui::GestureRecognizerDelegate {
      public:
        static constexpr double checkStripWidth = 40;

        ChatRoomView(ui::TableViewCellStyle style, std::string reuseIdentifier);
        virtual void toggleCheck(ui::GestureRecognizer& sender);
        virtual void setData(const Log& log);
        void openChatRoom();
        bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

        Log __data;
        std::weak_ptr<ChatLogListLayout> parentLayout;
        std::shared_ptr<Checkbox> checkBoxButton;
        std::shared_ptr<ui::ImageView> chatImageView;
        std::shared_ptr<ui::Label> roomTitleTextView;
        std::shared_ptr<ui::Label> lastDateTextView;
        std::shared_ptr<ui::TapGestureRecognizer> imageTap;
        std::shared_ptr<ui::TapGestureRecognizer> captionTap;
        std::shared_ptr<ui::LongPressGestureRecognizer> captionLongPress;

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    ChatLogListLayout() : ChatLogListLayout(ui::Rect{}) {}
    explicit ChatLogListLayout(const ui::Rect& frame);
    ~ChatLogListLayout() override;

    virtual std::optional<ui::IndexPath> indexPathOf(const Log& log) const;
    virtual void openChatLog(const Log& log);
    virtual void appendRows(const std::optional<entity::ModelList<RP_ChatLogListItem_R>>& logs,
                            const std::string& requestKey);
    virtual void appendSearchRows(const std::optional<entity::ModelList<RP_ChatLogListItem_R>>& logs,
                                  const std::string& requestKey);
    virtual void confirmDeleteChecked();
    virtual void deleteChecked();
    // Newest createdDate first; a missing or unreadable date counts as 1970.
    static bool compareByCreatedDate(const Log& a, const Log& b);

    // The base's hooks run these.
    bool more(long currentCount);
    void updateSelectionCount();
    void clearChecks();
    void clearSearchChecks();

    void queryData() override;
    bool queryMoreData(long currentCount) override { return more(currentCount); }
    void updateCheckedCount() override { updateSelectionCount(); }
    void checkAll(bool checked) override;
    void checkAllSearchResults(bool checked) override;
    void onDialogResult(int buttonIndex, int tag) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;

    // The rows on show.
    ListRowsPtr& shownList() { return isSearchMode ? searchList : dataList; }
    const ListRowsPtr& shownList() const { return isSearchMode ? searchList : dataList; }
    static Log logAt(const ListRows& rows, std::size_t index) {
        return std::any_cast<const Log&>(rows[index]);
    }

  private:
    void appendTo(ListRowsPtr& list, const std::optional<entity::ModelList<RP_ChatLogListItem_R>>& logs,
                  const std::string& requestKey, bool search);
    void clearMarks(ListRowsPtr& rows);
    void send(const std::string& key, const std::optional<std::string>& body, bool loading);
    void showWarningToast(const std::string& key);
    void showError(std::int32_t status);
    // The room ids of the last delete request.
    std::vector<std::string> deleting_;
};
