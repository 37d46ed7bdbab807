#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/StackView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

// The views of a note list screen, as its interface file lays them out: a title bar with the
// drawer and compose buttons, the type and period choices with their drop-down panels, the keyword
// box and the list (and, for deleted notes, the restore button).
class NoteListViews {
  public:
    struct Options {
        bool typeFilter = true;
        bool backButton = false;
        bool restoreButton = false;
    };

    // Makes the views inside `root`.
    void build(ui::View& root, const Options& options);
    // Places them in `bounds`.
    void layout(const ui::Rect& bounds);

    // A drop-down holds the keys while it is shown, so nothing typed reaches the keyword box beneath
    // it; Escape runs `close`. Hidden, it gives them back.
    static void showFilter(const std::shared_ptr<ui::View>& filter, std::function<void()> close);
    static void hideFilter(ui::View& filter);

    static constexpr double titleBarHeight = 50;
    static constexpr double filterBarHeight = 44;
    static constexpr double keywordBarHeight = 48;
    static constexpr double restoreHeight = 50;
    static constexpr double filterButtonHeight = 36;

    Options options;
    std::shared_ptr<ui::View> mainView;
    std::shared_ptr<ui::View> titleBar;
    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Label> titleL;
    std::shared_ptr<ui::Button> menuBtn;
    std::shared_ptr<ui::Button> writeBtn;
    std::shared_ptr<ui::Button> typeBtn;  // tag 1
    std::shared_ptr<ui::Label> selectedTypeL;
    std::shared_ptr<ui::Button> dateBtn;  // tag 2
    std::shared_ptr<ui::Label> selectedDateL;
    std::shared_ptr<ui::Button> initSearchView;
    std::shared_ptr<ui::View> keywordV;
    std::shared_ptr<ui::TextField> keywordTF;
    std::shared_ptr<ui::Button> keywordRemoveBtn;
    std::shared_ptr<ui::TableView> tv;
    std::shared_ptr<ui::Button> restoreBtn;
    std::shared_ptr<ui::View> typeFilterV;
    std::shared_ptr<ui::StackView> typeFilterStackV;
    std::shared_ptr<ui::View> dateFilterV;
    std::shared_ptr<ui::StackView> dateFilterStackV;
};
