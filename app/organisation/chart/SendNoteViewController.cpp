/*
 * Shows a minimal note composer. The opener sets content and the two receiver lists. viewDidLoad
 * turns these into a title, a receivers line and a text view, and viewDidLayoutSubviews stacks
 * them in one column with margins of 16 on each side. The receivers line is built once, in
 * viewDidLoad, from whatever lists were set before the view loaded.
 */
#include "organisation/chart/SendNoteViewController.h"

#include <algorithm>

#include "entity/models/OrganisationModels.h"

std::shared_ptr<SendNoteViewController> SendNoteViewController::instantiate() {
    return std::make_shared<SendNoteViewController>();
}

std::string SendNoteViewController::receiversText() const {
    std::string text;
    auto add = [&text](const std::optional<std::string>& name) {
        if (!text.empty())
            text += ", ";
        // A receiver with no name still adds a slot, as in "A, , B"; members are listed before
        // departments.
        text += name.value_or("");
    };
    if (toMemberList)
        for (const auto& user : *toMemberList)
            add(user->uNM());
    if (toGrpList)
        for (const auto& group : *toGrpList)
            add(group->gNM());
    return text;
}

void SendNoteViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 18));
    titleLabel->setText("쪽지 쓰기");
    toLabel = std::make_shared<ui::Label>();
    toLabel->setFont(ui::Font::named("Helvetica", 15));
    toLabel->setText("받는 사람: " + receiversText());
    contentView = std::make_shared<ui::TextView>();
    contentView->setText(content);
    contentView->setBackgroundColor(ui::Color::fromRGB255(246, 246, 246));
    view()->addSubview(titleLabel);
    view()->addSubview(toLabel);
    view()->addSubview(contentView);
}

void SendNoteViewController::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const ui::Size size = view()->bounds().size;
    titleLabel->setFrame({{16, 20}, {size.width - 32, 26}});
    toLabel->setFrame({{16, 56}, {size.width - 32, 22}});
    // The text view runs from y 88 to 16 above the bottom. max keeps its height at 0 when the view
    // is under 104 tall; for example, a height of 100 gives 0 rather than -4.
    contentView->setFrame({{16, 88}, {size.width - 32, std::max(0.0, size.height - 104)}});
}
