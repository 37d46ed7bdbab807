/*
 * Builds and runs a bottom menu popup whose rows slide up from the screen's bottom edge. The
 * static show creates the popup and hands it to the caller's configure closure, which is expected
 * to call setDatas. It then turns each data entry into a SelectItem row, puts the popup on the
 * topmost screen and starts the slide. A row tap calls select with that row's index, which passes
 * it to the onSelecct closure and removes the popup. The close button removes it without calling
 * anything. Only the popup holds its rows and closures, and rows refer back to it weakly, so
 * removing it ends its life.
 */
#include "ui/popup/SelectPopup.h"

#include "core/TopViewController.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"

namespace {

const ui::Color barColour = ui::Color::fromRGB255(238, 239, 242);

// Wires a button's tap to a member function of its owner, holding the owner weakly so the button
// does not keep it alive; once the owner is gone, a tap does nothing.
template <class T>
void onTouchUp(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<T>& owner,
               void (T::*action)()) {
    std::weak_ptr<T> weak = owner;
    button->addTarget(
        owner,
        [weak, action](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) {
                ((*self).*action)();
            }
        },
        ui::ControlEvent::touchUpInside);
}

}  // namespace

SelectItem::SelectItem() = default;

std::shared_ptr<SelectItem> SelectItem::loadFromNib() {
    auto item = std::make_shared<SelectItem>();
    // 320 wide is only a starting size; the stack view sets the real width, and the height comes
    // from intrinsicContentSize.
    item->setFrame({0, 0, 320, rowHeight});
    item->setBackgroundColor(ui::Color::whiteColor());
    item->icon = std::make_shared<ui::ImageView>();
    item->icon->setContentMode(ui::ContentMode::aspectFit);
    item->text = std::make_shared<ui::Label>();
    item->text->setFont(ui::Font::named("Helvetica", 16));
    item->text->setTextColor(ui::Color::fromRGB255(34, 34, 34));
    item->bar = std::make_shared<ui::View>();
    item->bar->setBackgroundColor(barColour);
    item->target = std::make_shared<ui::Button>();
    item->target->setBackgroundImage(ui::Image::filled(ui::Color::fromRGB255(242, 244, 247)),
                                     ui::ControlState::highlighted);
    // The row registers itself as the button's owner, and only a weak reference is captured, so
    // the row and its button form no ownership cycle.
    onTouchUp(item->target, item, &SelectItem::onClickRow);
    // The tap target is added first so it sits under the icon, text and separator and covers the
    // whole row.
    for (const auto& view :
         std::initializer_list<std::shared_ptr<ui::View>>{item->target, item->icon, item->text, item->bar}) {
        item->addSubview(view);
    }
    // The icon and text have interaction turned off, so taps on them fall through to the target
    // button underneath.
    item->icon->setUserInteractionEnabled(false);
    item->text->setUserInteractionEnabled(false);
    return item;
}

// Rows made without onClick ignore taps; buildItems sets it for every row it makes.
void SelectItem::onClickRow() {
    if (onClick) {
        onClick();
    }
}

// With a 56-high row, the 24-point icon sits at x 20, y (56 - 24) / 2 = 16. The text starts at 56
// and leaves 20 on the right, and the 1-point separator runs along the bottom edge, inset 20 on
// each side.
void SelectItem::layoutSubviews() {
    const auto size = bounds().size;
    target->setFrame(bounds());
    icon->setFrame({20, (size.height - 24) / 2, 24, 24});
    text->setFrame({56, 0, size.width - 76, size.height});
    bar->setFrame({20, size.height - 1, size.width - 40, 1});
}

SelectPopup::SelectPopup() = default;

