#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "ui/layout/UIRelativeLayout.h"

class CustomPageControl;
class ImotiKeyPadDelegate;

// The older room's emoticon keypad: five groups of the basic emoticons on pages of 14 that swipe
// sideways, a page indicator on top, a back key on every page and the group buttons at the bottom.
class ImotiKeyPad : public UIRelativeLayout, public ui::ScrollViewDelegate {
  public:
    static constexpr int perPage = 14;
    static constexpr int columns = 5;
    static constexpr double groupBarTop = 180;
    static constexpr double groupBarHeight = 50;
    // The pages end where the group bar begins.
    static constexpr double pagesInset = 80;
    static constexpr double indicatorHeight = 30;

    // One emoticon of the group on show.
    class ImotiData {
      public:
        // Both the name and its picture name are required.
        ImotiData(const std::string& name, const std::string& imageName)
            : fileName(imageName + ".png"), imotiTag("/" + name + "/") {}
        std::optional<std::string> fileName;
        std::optional<std::string> imotiTag;
        std::shared_ptr<ui::Button> imotiButton;
    };

    // One page of up to 14 emoticons with its back key at the bottom right.
    class ImotiPage : public UIRelativeLayout {
      public:
        ImotiPage();
        std::shared_ptr<ui::Button> backButton;
    };

    enum class Group { feeling, thing, food, etcetra, animal };

    ImotiKeyPad();
    explicit ImotiKeyPad(const ui::Rect& frame);

    std::vector<std::shared_ptr<ImotiPage>> pages;
    std::vector<std::shared_ptr<ImotiData>> datas;
    std::shared_ptr<ui::ScrollView> imotiPager;
    std::shared_ptr<CustomPageControl> imotiPageControl;
    // The owner, which holds the keypad: held weakly, or the two would keep each other alive.
    std::weak_ptr<ImotiKeyPadDelegate> delegate;
    std::shared_ptr<ui::ScrollView> imotiGroup;
    std::shared_ptr<ui::Button> feelingButton;
    std::shared_ptr<ui::Button> thingButton;
    std::shared_ptr<ui::Button> foodButton;
    std::shared_ptr<ui::Button> etcetraButton;
    std::shared_ptr<ui::Button> animalButton;

    void loadFeeling() { loadGroup(Group::feeling); }
    void loadThing() { loadGroup(Group::thing); }
    void loadFood() { loadGroup(Group::food); }
    void loadEtcetra() { loadGroup(Group::etcetra); }
    void loadAnimal() { loadGroup(Group::animal); }
    void loadGroup(Group group);

    void inputImoti(const ui::Button& button);
    void inputBackKey();

    // The emoticon numbers of a group (from 1, in the name table), in keypad order.
    static const std::vector<int>& members(Group group);
    // Where the emoticon at index j of a group lies on its page.
    static ui::Rect buttonFrame(std::size_t j);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void layoutSubviews() override;

  private:
    // Lives as long as the keypad: the actions and the pager's delegate link are tied to it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    void build();
    void clearImotis();
    void addImoti(const std::string& name, const std::string& imageName);
    std::shared_ptr<ui::Button> groupButton(const std::string& picture, double x);
    std::shared_ptr<ui::Button> buttonOf(Group group) const;
};
