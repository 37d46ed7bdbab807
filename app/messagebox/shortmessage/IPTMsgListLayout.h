#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/SearchTableViewBaseLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/popup/CommonDialog.h"
#include "ui/views/ProfileImageView.h"

class BaseViewController;

// The IP-phone short messages (message class 4), sent and received, newest first, 15 a request,
// with the period and keyword of its base; rows are checked in their left square and deleted on a
// positive answer; a tap elsewhere opens the message. Everything shown outside its table goes through
// its parent screen, which must be set before it asks for anything.
class IPTMsgListLayout : public SearchTableViewBaseLayout, public CommonDialogDelegate {
  public:
    static constexpr const char* DEF_IPTMSGVIEW_NAME = "IPTMsgView";
    static constexpr std::int32_t shortMessageClass = 4;
    static constexpr std::int32_t shortMessageDelete = 65;

    class IPTMsgView : public UIRelativeTableViewCell {
      public:
        IPTMsgView(ui::TableViewCellStyle style, std::string reuseIdentifier);
        std::shared_ptr<RP_GetMessageListItem_R> __data;
        std::weak_ptr<IPTMsgListLayout> parentLayout;
        // The check area: it holds no picture.
        std::shared_ptr<ProfileImageView> chatImageView;
        std::shared_ptr<ui::ImageView> checkImageView;
        std::shared_ptr<ui::Label> userNameTextView;
        std::shared_ptr<ui::ImageView> sendRecvImageView;
        std::shared_ptr<ui::Label> messageTextView;
        std::shared_ptr<ui::Label> messageDateTextView;
        std::shared_ptr<ui::TapGestureRecognizer> imageTap;
        std::shared_ptr<ui::TapGestureRecognizer> captionTap;
        virtual void setData(const std::shared_ptr<RP_GetMessageListItem_R>& message);
        void changeCheck();
        void openIPTMsgDetail();
        // The check tap begins inside the check area only, the other tap only outside it.
        bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    };

    IPTMsgListLayout() : IPTMsgListLayout(ui::Rect{}) {}
    explicit IPTMsgListLayout(const ui::Rect& frame);

    virtual std::optional<ui::IndexPath> indexPathOfMessage(const RP_GetMessageListItem_R& message);
    virtual void openDetail(const std::shared_ptr<RP_GetMessageListItem_R>& message);
    virtual void mergeMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                               const std::string& requestKey);
    virtual void mergeSearchMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                                     const std::string& requestKey);
    // Sends the delete of the checked rows of the list on show.
    virtual void deleteCheckedMessages();
    // Later first; a missing or unreadable date counts as the oldest.
    static bool compareByDate(const RP_GetMessageListItem_R& a, const RP_GetMessageListItem_R& b);

    void queryData() override;
    bool queryMoreData(long currentCount) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void onDialogResult(int buttonIndex, int tag) override;

    // One answer of the list's requests; `deletedIds` are the ids a delete sent.
    void handleAnswer(std::int32_t status, const std::optional<std::string>& responseCode,
                      const std::optional<std::string>& data, const std::string& key,
                      const std::vector<std::int64_t>& deletedIds);

  private:
    std::shared_ptr<IPTMsgListLayout> self();
    std::shared_ptr<BaseViewController> parent() const;
    ListRowsPtr& listOnScreen() { return isSearchMode ? searchList : dataList; }
    bool send(const std::string& key, const std::optional<std::string>& body,
              std::vector<std::int64_t> deletedIds = {});
    std::string listBody(long currentCount) const;
    void merge(ListRowsPtr& target, const entity::ModelList<RP_GetMessageListItem_R>& records,
               const std::string& requestKey, bool search);
    std::unordered_set<std::int64_t>& knownIds(const ListRows& rows);

    // The ids of a list, kept while the list stays the same object and size (a page adds to both).
    struct KnownIds {
        const ListRows* rows = nullptr;
        std::size_t size = 0;
        std::unordered_set<std::int64_t> ids;
    };
    KnownIds knownData_;
    KnownIds knownSearch_;
};
