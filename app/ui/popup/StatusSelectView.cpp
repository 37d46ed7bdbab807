/*
 * Fills a fixed-size panel with seven presence choices, each an icon, a label and an invisible
 * button on top, stacked in rows. A button's tag is its 1-based position. codeOfTag turns that tag
 * into the presence code, and labelOfCode turns a code back into its label. These two lookups are
 * the only link between screen order and codes. A tap goes through onClickStatus to selectStatus,
 * which passes the code to the delegate. updateCurrentStatus puts the label of currentStatus in
 * bold black, so callers set currentStatus before calling it.
 */
#include "ui/popup/StatusSelectView.h"

#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "platform/render/Font.h"
#include "platform/uikit/ImageView.h"

namespace {

// Button tag (position) -> presence code; the screen order is not the code order.
constexpr std::array<int, 7> codeByTag{1, 2, 4, 6, 3, 20, 8};
// The choices' texts, by the same tag order, from the text tables.
constexpr std::array<const char*, 7> titleKeys{"PRESENCEONLINE",  "PRESENCEOUT",   "PRESENCEBUSY",
                                               "PRESENCEMEETING", "PRESENCELUNCH", "PRESENCEREMOTE",
                                               "PRESENCEVACATION"};
// Seven rows of 33 after a top padding of 2 end at 2 + 7 * 33 = 233, inside the panel height of
// 235.
constexpr double rowHeight = 33;
constexpr double topPadding = 2;

}  // namespace

StatusSelectView::StatusSelectView() = default;

// Example: tag 3 maps to index 2, which gives code 4; tag 0 or tag 8 gives no code.
std::optional<int> StatusSelectView::codeOfTag(int tag) {
    if (tag < 1 || tag > static_cast<int>(codeByTag.size())) {
        return std::nullopt;
    }
    return codeByTag[static_cast<std::size_t>(tag - 1)];
}

// This is the reverse of codeByTag. Any code not in that table has no label and gives nullptr.
std::shared_ptr<ui::Label> StatusSelectView::labelOfCode(int code) const {
    switch (code) {
        case 1:
            return lblOnline;
        case 2:
            return lblOut;
        case 4:
            return lblBusy;
        case 6:
            return lblMeeting;
        case 3:
            return lblLunch;
        case 20:
            return lblRemote;
        case 8:
            return lblVacation;
        default:
            return nullptr;
    }
}

std::shared_ptr<StatusSelectView> StatusSelectView::loadFromNib() {
    auto panel = std::make_shared<StatusSelectView>();
    panel->setFrame({0, 0, panelWidth, panelHeight});
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->layer().cornerRadius = 8;
    panel->layer().borderWidth = 1;
    panel->layer().borderColor = ui::Color::fromRGB255(226, 228, 232);
    // Pointers to the label members let the loop below fill them in the same order as titleKeys
    // and codeByTag.
    std::array<std::shared_ptr<ui::Label>*, 7> labels{&panel->lblOnline,  &panel->lblOut,   &panel->lblBusy,
                                                      &panel->lblMeeting, &panel->lblLunch, &panel->lblRemote,
                                                      &panel->lblVacation};
    std::weak_ptr<StatusSelectView> weak = panel;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto label = std::make_shared<ui::Label>();
        label->setText(localizedMessage(titleKeys[i]));
        label->setFont(ui::Font::named("Helvetica", 14));
        label->setTextColor(ui::Color::fromRGB255(120, 120, 128));
        *labels[i] = label;
        auto button = std::make_shared<ui::Button>();
        // Tags start at 1, not 0, so codeOfTag can tell a choice button from any view with the
        // default tag of 0.
        button->setTag(static_cast<int>(i) + 1);
        button->addTarget(
            panel,
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock()) {
                    self->onClickStatus(sender);
                }
            },
            ui::ControlEvent::touchUpInside);
        panel->buttons[i] = button;
        auto icon = std::make_shared<ui::ImageView>(_Utils::shared().presenceImage(codeByTag[i]));
        // The icons are placed once here, and layoutSubviews never moves them. Row i's 12-point
        // icon is centred in its row: for row 0, y = 2 + (33 - 12) / 2 = 12.5.
        icon->setFrame({12, topPadding + rowHeight * static_cast<double>(i) + (rowHeight - 12) / 2, 12, 12});
        panel->addSubview(icon);
        panel->addSubview(label);
        // Each button is added after its icon and label, so it lies on top and takes the whole
        // row's taps.
        panel->addSubview(button);
    }
    return panel;
}

void StatusSelectView::layoutSubviews() {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const double y = topPadding + rowHeight * static_cast<double>(i);
        buttons[i]->setFrame({0, y, bounds().size.width, rowHeight});
        // Labels are reached through the code, using the same mapping the taps use, and each
        // starts 32 in to leave room for the icon.
        if (auto label = labelOfCode(codeByTag[i])) {
            label->setFrame({32, y, bounds().size.width - 40, rowHeight});
        }
    }
}

void StatusSelectView::updateCurrentStatus() {
    // Only the current choice's label is restyled, and the others are never reset. Calling this
    // again after changing currentStatus can leave two labels bold.
    if (!currentStatus) {
        return;
    }
    if (auto label = labelOfCode(*currentStatus)) {
        label->setFont(ui::Font::named("SUIT-Bold", 14));
        label->setTextColor(ui::Color::blackColor());
    }
}

void StatusSelectView::selectStatus(const ui::View& sender) {
    auto code = codeOfTag(sender.tag());
    // Without a receiver the choice goes nowhere; the opener always sets one.
    if (!code || !delegate) {
        return;
    }
    delegate->requestSetMyStatus(*code);
}
