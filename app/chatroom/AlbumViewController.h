#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "entity/CommonAPIModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/PageViewController.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

class AlbumUnitViewController;
class RP_ChatType_Image_R;

// The picture pager: one picture at a time on black, swiped sideways, each downloaded in full; a
// back button on top and a delete button (of the cached copy) at the bottom right.
class AlbumViewController : public BaseViewController,
                            public ui::PageViewControllerDataSource,
                            public ui::PageViewControllerDelegate {
  public:
    static constexpr double barHeight = 50;
    static constexpr const char* noPicturesText = "업로드, 다운로드한 사진이 없습니다.";

    class TopBarLayout : public UIRelativeLayout {
      public:
        TopBarLayout();
        std::weak_ptr<AlbumViewController> parentVC;
        std::shared_ptr<ui::Button> backButton;
        void onBackClick();
    };
    class BottomBarLayout : public UIRelativeLayout {
      public:
        BottomBarLayout();
        std::weak_ptr<AlbumViewController> parentVC;
        std::shared_ptr<ui::Button> deleteButton;
        void onDeleteClick();
        void deleteCurrentImage();
    };

    AlbumViewController();

    std::shared_ptr<ui::PageViewController> pageViewController;
    std::shared_ptr<TopBarLayout> topBarLayout;
    std::shared_ptr<BottomBarLayout> bottomBarLayout;
    std::optional<long> startPage;
    std::optional<entity::ModelList<RP_ChatType_Image_R>> files;
    std::optional<std::int32_t> imageType;
    std::int64_t msgId = 0;
    long currentIdx = 0;

    std::shared_ptr<AlbumUnitViewController> albumUnitVCForPageIndex(long index);
    // A page's download was answered; only the page on screen moves the delete button.
    void pageAnswered(AlbumUnitViewController& page);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Escape leaves the pager, as its back button does.
    std::vector<ui::KeyCommand> keyCommands() override;

    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController& pager, ui::ViewController& controller) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController& pager, ui::ViewController& controller) override;
    void didFinishAnimating(ui::PageViewController& pager, bool finished,
                            const std::vector<std::shared_ptr<ui::ViewController>>& previous,
                            bool completed) override;

  private:
    std::size_t count() const { return files ? files->size() : 0; }
    std::shared_ptr<AlbumUnitViewController> loadedPage(long index);
    std::shared_ptr<AlbumViewController> self();
};
