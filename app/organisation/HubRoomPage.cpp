#include "organisation/HubRoomPage.h"

namespace {

// An empty page in the room page's place: nothing to load, check or open.
class EmptyRoomPage : public HubRoomPage {
  public:
    explicit EmptyRoomPage(const ui::Rect& frame) : view_(std::make_shared<ui::View>(frame)) {}
    std::shared_ptr<ui::View> view() override { return view_; }
    void setParentVC(const std::weak_ptr<BaseViewController>&) override {}
    void queryData() override {}
    void refreshData() override {}
    void search(const std::string&) override {}
    void clearChecks() override {}
    bool isSearchMode() const override { return searchMode_; }
    void setSearchMode(bool on) override { searchMode_ = on; }
    void openRoomNameEdit() override {}
    void confirmExitChecked() override {}
    void openChatRoom(const std::shared_ptr<RP_ChatRoomListItem_R>&) override {}
    void resetRows() override {}

  private:
    std::shared_ptr<ui::View> view_;
    bool searchMode_ = false;
};

}  // namespace

HubRoomPage::Maker& HubRoomPage::maker() {
    static Maker value;
    return value;
}

std::shared_ptr<HubRoomPage> HubRoomPage::make(const ui::Rect& frame) {
    if (auto& make = maker())
        if (auto page = make(frame))
            return page;
    return std::make_shared<EmptyRoomPage>(frame);
}
