#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "entity/models/ChatRoomModels.h"
#include "ui/base/SearchTableViewBaseLayout.h"
#include "ui/popup/CommonDialog.h"

// The stored chat logs of the storage box (its page 2): the logs of the period, or those matching
// the keyword in search mode, one row a log with its check mark.
class ChatLogListLayout : public SearchTableViewBaseLayout, public CommonDialogDelegate {
  public:
    static constexpr const char* DEF_CHATLOGVIEW_NAME = "chatLogView";

    ChatLogListLayout() : ChatLogListLayout(ui::Rect{}) {}
    explicit ChatLogListLayout(const ui::Rect& frame);

    void queryData() override;
    void updateCheckedCount() override;
    void checkAll(bool checked) override;
    void checkAllSearchResults(bool checked) override;
    // Asks before the checked logs are deleted.
    virtual void confirmDeleteChecked();
    void onDialogResult(int buttonIndex, int tag) override {}

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The answer of a page of logs.
    void handleAnswer(std::int32_t status, const std::optional<std::string>& responseCode,
                      const std::optional<std::string>& data, bool search);

  private:
    void clearChecks(ListRowsPtr& rows, bool checked);
    ListRowsPtr& listOnScreen() { return isSearchMode ? searchList : dataList; }
};