std::shared_ptr<SelectPopup> SelectPopup::loadFromNib() {
    auto popup = std::make_shared<SelectPopup>();
    popup->mainView = std::make_shared<ui::View>();
    popup->mainView->setBackgroundColor(ui::Color::whiteColor());
    // Only the top two corners are rounded, because the box rests on the bottom edge of the
    // screen.
    popup->mainView->layer().cornerRadius = 16;
    popup->mainView->layer().maskedCorners = ui::cornerTopLeft | ui::cornerTopRight;
    popup->mainView->setClipsToBounds(true);
    popup->stackView = std::make_shared<ui::StackView>();
    popup->stackView->setAxis(ui::LayoutAxis::vertical);
    // The bottom constant starts at 0, so layoutSubviews places the box flush with the bottom edge
    // until showAnimation moves it.
    popup->stackViewBottom = std::make_shared<PopupConstraint>(0);
    popup->closeButton = std::make_shared<ui::Button>();
    popup->closeButton->setTitle("✕", ui::ControlState::normal);
    popup->closeButton->setTitleColor(ui::Color::grayColor(), ui::ControlState::normal);
    popup->closeButton->titleLabel()->setFont(ui::Font::named("Helvetica", 18));
    onTouchUp(popup->closeButton, popup, &SelectPopup::onClickClose);
    popup->mainView->addSubview(popup->stackView);
    popup->mainView->addSubview(popup->closeButton);
    popup->addSubview(popup->mainView);
    // awakeFromNib gives the popup the full main-screen frame and the dimmed background; show
    // replaces the frame later.
    popup->awakeFromNib();
    return popup;
}

// Configuration runs without animation, so anything it changes appears straight away and does not
// slide in. buildItems runs after configure because it reads the rows set there. Passing an empty
// controller to UIPopup::show puts the popup on the topmost controller.
void SelectPopup::show(const std::function<void(SelectPopup&)>& configure) {
    auto popup = loadFromNib();
    ui::View::performWithoutAnimation([&] {
        if (configure) {
            configure(*popup);
        }
        popup->setNeedsLayout();
        popup->layoutIfNeeded();
    });
    popup->buildItems();
    popup->UIPopup::show(std::shared_ptr<ui::ViewController>());
    popup->showAnimation();
}

void SelectPopup::setDatas(std::vector<std::shared_ptr<Data>> rows, std::function<void(int)> onSelect) {
    datas = std::move(rows);
    onSelecct = std::move(onSelect);
}

void SelectPopup::buildItems() {
    // The rows' closures hold the popup weakly, so the popup, its rows and their closures form no
    // ownership cycle.
    std::weak_ptr<SelectPopup> weak = std::static_pointer_cast<SelectPopup>(sharedView());
    for (std::size_t i = 0; i < datas.size(); ++i) {
        auto item = SelectItem::loadFromNib();
        item->icon->setImage(ui::Image::named(datas[i]->icon));
        item->text->setText(datas[i]->text);
        // The index is copied into each closure, so each row reports its own position, starting at
        // 0 for the first entry.
        int index = static_cast<int>(i);
        item->onClick = [weak, index] {
            if (auto self = weak.lock()) {
                self->select(index);
            }
        };
        stackView->addArrangedSubview(item);
    }
    setNeedsLayout();
}

// Lays the popup out first so mainView has its real height. Setting the constant to minus that
// height makes layoutSubviews put the box's top at the bottom edge, out of sight. Animating the
// constant back to 0 slides the box up by its full height over slideSeconds.
void SelectPopup::showAnimation() {
    setNeedsLayout();
    layoutIfNeeded();
    stackViewBottom->constant = -mainView->bounds().size.height;
    setNeedsLayout();
    layoutIfNeeded();
    auto self = sharedView();
    ui::View::animate(slideSeconds, 0, ui::AnimationOptions::curveEaseOut, [this] {
        stackViewBottom->constant = 0;
        setNeedsLayout();
        layoutIfNeeded();
    });
}

void SelectPopup::select(int index) {
    // The strong reference keeps the popup alive through the callback and removeFromSuperview,
    // even if removal drops its last other owner.
    auto self = sharedView();
    if (onSelecct) {
        onSelecct(index);
    }
    removeFromSuperview();
}

void SelectPopup::onClickClose() {
    removeFromSuperview();
}

void SelectPopup::layoutSubviews() {
    // Returns early while loadFromNib is still building the popup, because a layout pass can come
    // before mainView exists.
    if (!mainView) {
        return;
    }
    // Worked example: 3 rows and a bottom inset of 34 give a height of 48 + 3 * 56 + 34 = 250.
    // With constant 0 the box's top is at size.height - 250. A negative constant pushes the box
    // down by that amount.
    const auto size = bounds().size;
    const double bottomInset = windowSafeAreaInsets().bottom;
    const double rows = static_cast<double>(stackView->arrangedSubviews().size()) * SelectItem::rowHeight;
    const double height = headerHeight + rows + bottomInset;
    mainView->setFrame({0, size.height - height - stackViewBottom->constant, size.width, height});
    closeButton->setFrame({size.width - 52, 4, 44, 40});
    stackView->setFrame({0, headerHeight, size.width, rows});
}
