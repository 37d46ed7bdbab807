/*
 * Builds a sample screen with ControlHelper factories, a rule-based screen layout and a linear
 * row, and renders it under a phone and a tablet fixture. Each render writes a PNG, checks the
 * button row's frame, then opens a CommonDialog over the screen and writes a second PNG.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/app/ui/support/AppFixture.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/UILinearLayout.h"
#include "ui/popup/CommonDialog.h"

namespace {

// Blue fills the title strip and the Save button. Grey is used for the field and help text and for
// Cancel.
const ui::Color blue = ui::Color::fromRGB255(59, 89, 152);
const ui::Color grey = ui::Color::fromRGB255(128, 128, 133);

// A small older screen built only with the factory and the two engines: a title strip, a label
// below it, a field, a wrapped multi-line label and a centred row of buttons at the bottom.
class SampleScreen : public BaseViewController {
  public:
    // Each view is created against screenLayout, then chained under the previous one by a below
    // rule pushed onto the params that findLayoutParams returns for it.
    SampleScreen() {
        auto& layout = *screenLayout;
        layout.setBackgroundColor(ui::Color::whiteColor());
        auto strip =
            ControlHelper::createLabel(layout, false, false, false, false, true, ui::Color::whiteColor(),
                                       blue, matchParentSize, 50, 0, 0, 0, 0, 17);
        strip->setText("Profile");
        strip->setTextAlignment(ui::TextAlignment::center);
        layout.addSubview(strip);

        auto name =
            ControlHelper::createLabel(layout, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, wrapContentSize, wrapContentSize, 0, 15, 0, 0, 16);
        name->setText("Display name");
        findLayoutParams(&layout, name.get())->rules.push_back(Rule{.id = below, .view = strip});
        layout.addSubview(name);

        auto field = ControlHelper::createTextField(layout, false, false, false, false, false, grey,
                                                    ui::Color::fromRGB255(240, 240, 244), matchParentSize, 40,
                                                    8, 15, 15, 0, 14, "Type a name");
        findLayoutParams(&layout, field.get())->rules.push_back(Rule{.id = below, .view = name});
        layout.addSubview(field);

        auto help = ControlHelper::createLabel(layout, false, false, false, false, false, grey, std::nullopt,
                                               matchParentSize, wrapContentSize, 12, 15, 15, 0, 13);
        // Zero lines lets the help text wrap over as many lines as its width needs.
        help->setNumberOfLines(0);
        help->setText(
            "The name is shown to everyone in the company directory and in chat rooms. "
            "It may hold up to twenty characters.");
        findLayoutParams(&layout, help.get())->rules.push_back(Rule{.id = below, .view = field});
        layout.addSubview(help);

        auto row = std::make_shared<UILinearLayout>();
        // addParams creates the layout params for the row, and baseView binds them to the linear
        // layout, so the screen layout positions the row as one view.
        auto rowParams = ControlHelper::addParams(layout, false, true, true, false, wrapContentSize,
                                                  wrapContentSize, 0, 0, 0, 30);
        rowParams->baseView = row;
        // The 252-point row width checked below is the two 110-point buttons plus 32 points.
        for (const char* title : {"Cancel", "Save"}) {
            auto button =
                ControlHelper::createLinearButton(*row, true, ui::Color::whiteColor(), grey, nullptr, nullptr,
                                                  nullptr, nullptr, 110, 44, 0, 8, 8, 0, 15, title);
            button->setBackgroundColor(std::string(title) == "Save" ? blue : grey);
            row->addSubview(button);
        }
        layout.addSubview(row);
    }
};

// A fresh AppFixture per idiom, so the phone and tablet renders share no window or state.
void snapshot(ui::UserInterfaceIdiom idiom, const std::string& name) {
    uitest::AppFixture app(idiom);
    auto screen = std::make_shared<SampleScreen>();
    app.harness.show(screen);
    auto folder = uitest::screensFolder();
    auto image = app.harness.snapshot();
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->writePng(folder / ("ui_layout_" + name + ".png")));

    // The row of buttons is centred at the bottom, 30 points up.
    auto save = app.harness.findByText("Save");
    ASSERT_TRUE(save);
    auto row = save->superview();
    auto layout = screen->screenLayout->bounds().size;
    // x = (width − 252) / 2 centres the row, so a 320-wide layout gives 34. y = height − 44 − 30
    // puts its bottom edge 30 points above the layout's bottom.
    EXPECT_EQ(row->frame(), (ui::Rect{(layout.width - 252) / 2, layout.height - 44 - 30, 252, 44}));

    CommonDialog::showDialog(screen, nullptr, std::string("Leave the room"),
                             "You will no longer receive the messages of this room.", "Cancel", "Leave", 1);
    // settle and finishTransitions bring the dialog fully on screen before it is asserted and
    // captured.
    app.harness.settle();
    app.harness.finishTransitions();
    ASSERT_TRUE(app.harness.topAlert());
    ASSERT_TRUE(app.harness.snapshot()->writePng(folder / ("ui_dialog_" + name + ".png")));
}

TEST(ScreenSnapshotTest, PhoneAndTablet) {
    snapshot(ui::UserInterfaceIdiom::phone, "phone");
    snapshot(ui::UserInterfaceIdiom::pad, "tablet");
}

}  // namespace
