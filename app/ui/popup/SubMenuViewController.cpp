/*
 * Runs a drop-down menu screen whose entries are added one by one with addMenu and wiped with
 * clearMenus. Each entry is a button with an icon and a label on top, stacked at fixed steps, with
 * a separator line between entries. The entries' data and views are kept in parallel lists in the
 * order they were added. Choosing an entry dismisses the controller and only then passes the
 * button's tag to the delegate. A tap anywhere on the screen's view, or Escape, dismisses it
 * without telling the delegate.
 */
#include "ui/popup/SubMenuViewController.h"

#include "core/AppFunc.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/Palette.h"

// Each list starts as an empty vector, so code that reads the lists through * or -> can rely on
// them being there.
SubMenuViewController::SubMenuViewController()
    : arrSubMenus(std::in_place),
      arrMenuButtons(std::in_place),
      arrImageViews(std::in_place),
      arrTextViews(std::in_place),
      arrMenuBars(std::in_place) {
    // A fully transparent background leaves the screen below visible, while taps on the empty area
    // still reach this view's recogniser.
    screenLayout->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0));
}

void SubMenuViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The recogniser is attached once the controller is shared: its action holds it weakly.
    std::weak_ptr<SubMenuViewController> weak =
        std::static_pointer_cast<SubMenuViewController>(sharedController());
    view()->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(sharedController(), [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) {
                self->closeThis();
            }
        }));
}

void SubMenuViewController::closeThis() {
    dismiss(false);
}

std::vector<ui::KeyCommand> SubMenuViewController::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& menu) { static_cast<SubMenuViewController&>(menu).closeThis(); }}};
}

void SubMenuViewController::clearMenus() {
    arrSubMenus->clear();
    // Each view is taken out of the layout before its list is emptied. Clearing arrSubMenus as
    // well makes the next addMenu start again at the top.
    auto removeAll = [](auto& views) {
        for (const auto& view : *views) {
            view->removeFromSuperview();
        }
        views->clear();
    };
    removeAll(arrMenuButtons);
    removeAll(arrImageViews);
    removeAll(arrTextViews);
    removeAll(arrMenuBars);
}

void SubMenuViewController::addMenu(const std::optional<std::string>& imageName,
                                    const std::optional<std::string>& menuName, std::optional<int> tag) {
    arrSubMenus->push_back(SubMenu{imageName, menuName, tag});
    // Worked example: the first entry has k = 0 and y = 5, and the second has y = 41 + 5 = 46.
    // Entries are 40 high on a step of 41, which leaves a one-point gap at y 45 for the separator.
    const double k = static_cast<double>(arrSubMenus->size() - 1);
    const double y = entryStep * k + 5;
    auto& layout = *screenLayout;

    auto button = ControlHelper::createButton(
        layout, false, false, false, true, true, std::nullopt, std::nullopt, nullptr, nullptr,
        ui::Image::filled(palette::navy), ui::Image::filled(palette::navyPressed), entryWidth, entryHeight, y,
        0, 0, 0, 14, std::nullopt);
    // An entry without a tag reports 0 to the delegate.
    button->setTag(tag.value_or(0));
    button->layer().cornerRadius = 0;
    std::weak_ptr<SubMenuViewController> weak =
        std::static_pointer_cast<SubMenuViewController>(sharedController());
    auto* raw = this;
    button->addAction(
        [weak, raw](ui::Control& sender, const ui::Event*) {
            auto self = weak.lock();
            (self ? self.get() : raw)->onMenuClick(sender);
        },
        ui::ControlEvent::touchUpInside);

    auto icon = std::make_shared<ui::ImageView>(imageName ? AppFunc::loadBundleImage(*imageName) : nullptr);
    // The 24-point icon is placed at y + 8, which centres it in the 40-point entry: (40 - 24) / 2
    // = 8.
    ControlHelper::addParams(layout, false, false, false, true, 24, 24, y + 8, 0, 130, 0)->baseView = icon;

    auto text = ControlHelper::createLabel(layout, false, false, false, true, false, ui::Color::whiteColor(),
                                           std::nullopt, 130, 24, y + 8, 0, 0, 0, 14);
    text->setText(menuName.value_or(""));

    layout.addSubview(button);
    layout.addSubview(icon);
    layout.addSubview(text);
    // The icon and label are added after the button and ignore touches, so taps on them reach the
    // button.
    icon->setUserInteractionEnabled(false);
    text->setUserInteractionEnabled(false);
    arrMenuButtons->push_back(button);
    arrImageViews->push_back(icon);
    arrTextViews->push_back(text);

    // The first entry gets no separator. Every later entry gets one at y - 1, in the gap above it.
    if (arrSubMenus->size() >= 2) {
        auto bar = std::make_shared<ui::View>();
        bar->setBackgroundColor(palette::navyPressed);
        ControlHelper::addParams(layout, false, false, false, true, entryWidth, 1, y - 1, 0, 0, 0)->baseView =
            bar;
        layout.addSubview(bar);
        arrMenuBars->push_back(bar);
    }
}

void SubMenuViewController::onMenuClick(const ui::View& sender) {
    // The tag is read before dismissing, and the captured self keeps the controller alive until
    // the dismiss completion calls the delegate.
    const int tag = sender.tag();
    auto self = std::static_pointer_cast<SubMenuViewController>(sharedController());
    dismiss(false, [self, tag] {
        if (self && self->delegate) {
            self->delegate->selectSubMenu(tag);
        }
    });
}
