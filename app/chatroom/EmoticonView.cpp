/*
 * Builds the emoticon keypad: a row of three menu buttons over a collection grid for which it is
 * data source and delegate. A menu button's tag sets menu. menu picks the name list copied into
 * datas, the grid's column count, and how cells show pictures. A tap on a cell reports menu and
 * the entry to the delegate. The name lists are built once from EmoticonNames and kept for the
 * life of the process.
 */
#include "chatroom/EmoticonView.h"

#include <cmath>
#include <cstdio>

#include "chatroom/EmoticonCollectionViewCell.h"
#include "core/AppFunc.h"
#include "core/EmoticonNames.h"
#include "platform/foundation/Log.h"
#include "platform/render/Image.h"
#include "platform/uikit/CollectionViewFlowLayout.h"

namespace {

constexpr int basicCount = 93;

std::shared_ptr<ui::Image> catalogueImage(const std::string& name) {
    return ui::Image::named(name);
}

}  // namespace

const std::vector<std::string>& EmoticonView::basicNames() {
    // Built on the first call and shared after that; takes the first basicCount plain names.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int i = 0; i < basicCount; ++i)
            out.emplace_back(EmoticonNames::plain()[static_cast<std::size_t>(i)]);
        return out;
    }();
    return names;
}

const std::vector<std::string>& EmoticonView::gifNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int number : EmoticonNames::animated())
            out.push_back("ani_" + std::string(EmoticonNames::plain()[static_cast<std::size_t>(number - 1)]));
        return out;
    }();
    return names;
}

const std::vector<std::string>& EmoticonView::wbNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int n = 1; n <= EmoticonNames::boardCount; ++n) {
            char name[8];
            // Two-digit numbering: n 7 gives WB07.
            std::snprintf(name, sizeof name, "WB%02d", n);
            out.emplace_back(name);
        }
        return out;
    }();
    return names;
}

std::shared_ptr<EmoticonView> EmoticonView::loadFromNib() {
    auto view = std::make_shared<EmoticonView>();
    view->setBackgroundColor(ui::Color::whiteColor());
    view->menuStackV = std::make_shared<ui::StackView>();
    view->menuStackV->setAxis(ui::LayoutAxis::horizontal);
    view->menuStackV->setDistribution(ui::StackDistribution::fillEqually);
    view->menuStackV->setBackgroundColor(ui::Color::fromRGB255(244, 246, 249));
    view->cv =
        std::make_shared<ui::CollectionView>(ui::Rect{}, std::make_shared<ui::CollectionViewFlowLayout>());
    view->cv->setBackgroundColor(ui::Color::whiteColor());
    view->addSubview(view->menuStackV);
    view->addSubview(view->cv);
    return view;
}

void EmoticonView::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Rect b = bounds();
    menuStackV->setFrame({0, 0, b.width(), menuHeight});
    cv->setFrame({0, menuHeight, b.width(), std::max(0.0, b.height() - menuHeight)});
}

void EmoticonView::setupMenus() {
    setupCollectionView();
    // Iterates a copy, since removing a subview changes the list being walked.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(menuStackV->subviews()))
        v->removeFromSuperview();
    int n = 1;
    for (const auto& item : menuItems) {
        auto button = std::make_shared<ui::Button>();
        // Tags run 1, 2, 3 in menuItems order, the same values menu takes in loadEmoticons.
        button->setTag(n++);
        auto image = catalogueImage(item);
        button->setImage(image, ui::ControlState::normal);
        if (!image)  // the catalogue lacks the menu's picture: its number keeps the button usable
            button->setTitle(std::to_string(button->tag()), ui::ControlState::normal);
        button->setTitleColor(ui::Color::darkGrayColor(), ui::ControlState::normal);
        button->setBackgroundColor(ui::Color::clearColor());
        // Weak, so the button does not keep the keypad alive.
        std::weak_ptr<EmoticonView> weak = std::dynamic_pointer_cast<EmoticonView>(shared_from_this());
        button->addAction(
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto s = weak.lock())
                    s->loadEmoticons(dynamic_cast<const ui::Button*>(&sender));
            },
            ui::ControlEvent::touchUpInside);
        menuStackV->addArrangedSubview(button);
    }
    // With no sender, the current menu (1 at first) is loaded.
    loadEmoticons(nullptr);
}

