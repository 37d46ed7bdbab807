/*
 * Builds the note list screen's views in code and places them by hand. build creates the views
 * once from the chosen Options, and views left out by an option stay null. layout then frames
 * every view and must run after build, and it checks each optional view for null. The filter
 * panels start hidden; showFilter and hideFilter show and hide one and register it with ModalKeys
 * along with its close callback.
 */
#include "notes/NoteListViews.h"

#include <algorithm>

#include "notes/NoteListSupport.h"
#include "platform/uikit/ModalKeys.h"

namespace {

// Builds a label with its text, font and colour set in one step.
std::shared_ptr<ui::Label> label(const std::string& text, const ui::Font& font, const ui::Color& color) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

// A drop-down panel of filter choices.
void makePanel(std::shared_ptr<ui::View>& panel, std::shared_ptr<ui::StackView>& stack) {
    panel = std::make_shared<ui::View>();
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->layer().borderWidth = 1;
    panel->layer().borderColor = ui::Color::fromHex("DDDDDD");
    panel->layer().cornerRadius = 4;
    // Hidden until showFilter; the fillEqually stack gives every choice the same height, which
    // layout sets from filterButtonHeight.
    panel->setHidden(true);
    stack = std::make_shared<ui::StackView>();
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setDistribution(ui::StackDistribution::fillEqually);
    panel->addSubview(stack);
}

}  // namespace

void NoteListViews::build(ui::View& root, const Options& chosen) {
    options = chosen;
    const auto grey = *ui::Color::fromHex("8B8B8B");
    mainView = std::make_shared<ui::View>();
    mainView->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(mainView);

    titleBar = std::make_shared<ui::View>();
    titleBar->setBackgroundColor(ui::Color::whiteColor());
    mainView->addSubview(titleBar);
    // Without a back button, layout starts the title at 16 instead of 48.
    if (options.backButton) {
        backBtn = std::make_shared<ui::Button>();
        backBtn->setImage(ui::Image::named("ic_back_b"), ui::ControlState::normal);
        titleBar->addSubview(backBtn);
    }
    titleL = label("쪽지", ui::Font::boldSystemFont(20), ui::Color::blackColor());
    titleBar->addSubview(titleL);
    writeBtn = std::make_shared<ui::Button>();
    writeBtn->setImage(NoteListSupport::image("write"), ui::ControlState::normal);
    titleBar->addSubview(writeBtn);
    menuBtn = std::make_shared<ui::Button>();
    menuBtn->setImage(NoteListSupport::image("menu"), ui::ControlState::normal);
    // The menu image is white: it sits on a square of the title bar's accent.
    menuBtn->setBackgroundColor(ui::Color::fromRGB255(0x3B, 0x59, 0x98));
    menuBtn->layer().cornerRadius = 6;
    titleBar->addSubview(menuBtn);

    if (options.typeFilter) {
        typeBtn = std::make_shared<ui::Button>();
        typeBtn->setTag(1);
        // The type filter starts on its first choice.
        selectedTypeL = label(NoteListSupport::typeFilterData()[0], ui::Font::systemFont(14), grey);
        // Not interactive, so touches on the label reach its button.
        selectedTypeL->setUserInteractionEnabled(false);
        typeBtn->addSubview(selectedTypeL);
        mainView->addSubview(typeBtn);
    }
    dateBtn = std::make_shared<ui::Button>();
    dateBtn->setTag(2);
    // The date filter starts on index 2, which periodStart maps to threeMonthsAgo.
    selectedDateL = label(NoteListSupport::dateFilterData()[2], ui::Font::systemFont(14), grey);
    selectedDateL->setUserInteractionEnabled(false);
    dateBtn->addSubview(selectedDateL);
    mainView->addSubview(dateBtn);
    initSearchView = std::make_shared<ui::Button>(ui::ButtonType::system);
    initSearchView->setTitle(std::string("초기화"), ui::ControlState::normal);
    initSearchView->setTitleColor(grey, ui::ControlState::normal);
    initSearchView->titleLabel()->setFont(ui::Font::systemFont(13));
    mainView->addSubview(initSearchView);

    keywordV = std::make_shared<ui::View>();
    keywordV->layer().cornerRadius = 4;
    keywordV->layer().borderColor = ui::Color::fromHex("C8C8C8");
    mainView->addSubview(keywordV);
    keywordTF = std::make_shared<ui::TextField>();
    keywordTF->setFont(ui::Font::systemFont(14));
    keywordTF->setPlaceholder(std::string("검색어"));
    keywordV->addSubview(keywordTF);
    keywordRemoveBtn = std::make_shared<ui::Button>();
    keywordV->addSubview(keywordRemoveBtn);

    tv = std::make_shared<ui::TableView>();
    mainView->addSubview(tv);
    if (options.restoreButton) {
        restoreBtn = std::make_shared<ui::Button>(ui::ButtonType::system);
        restoreBtn->setTitle(std::string("복원"), ui::ControlState::normal);
        restoreBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
        restoreBtn->titleLabel()->setFont(ui::Font::boldSystemFont(16));
        restoreBtn->setBackgroundColor(ui::Color::fromRGB255(0x00, 0x83, 0xD4));
        mainView->addSubview(restoreBtn);
    }
    // The panels are added after the table and the restore button, so they draw over them.
    if (options.typeFilter) {
        makePanel(typeFilterV, typeFilterStackV);
        mainView->addSubview(typeFilterV);
    }
    makePanel(dateFilterV, dateFilterStackV);
    mainView->addSubview(dateFilterV);
}

