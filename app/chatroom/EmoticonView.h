#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chatroom/EmoticonViewDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"
#include "platform/uikit/StackView.h"
#include "platform/uikit/View.h"

// The emoticon keypad of the newer room: three menu buttons above a grid of the menu's emoticons.
// It only reports choices; the room decides what they do.
class EmoticonView : public ui::View,
                     public ui::CollectionViewDataSource,
                     public ui::CollectionViewDelegateFlowLayout {
  public:
    static constexpr const char* cellIdentifier = "EmoticonCollectionViewCell";
    static constexpr double menuHeight = 40;
    static constexpr const char* selectedMenuColour = "D7E0EB";

    // The keypad as its interface file lays it out.
    static std::shared_ptr<EmoticonView> loadFromNib();

    std::shared_ptr<ui::CollectionView> cv;
    std::shared_ptr<ui::StackView> menuStackV;
    const double marginHorizontal = 28;
    std::weak_ptr<EmoticonViewDelegate> emoticonViewDelegate;
    int menu = 1;
    std::vector<std::string> menuItems{"basicMenu", "gifMenu", "wbMenu"};
    std::vector<std::shared_ptr<ui::Button>> menuButtons;
    std::vector<std::string> datas;

    // Builds the menu bar and shows the menu in `menu`; once, after the delegate is set.
    void setupMenus();
    // A menu button's action; without a sender the current menu is shown again.
    void loadEmoticons(const ui::Button* sender);
    void setupCollectionView();
    void loadBasicEmoticons();
    void loadGifEmoticons();
    void loadWbEmoticons();
    void updateMenuButtons();
    // Reports the picture name of the control's emoticon; nothing in the keypad calls it.
    void clickedEmoticon(const ui::View& sender);

    // The emoticon names of each menu, in order.
    static const std::vector<std::string>& basicNames();
    static const std::vector<std::string>& gifNames();
    static const std::vector<std::string>& wbNames();

    void layoutSubviews() override;

    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return 1; }
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                  const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                   ui::CollectionViewFlowLayout& layout,
                                                   const ui::IndexPath& indexPath) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(ui::CollectionView&,
                                                              ui::CollectionViewFlowLayout&, long) override {
        return 14;
    }
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(ui::CollectionView&,
                                                                   ui::CollectionViewFlowLayout&,
                                                                   long) override {
        return 16;
    }

  private:
    int columns() const { return menu == 1 ? 5 : 4; }
};
