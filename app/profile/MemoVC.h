#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/models/MemoBookmarkModels.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseVC.h"

class Model;

// The memo tab of the newer main screen: the user's memos as cards, one column in portrait and three
// otherwise; a card opens the memo's detail.
class MemoVC : public BaseVC,
               public ui::CollectionViewDataSource,
               public ui::CollectionViewDelegateFlowLayout {
  public:
    static constexpr double topBarHeight = 50;
    static constexpr double cardSpacing = 10;

    // Makes core's main screen put this screen in its tab.
    static void registerFactory();

    ~MemoVC() override;

    std::shared_ptr<ui::CollectionView> cv;
    std::shared_ptr<ui::View> empty;
    std::string identifier = "MemoItemCell";
    std::vector<std::shared_ptr<RP_MemoItem_R>> memoList;
    // Memos received; the first page is asked only while none has come.
    long current = 0;
    const long numOfPage = 20;
    bool isLoading = false;
    // False once a page came back short: nothing more to ask.
    bool hasMore = true;

    virtual void scrollToTopOnTab(const ui::Notification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size) override;

    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                   ui::CollectionViewFlowLayout& layout,
                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                  const ui::IndexPath& indexPath) override;

    void requestMemoList();
    // The page after the memos shown, once the last card comes into view.
    void requestMoreMemos();
    void onMemoList(const std::shared_ptr<Model>& answer, bool firstPage);
    void openDetail(const std::shared_ptr<RP_MemoItem_R>& memo);

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> topBar_;
};
