/*
 * Builds the period menu in the constructor, one dark button with a centred label for each entry
 * of periods. It reports a chosen row's tag to the delegate only after the menu has been
 * dismissed; a tap on the view or Escape only dismisses it.
 */
#include "ui/popup/PeriodMenuViewController.h"

#include "core/LocalizedMessage.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

namespace {

struct Period {
    const char* key;
    int tag;
};

// Top to bottom; the tags are the storage box's period codes, not the row order.
constexpr Period periods[] = {
    {"PERIOD_1YEAR", 5},  {"PERIOD_6MONTH", 4}, {"PERIOD_3MONTH", 2},
    {"PERIOD_1MONTH", 1}, {"PERIOD_1WEEK", 0},  {"PERIOD_TODAY", 3},
};

}  // namespace

PeriodMenuViewController::PeriodMenuViewController()
    : arrMenuButtons(std::in_place), arrTextViews(std::in_place), arrMenuBars(std::in_place) {
    screenLayout->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0));
    for (const auto& period : periods) {
        addMenu(localizedMessage(period.key), period.tag);
    }
}

void PeriodMenuViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::weak_ptr<PeriodMenuViewController> weak =
        std::static_pointer_cast<PeriodMenuViewController>(sharedController());
    view()->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(sharedController(), [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) {
                self->closeThis();
            }
        }));
}

void PeriodMenuViewController::closeThis() {
    dismiss(false);
}

std::vector<ui::KeyCommand> PeriodMenuViewController::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& menu) { static_cast<PeriodMenuViewController&>(menu).closeThis(); }}};
}

void PeriodMenuViewController::addMenu(const std::optional<std::string>& title, std::optional<int> tag) {
    // Rows stack by count: the third row (k = 2) gets y = 45 × 2 + 45 = 135, and its label y =
    // 145.
    const double k = static_cast<double>(arrTextViews->size());
    const double y = entryHeight * k + 45;
    auto& layout = *screenLayout;

    auto button = ControlHelper::createButton(
        layout, false, false, false, true, true, std::nullopt, std::nullopt, nullptr, nullptr,
        ui::Image::filled(palette::navy), ui::Image::filled(palette::navyPressed), entryWidth, entryHeight, y,
        0, 0, 0, 14, std::nullopt);
    // A missing tag makes the row report 0, the same code as one week.
    button->setTag(tag.value_or(0));
    button->layer().cornerRadius = 0;
    // Rows are made in the initialiser, before the controller is shared; they live as long as it.
    auto* raw = this;
    button->addAction([raw](ui::Control& sender, const ui::Event*) { raw->onMenuClick(sender); },
                      ui::ControlEvent::touchUpInside);

    auto text = ControlHelper::createLabel(layout, false, false, false, true, false, ui::Color::whiteColor(),
                                           std::nullopt, entryWidth, 25, y + 10, 0, 0, 0, 14);
    text->setText(title.value_or(""));
    text->setTextAlignment(ui::TextAlignment::center);
    // The label lies over the button because it is added after it; with touches off it lets taps
    // reach the button.
    text->setUserInteractionEnabled(false);

    layout.addSubview(button);
    layout.addSubview(text);
    arrMenuButtons->push_back(button);
    arrTextViews->push_back(text);

    // From the second row on, a one-point bar sits at y − 1, on the seam with the row above.
    if (arrMenuButtons->size() >= 2) {
        auto bar = std::make_shared<ui::View>();
        bar->setBackgroundColor(palette::navyPressed);
        ControlHelper::addParams(layout, false, false, false, true, entryWidth, 1, y - 1, 0, 0, 0)->baseView =
            bar;
        layout.addSubview(bar);
        arrMenuBars->push_back(bar);
    }
}

void PeriodMenuViewController::onMenuClick(const ui::View& sender) {
    const int tag = sender.tag();
    auto self = std::static_pointer_cast<PeriodMenuViewController>(sharedController());
    // The closure holds the controller strongly so it outlives the dismissal; the delegate hears
    // the tag only once the menu is gone.
    dismiss(false, [self, tag] {
        if (self && self->delegate) {
            self->delegate->onSelectPeriod(tag);
        }
    });
}
