#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/MemoBookmarkModels.h"
#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/TableViewBaseLayout.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/views/NetworkImageView.h"

class BookMarkViewController;

// One level of a bookmark tree: a title bar with the path and a button one level up, then the
// level's groups (a tap enters) and links (a tap opens the browser). The pages pick their items
// from the flat list the bookmark screen received.
class BookMarkBaseLayout : public TableViewBaseLayout {
  public:
    static constexpr double titleBarHeight = 60;
    static constexpr double bookmarkRowHeight = 60;
    static constexpr const char* DEF_BMGROUPVIEW_NAME = "BMGroupView";
    static constexpr const char* DEF_BOOKMARKVIEW_NAME = "BookMarkView";

    class ParentGroup {
      public:
        std::optional<std::int64_t> __id;
        std::optional<std::string> name;
        std::optional<bool> isUserGroup;
    };

    class BMGroupTitleBar : public UIRelativeLayout {
      public:
        BMGroupTitleBar();
        std::weak_ptr<BookMarkBaseLayout> parentLayout;
        std::shared_ptr<ui::ImageView> groupImageView;
        std::shared_ptr<ui::Label> groupNameTextView;
        std::shared_ptr<ui::Button> prevButton;
        void onPrevButtonClick();

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    class BMGroupView : public UIRelativeTableViewCell {
      public:
        explicit BMGroupView(std::string reuseIdentifier = DEF_BMGROUPVIEW_NAME);
        std::shared_ptr<RP_MyBookMarkItem_R> __data;
        std::weak_ptr<BookMarkBaseLayout> parentLayout;
        std::shared_ptr<ui::ImageView> groupImageView;
        std::shared_ptr<ui::Label> groupNameTextView;
        std::shared_ptr<ui::TapGestureRecognizer> captionTap;
        virtual void setData(const std::shared_ptr<RP_MyBookMarkItem_R>& item);
        void openGroup();

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    class BookMarkView : public UIRelativeTableViewCell {
      public:
        explicit BookMarkView(std::string reuseIdentifier = DEF_BOOKMARKVIEW_NAME);
        // A row that goes stops its preview's load (the request holds the image view).
        ~BookMarkView() override;
        std::shared_ptr<RP_MyBookMarkItem_R> __data;
        std::weak_ptr<BookMarkBaseLayout> parentLayout;
        std::shared_ptr<NetworkImageView> bookmarkImageView;
        std::shared_ptr<ui::Label> titleTextView;
        std::shared_ptr<ui::Label> urlTextView;
        std::shared_ptr<ui::TapGestureRecognizer> captionTap;
        virtual void setData(const std::shared_ptr<RP_MyBookMarkItem_R>& item);
        void openGroup();

      private:
        std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    };

    BookMarkBaseLayout() : BookMarkBaseLayout(ui::Rect{}) {}
    explicit BookMarkBaseLayout(const ui::Rect& frame);

    std::weak_ptr<BookMarkViewController> parentVC;
    std::shared_ptr<BMGroupTitleBar> groupTitleBar;
    std::int64_t currentGroupId = 0;
    std::string currentGroupName;
    std::vector<ParentGroup> arrParentGroup;
    std::shared_ptr<std::vector<std::shared_ptr<RP_MyBookMarkItem_R>>> bookmarks;

    // The bar and the rows hold this layout weakly: made shared, it hands them itself.
    void attach();

    virtual void goToParentGroup();
    virtual void updateGroupTitleBar(const std::string& title);
    virtual std::shared_ptr<ui::Image> groupTitleImage() { return nullptr; }
    // Enters the group and rebuilds the rows; -1 rebuilds the current group without moving.
    virtual void showGroup(std::int64_t groupId, const std::string& groupName) {}
    virtual void openBookmark(const std::shared_ptr<RP_MyBookMarkItem_R>& item);
    // The address the browser gets: "http://" in front of one without a web scheme.
    static std::optional<std::string> bookmarkAddress(const std::optional<std::string>& url);

    // A pull asks the screen again; the answer ends it.
    void reset() override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  protected:
    // Pushes the current group when entering another, then makes the given one current.
    void enter(std::int64_t groupId, const std::string& groupName);
    // The rows of the current level: the items `pick` takes, in the answer's order.
    template <class Pick>
    void rebuild(Pick pick) {
        auto rows = std::make_shared<ListRows>();
        if (bookmarks)
            for (const auto& item : *bookmarks)
                if (item && pick(*item))
                    rows->push_back(item);
        dataList = rows;
    }
    std::shared_ptr<BookMarkBaseLayout> sharedLayout();

  private:
    std::weak_ptr<BookMarkBaseLayout> self_;
};
