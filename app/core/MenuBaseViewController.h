#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ScrollViewBaseLayout.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/popup/PresencePopupViewController.h"

class MenuProfileLayout;

// The base of the older generation's main screens: a 260-point white panel that slides in from the
// left over a darkened back view, with the own profile and seven rows leading to the other screens.
class MenuBaseViewController : public BaseViewController, public PresencePopupVCDelegate {
  public:
    static constexpr double panelWidth = 260;
    static constexpr double backAlphaOpen = 0.7;
    static constexpr double animationDuration = 0.35;
    static constexpr double profileHeight = 156;
    static constexpr double rowHeight = 41;

    // One row of the panel: icon, caption, the hidden "new" badge and a line at the bottom.
    class MenuCellBaseLayout : public UIRelativeLayout {
      public:
        MenuCellBaseLayout();
        std::shared_ptr<ui::ImageView> iconImageView;
        std::shared_ptr<ui::Label> captionTextView;
        std::shared_ptr<ui::ImageView> newImageView;
        std::shared_ptr<ui::View> bottomLineView;

      protected:
        // The row's icon and caption (the text of `messageKey`, or `fixedCaption` without a key);
        // a badge row places its badge after the caption.
        void setUp(const std::string& iconName, const std::string& messageKey, bool placesBadge,
                   const std::string& fixedCaption = {});
    };
    class CommunicationLayout : public MenuCellBaseLayout {
      public:
        CommunicationLayout();
    };
    class NewMessageiLayout : public MenuCellBaseLayout {
      public:
        NewMessageiLayout();
    };
    class UnifiedBoxLayout : public MenuCellBaseLayout {
      public:
        UnifiedBoxLayout();
    };
    class SearchLayout : public MenuCellBaseLayout {
      public:
        SearchLayout();
    };
    class NewVisualConfLayout : public MenuCellBaseLayout {
      public:
        NewVisualConfLayout();
    };
    class TrelmoLayout : public MenuCellBaseLayout {
      public:
        TrelmoLayout();
    };
    class SetupLayout : public MenuCellBaseLayout {
      public:
        SetupLayout();
    };
    // A row after the settings that leads to one of the settings' own screens.
    class WayInLayout : public MenuCellBaseLayout {
      public:
        WayInLayout(const std::string& iconName, const std::string& messageKey);
    };

    std::shared_ptr<MenuProfileLayout> profileLayout;
    std::shared_ptr<CommunicationLayout> commnucationLayout;
    std::shared_ptr<NewMessageiLayout> newMessageLayout;
    std::shared_ptr<UnifiedBoxLayout> unifiedBoxLayout;
    std::shared_ptr<NewVisualConfLayout> newVisualConfLayout;
    std::shared_ptr<TrelmoLayout> trelmoLayout;
    std::shared_ptr<SearchLayout> searchLayout;
    std::shared_ptr<SetupLayout> setupLayout;
    std::shared_ptr<WayInLayout> ipPhoneLayout;
    std::shared_ptr<WayInLayout> callHistoryLayout;
    std::shared_ptr<WayInLayout> bookmarkLayout;
    std::shared_ptr<WayInLayout> notiSetupLayout;
    std::shared_ptr<ScrollViewBaseLayout> menuListLayout;
    std::shared_ptr<ui::View> menuBackView;
    // Only while the build says it is a test release.
    std::shared_ptr<ui::Label> testLabel;
    bool isOpening = false;
    bool isClosing = false;

    virtual void openPresencePopup();
    virtual void updatePresenceImage();
    // Drops the request while an opening or closing is under way.
    virtual void openMenu(bool animated);
    virtual void closeMenu();

    // The rows' actions: each closes the menu first.
    void openCommunication();
    void openNewMessage();
    void openUnifiedBox();
    void openSearch();
    void openNewVisualConf();
    void openTrelmo();
    void openSetup();
    // The IP phone replaces the start navigation's screens as the settings do; the call history,
    // the bookmarks and the notification settings are presented over this screen.
    void openIPPhone();
    void openCallHistory();
    void openBookmarks();
    void openNotiSetup();

    // Dismisses what the start navigation's screens present and pops it to its root.
    static void returnToRoot();

    // The hub and the storage box open their menu after an unlock when they are on top.
    bool opensMenuAfterUnlock = false;

    void onPresenceChanged() override { updatePresenceImage(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void buildMenu();
    void fillProfile();
    void updateBadges();
};