void EmoticonView::loadEmoticons(const ui::Button* sender) {
    if (sender) {
        menu = sender->tag();
        ui::log("emoticon menu " + std::to_string(menu));
    }
    // A menu other than 1 to 3 leaves the grid empty.
    datas.clear();
    if (menu == 3)
        loadWbEmoticons();
    else if (menu == 2)
        loadGifEmoticons();
    else if (menu == 1)
        loadBasicEmoticons();
    updateMenuButtons();
    cv->reloadData();
}

void EmoticonView::loadBasicEmoticons() {
    datas = basicNames();
}
void EmoticonView::loadGifEmoticons() {
    datas = gifNames();
}
void EmoticonView::loadWbEmoticons() {
    datas = wbNames();
}

void EmoticonView::updateMenuButtons() {
    // A colour string that fails to parse falls back to clear, leaving no highlight.
    const ui::Color selected = ui::Color::fromHex(selectedMenuColour).value_or(ui::Color::clearColor());
    for (const auto& v : menuStackV->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(v))
            button->setBackgroundColor(button->tag() == menu ? selected : ui::Color::clearColor());
}

void EmoticonView::setupCollectionView() {
    // Scrolls to the top and swaps in a fresh flow layout, then registers the cell class and makes
    // this view the grid's delegate and data source.
    cv->setContentOffset({0, 0}, true);
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setHeaderReferenceSize({0, 0});
    layout->setSectionInset({0, 0, 0, 0});
    cv->setCollectionViewLayout(layout);
    cv->registerClass<EmoticonCollectionViewCell>(cellIdentifier);
    auto self = std::dynamic_pointer_cast<EmoticonView>(shared_from_this());
    cv->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    cv->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
}

long EmoticonView::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(datas.size());
}

std::optional<ui::Size> EmoticonView::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                             ui::CollectionViewFlowLayout&,
                                                             const ui::IndexPath& indexPath) {
    const int c = columns();
    // Items run c per row with 16 between them, the gap the inter-item spacing method returns. For
    // width 375 and 5 columns: 375 − 28 − 64 = 283, side floor(283/5) = 56, and the last column
    // takes 283 − 224 = 59, so the row fills exactly.
    const double whole = std::trunc(collectionView.bounds().width() - marginHorizontal - 16.0 * (c - 1));
    const double side = std::floor(whole / c);
    const bool last = indexPath.item() % c == c - 1;
    return ui::Size{last ? whole - side * (c - 1) : side, side};
}

std::shared_ptr<ui::CollectionViewCell> EmoticonView::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<EmoticonCollectionViewCell>(cellIdentifier, indexPath);
    // An index outside datas returns the dequeued cell unchanged.
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<long>(datas.size()))
        return cell;
    const std::string& name = datas[static_cast<std::size_t>(indexPath.item())];
    std::string picture = AppFunc::emoticonImageName(name).value_or("");
    cell->gifIV->setHidden(true);
    cell->iv->setHidden(true);
    // A name with no picture leaves both views hidden, giving a blank cell.
    if (picture.empty())
        return cell;
    cell->iv->setHidden(false);
    // Basic emoticons sit centered at their own size; the others fill the cell, cut to its bounds.
    cell->iv->setContentMode(menu == 1 ? ui::ContentMode::center : ui::ContentMode::aspectFill);
    // The animated menu shows the still _img variant in the grid; only the preview plays it.
    if (menu == 2)
        picture += "_img";
    cell->iv->setImage(catalogueImage(picture));
    return cell;
}

void EmoticonView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<long>(datas.size()))
        return;
    // The delegate is weak; once it is gone, taps do nothing.
    if (auto delegate = emoticonViewDelegate.lock())
        delegate->onSelectEmoticon(menu, datas[static_cast<std::size_t>(indexPath.item())]);
}

void EmoticonView::clickedEmoticon(const ui::View& sender) {
    // Unlike a cell tap, this reports the picture name, which is empty when the entry has none.
    const int index = sender.tag();
    if (index < 0 || index >= static_cast<int>(datas.size()))
        return;
    if (auto delegate = emoticonViewDelegate.lock())
        delegate->onSelectEmoticon(
            menu, AppFunc::emoticonImageName(datas[static_cast<std::size_t>(index)]).value_or(""));
}
