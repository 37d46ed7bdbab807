/*
 * Supplies the hub's chat-room page: an adapter that forwards each call to a ChatRoomListLayout,
 * and a static maker hook that can replace it. make tries the hook first and falls back to the
 * adapter.
 */
#include "organisation/HubRoomPage.h"

#include "chatlist/older/ChatRoomListLayout.h"
#include "ui/base/BaseViewController.h"

namespace {

// The chat list's room page in the hub.
class ChatRoomListPage : public HubRoomPage {
  public:
    explicit ChatRoomListPage(const ui::Rect& frame) : layout_(std::make_shared<ChatRoomListLayout>(frame)) {}
    std::shared_ptr<ui::View> view() override { return layout_; }
    void setParentVC(const std::weak_ptr<BaseViewController>& hub) override { layout_->parentVC = hub; }
    void queryData() override { layout_->queryData(); }
    void refreshData() override { layout_->refreshData(); }
    void search(const std::string& keyword) override { layout_->search(keyword); }
    void clearChecks() override { layout_->clearChecks(); }
    bool isSearchMode() const override { return layout_->isSearchMode; }
    void setSearchMode(bool on) override { layout_->setSearchMode(on); }
    void openRoomNameEdit() override { layout_->openRoomNameEdit(); }
    void confirmExitChecked() override { layout_->confirmExitChecked(); }
    void openChatRoom(const std::shared_ptr<RP_ChatRoomListItem_R>& room) override {
        layout_->openChatRoom(room);
    }
    // The flag, page and rows are reset before the reload, so the table is redrawn with no rows
    // and curPage back at 1.
    void resetRows() override {
        layout_->isChanged = true;
        layout_->curPage = 1;
        layout_->roomList.reset();
        layout_->overScrollTableView->reloadData();
    }

  private:
    std::shared_ptr<ChatRoomListLayout> layout_;
};

}  // namespace

// A function-local static, so the hook exists on first use and stays empty until something assigns
// it.
HubRoomPage::Maker& HubRoomPage::maker() {
    static Maker value;
    return value;
}

std::shared_ptr<HubRoomPage> HubRoomPage::make(const ui::Rect& frame) {
    // An empty hook and a hook that returns null both lead to the chat list's own page.
    if (auto& make = maker())
        if (auto page = make(frame))
            return page;
    return std::make_shared<ChatRoomListPage>(frame);
}