void NoteListViews::layout(const ui::Rect& bounds) {
    const double w = bounds.width();
    mainView->setFrame(bounds);
    titleBar->setFrame({0, 0, w, titleBarHeight});
    double left = 16;
    if (backBtn) {
        backBtn->setFrame({4, 3, 44, 44});
        left = 48;
    }
    // The title's width leaves 100 points for the write and menu buttons at the right edge.
    titleL->setFrame({left, 0, w - left - 100, titleBarHeight});
    // Example: at a width of 375 the write button sits at x 283 and the menu button at x 331.
    writeBtn->setFrame({w - 92, 3, 44, 44});
    menuBtn->setFrame({w - 44, 10, 30, 30});

    double y = titleBarHeight;
    double x = 12;
    const double choiceWidth = 110;
    if (typeBtn) {
        typeBtn->setFrame({x, y, choiceWidth, filterBarHeight});
        selectedTypeL->setFrame({4, 0, choiceWidth - 8, filterBarHeight});
        // The date button moves right by 118 when the type filter is present.
        x += choiceWidth + 8;
    }
    dateBtn->setFrame({x, y, choiceWidth, filterBarHeight});
    selectedDateL->setFrame({4, 0, choiceWidth - 8, filterBarHeight});
    initSearchView->setFrame({w - 76, y, 64, filterBarHeight});
    y += filterBarHeight;

    // The keyword box is inset 6 points above and below within its bar.
    keywordV->setFrame({12, y + 6, w - 24, keywordBarHeight - 12});
    keywordTF->setFrame({10, 0, w - 24 - 50, keywordBarHeight - 12});
    keywordRemoveBtn->setFrame({w - 24 - 38, 0, 36, keywordBarHeight - 12});
    y += keywordBarHeight;

    const double bottom = restoreBtn ? bounds.height() - restoreHeight : bounds.height();
    // max keeps the table's height from going negative when the bounds are shorter than the bars
    // above it.
    tv->setFrame({0, y, w, std::max(0.0, bottom - y)});
    if (restoreBtn)
        restoreBtn->setFrame({0, bottom, w, restoreHeight});

    // Panels overlap the filter bar by 4 points, so they hang from their buttons.
    const double panelTop = titleBarHeight + filterBarHeight - 4;
    if (typeFilterV) {
        // Example: three type choices give a panel three times filterButtonHeight tall; the six
        // date choices give six times.
        const double h = filterButtonHeight * static_cast<double>(NoteListSupport::typeFilterData().size());
        // Reads typeBtn's frame, which this method set above, so the panel lines up under its
        // button.
        typeFilterV->setFrame({typeBtn->frame().minX(), panelTop, choiceWidth + 20, h});
        typeFilterStackV->setFrame({0, 0, choiceWidth + 20, h});
    }
    const double h = filterButtonHeight * static_cast<double>(NoteListSupport::dateFilterData().size());
    dateFilterV->setFrame({dateBtn->frame().minX(), panelTop, choiceWidth + 20, h});
    dateFilterStackV->setFrame({0, 0, choiceWidth + 20, h});
}

void NoteListViews::showFilter(const std::shared_ptr<ui::View>& filter, std::function<void()> close) {
    filter->setHidden(false);
    // Shown first, then registered with ModalKeys with the callback that closes it.
    ui::ModalKeys::layerDidAppear(filter, std::move(close));
}

void NoteListViews::hideFilter(ui::View& filter) {
    filter.setHidden(true);
    // Hidden, then unregistered, in the reverse order of showFilter.
    ui::ModalKeys::layerDidDisappear(filter);
}
