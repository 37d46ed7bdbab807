#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StackView.h"
#include "ui/popup/UIPopup.h"

// One row of the select popup: an icon, a text and a separator, tapped as a whole.
class SelectItem : public ui::View {
  public:
    static constexpr double rowHeight = 56;

    SelectItem();
    // The second object of the interface file "SelectPopup".
    static std::shared_ptr<SelectItem> loadFromNib();
    void onClickRow();
    void layoutSubviews() override;
    ui::Size intrinsicContentSize() const override { return {ui::View::noIntrinsicMetric, rowHeight}; }

    std::shared_ptr<ui::ImageView> icon;
    std::shared_ptr<ui::Label> text;
    std::shared_ptr<ui::View> bar;
    std::function<void()> onClick;

    // The row's tap target.
    std::shared_ptr<ui::Button> target;
};

// A bottom menu of the newer screens: rows slide up from the bottom edge over the dimmed screen
// and the tapped row's index goes to a closure. Escape closes it as its close control does.
class SelectPopup : public UIPopup {
  public:
    class Data {
      public:
        Data(std::string icon, std::string text) : icon(std::move(icon)), text(std::move(text)) {}
        std::string icon;
        std::string text;
    };

    static constexpr double slideSeconds = 0.2;
    static constexpr double headerHeight = 48;

    SelectPopup();

    static std::shared_ptr<SelectPopup> loadFromNib();
    static void show(const std::function<void(SelectPopup&)>& configure);
    using UIPopup::show;
    void setDatas(std::vector<std::shared_ptr<Data>> rows, std::function<void(int)> onSelect);
    virtual void buildItems();
    virtual void showAnimation();
    void select(int index);
    void onClickClose();

    void layoutSubviews() override;

    std::shared_ptr<ui::View> mainView;
    std::shared_ptr<ui::StackView> stackView;
    std::shared_ptr<PopupConstraint> stackViewBottom;
    std::vector<std::shared_ptr<Data>> datas;
    std::function<void(int)> onSelecct;

    // The close control of the interface file.
    std::shared_ptr<ui::Button> closeButton;
};
