#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/ShortMessageCallModels.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/SearchTableViewBaseLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/popup/CommonDialog.h"
#include "ui/views/ProfileImageView.h"

// The paged IP-phone call history of a storage box page: pages merged by call, newest first, a
// period and a keyword search, ticked calls deleted at the server after a confirmation.
class CallHistoryListLayout : public SearchTableViewBaseLayout,
                              public TcpReceiverDelegate,
                              public CommonDialogDelegate {
  public:
    static constexpr const char* DEF_CALLHISTORYVIEW_NAME = "callHistoryView";
    using Call = std::shared_ptr<RP_GetCallListItem_R>;

    // One call: picture (a tap ticks it), name, kind of call, number, time and a call button.
    class CallHistoryView : public UIRelativeTableViewCell, public ui::GestureRecognizerDelegate {
      public:
        CallHistoryView();
        Call __data;
        std::weak_ptr<CallHistoryListLayout> parentLayout;
        std::shared_ptr<ProfileImageView> chatImageView;
        std::shared_ptr<ui::ImageView> checkImageView;
        std::shared_ptr<ui::Label> userNameTextView;
        std::shared_ptr<ui::ImageView> sendRecvImageView;
        std::shared_ptr<ui::Label> messageTextView;
        std::shared_ptr<ui::Label> messageDateTextView;
        std::shared_ptr<ui::Button> callButton;
        std::shared_ptr<ui::TapGestureRecognizer> imageTap;
        std::shared_ptr<ui::TapGestureRecognizer> captionTap;

        virtual void callPhoneNumber();
        virtual void setData(const Call& item);
        bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
        void changeCheck();
        void openCallHistory();

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    // Makes the detail screen of a call. The detail screen lives in another folder and registers
    // itself here; without it a tap on a row shows nothing.
    static std::function<std::shared_ptr<ui::ViewController>(const Call&)>& detailScreenFactory();

    CallHistoryListLayout() : CallHistoryListLayout(ui::Rect{}) {}
    explicit CallHistoryListLayout(const ui::Rect& frame);

    // The list hands itself to its rows and to the table's paging once it is shared.
    void attach();

    virtual std::optional<ui::IndexPath> indexPathOfItem(const Call& item);
    virtual void openCallHistoryDetail(const Call& item);
    virtual void mergeDataList(const std::vector<Call>& received, const std::string& requestKey);
    virtual void mergeSearchList(const std::vector<Call>& received, const std::string& requestKey);
    // Newest first; a call without a readable date sorts as the oldest.
    static bool compareByDate(const Call& a, const Call& b);
    // A telephone URL only from what a number is written with.
    static bool isDiallable(const std::optional<std::string>& number);
    // The ticked calls of the list on show, in list order.
    std::vector<Call> checkedCalls() const;

    void queryData() override;
    bool queryMoreData(long currentCount) override;
    void updateCheckedCount() override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void onDialogResult(int buttonIndex, int tag) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

    // Selected calls counted by the last updateCheckedCount.
    long checkedCount = 0;

  private:
    void send(std::string_view key, const std::optional<std::string>& body);
    RP_GetCallList_S listRequest(long currentCount) const;
    void merge(ListRowsPtr& list, const std::vector<Call>& received, const std::string& requestKey,
               bool search);
    void finishPaging();
    ListRowsPtr& currentList() { return isSearchMode ? searchList : dataList; }
    std::weak_ptr<CallHistoryListLayout> self_;
    // The calls of the delete request on its way: exactly these go when it is accepted.
    std::vector<std::int64_t> deleting_;
};
