/*
 * Builds the emoticon keypad and fills it one group at a time. Choosing a group button clears the
 * shown emoticons, then adds each member of that group in order, opening a new page in the pager
 * whenever the last one is full, and marks that button selected. Taps on an emoticon or on a back
 * key reach the delegate only while it still exists, and scrolling moves the page indicator. The
 * layout pass re-frames the pages and buttons from the current size, because each one was framed
 * from the size the keypad had when it was added.
 */
#include "chatroom/older/ImotiKeyPad.h"

#include <cmath>

#include "chatroom/older/ImotiKeyPadDelegate.h"
#include "core/AppFunc.h"
#include "core/EmoticonNames.h"
#include "platform/render/Color.h"
#include "platform/render/Image.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/CustomPageControl.h"

namespace {

// Appends from..to inclusive to the given numbers; with from > to nothing is added. For example,
// range({32, 44}, 73, 97) gives 32, 44, then 73 to 97: 27 numbers in all.
std::vector<int> range(std::vector<int> list, int from, int to) {
    for (int n = from; n <= to; ++n)
        list.push_back(n);
    return list;
}

}  // namespace

ImotiKeyPad::ImotiPage::ImotiPage() {
    // Each page makes its own back key; addImoti wires it to inputBackKey when it creates the
    // page.
    backButton =
        ControlHelper::createButton(*this, false, false, true, true, false, ui::Color::blackColor(),
                                    std::nullopt, AppFunc::loadBundleImage("lock_icon_backspace.png"),
                                    nullptr, nullptr, nullptr, 60, 36, 0, 0, 0, 7, 14, std::nullopt);
    backButton->setImageEdgeInsets({2, 14, 2, 14});
    addSubview(backButton);
}

ImotiKeyPad::ImotiKeyPad() : ImotiKeyPad(ui::Rect{}) {}

ImotiKeyPad::ImotiKeyPad(const ui::Rect& frame) : UIRelativeLayout(frame) {
    build();
}

const std::vector<int>& ImotiKeyPad::members(Group group) {
    // Each list is built once, on the first call, and then shared by every keypad. Feeling holds
    // 30 numbers, so it fills pages of 14, 14 and 2.
    static const std::vector<int> feeling{1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14, 15, 16, 17, 19,
                                          20, 21, 22, 40, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 122};
    static const std::vector<int> thing{23, 24, 33, 35, 36, 39, 41, 43, 56, 57, 58, 59,
                                        60, 61, 62, 63, 64, 65, 67, 68, 69, 71, 72, 121};
    static const std::vector<int> food = range({32, 44}, 73, 97);
    static const std::vector<int> etcetra{7,  8,  9,  18, 25, 26, 27, 28,  29,  30,  31, 37,
                                          38, 42, 45, 66, 70, 98, 99, 100, 101, 123, 124};
    // 108 is the monkey, named "윈숭" in the name table.
    static const std::vector<int> animal = range({34, 102, 103, 104, 105, 106, 107, 108}, 109, 120);
    switch (group) {
        case Group::feeling:
            return feeling;
        case Group::thing:
            return thing;
        case Group::food:
            return food;
        case Group::etcetra:
            return etcetra;
        case Group::animal:
            return animal;
    }
    // Reached only for a value outside the enumeration.
    return feeling;
}

ui::Rect ImotiKeyPad::buttonFrame(std::size_t j) {
    // Position within the page: i = j % 14, column i % 5, row i / 5, with buttons 65 apart across
    // and 50 apart down, starting 7 from the top. For j = 16, i = 2, which gives x 130 and y 7.
    // Rows 0 and 1 hold five buttons each, and row 2 holds only four (i 10 to 13).
    const auto i = j % perPage;
    return {65.0 * static_cast<double>(i % columns), 50.0 * static_cast<double>(i / columns) + 7, 60, 36};
}

std::shared_ptr<ui::Button> ImotiKeyPad::groupButton(const std::string& picture, double x) {
    // Group buttons are 60 wide and sit side by side in the group bar. The darker background of
    // the selected state marks the group on show.
    auto button = std::make_shared<ui::Button>(ui::Rect{x, 0, 60, 50});
    button->setImage(AppFunc::loadBundleImage(picture), ui::ControlState::normal);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setClipsToBounds(true);
    button->setBackgroundImage(ui::Image::filled(ui::Color::whiteColor()), ui::ControlState::normal);
    button->setBackgroundImage(ui::Image::filled(ui::Color::fromRGB255(206, 206, 206)),
                               ui::ControlState::selected);
    button->setImageEdgeInsets({9, 14, 9, 14});
    imotiGroup->addSubview(button);
    return button;
}

void ImotiKeyPad::build() {
    setBackgroundColor(ui::Color::fromRGB255(242, 242, 242));
    imotiPager = std::make_shared<ui::ScrollView>();
    imotiPager->setPagingEnabled(true);
    // The pointer shares ownership of alive_'s counter while pointing at this keypad, so the pager
    // never owns the keypad itself.
    imotiPager->setDelegate(
        std::shared_ptr<ui::ScrollViewDelegate>(alive_, static_cast<ui::ScrollViewDelegate*>(this)));
    imotiPageControl = std::make_shared<CustomPageControl>();
    imotiPageControl->setBackgroundColor(ui::Color::clearColor());
    imotiGroup = std::make_shared<ui::ScrollView>();
    imotiGroup->setBackgroundColor(ui::Color::whiteColor());
    addSubview(imotiPageControl);
    addSubview(imotiPager);
    addSubview(imotiGroup);

    struct Entry {
        std::shared_ptr<ui::Button>* button;
        const char* picture;
        double x;
        Group group;
    };
    const Entry entries[] = {{&feelingButton, "emoticon_01.png", 0, Group::feeling},
                             {&thingButton, "emoticon_23.png", 60, Group::thing},
                             {&foodButton, "emoticon_32.png", 120, Group::food},
                             {&etcetraButton, "emoticon_07.png", 180, Group::etcetra},
                             {&animalButton, "emoticon_34.png", 240, Group::animal}};
    // Each action captures its own group, so the same lambda serves all five buttons.
    for (const auto& entry : entries) {
        *entry.button = groupButton(entry.picture, entry.x);
        (*entry.button)
            ->addTarget(
                alive_, [this, group = entry.group](ui::Control&, const ui::Event*) { loadGroup(group); },
                ui::ControlEvent::touchUpInside);
    }
    // This call must follow the loop: loadGroup selects a group button, and the buttons exist only
    // after the loop has run.
    loadFeeling();
}

std::shared_ptr<ui::Button> ImotiKeyPad::buttonOf(Group group) const {
    switch (group) {
        case Group::feeling:
            return feelingButton;
        case Group::thing:
            return thingButton;
        case Group::food:
            return foodButton;
        case Group::etcetra:
            return etcetraButton;
        case Group::animal:
            return animalButton;
    }
    return feelingButton;
}

// Deselecting all five buttons leaves loadGroup to select exactly one.
void ImotiKeyPad::clearImotis() {
    for (const auto& data : datas)
        if (data->imotiButton)
            data->imotiButton->removeFromSuperview();
    for (const auto& page : pages)
        page->removeFromSuperview();
    datas.clear();
    pages.clear();
    for (auto group : {Group::feeling, Group::thing, Group::food, Group::etcetra, Group::animal})
        buttonOf(group)->setSelected(false);
}

void ImotiKeyPad::loadGroup(Group group) {
    clearImotis();
    buttonOf(group)->setSelected(true);
    const auto& names = EmoticonNames::plain();
    // Numbers start from 1, so number 1 reads names[0]. Every member must lie within the name
    // table.
    for (int number : members(group))
        addImoti(std::string(names[static_cast<std::size_t>(number - 1)]),
                 EmoticonNames::plainImageName(number));
}

void ImotiKeyPad::addImoti(const std::string& name, const std::string& imageName) {
    auto data = std::make_shared<ImotiData>(name, imageName);
    datas.push_back(data);
    // k counts emoticons from 1, and p is the page of the new one. The 15th emoticon gives p = 1,
    // so a second page is added and the content grows to twice the width.
    const auto k = datas.size();
    const auto p = (k - 1) / perPage;
    const double w = frame().size.width;
    const double h = frame().size.height;
    imotiPager->setContentSize({w * static_cast<double>(p + 1), h - pagesInset});
    imotiPageControl->setNumberOfPages(static_cast<int>(p + 1));

    // Members arrive in order, so at most one page is missing, and it is the last one.
    if (pages.size() < p + 1) {
        auto page = std::make_shared<ImotiPage>();
        pages.push_back(page);
        page->backButton->addTarget(
            alive_, [this](ui::Control&, const ui::Event*) { inputBackKey(); },
            ui::ControlEvent::touchUpInside);
        // The page is framed from the current width; layoutSubviews sets the frame again whenever
        // the size changes.
        page->setFrame({w * static_cast<double>(p), 0, w, h - pagesInset});
        imotiPager->addSubview(page);
    }
    auto& page = pages[p];
    auto button = std::make_shared<ui::Button>(buttonFrame(k - 1));
    data->imotiButton = button;
    // fileName is always set by ImotiData's constructor, so dereferencing it is sound here.
    button->setImage(AppFunc::loadBundleImage(*data->fileName), ui::ControlState::normal);
    button->setImageEdgeInsets({2, 14, 2, 14});
    button->addTarget(
        alive_,
        [this](ui::Control& sender, const ui::Event*) { inputImoti(static_cast<ui::Button&>(sender)); },
        ui::ControlEvent::touchUpInside);
    page->addSubview(button);
}

void ImotiKeyPad::inputImoti(const ui::Button& button) {
    auto owner = delegate.lock();
    if (!owner)
        return;
    // The tapped button is found by identity among the shown emoticons. With the delegate gone,
    // the tap does nothing.
    for (const auto& data : datas)
        if (data->imotiButton.get() == &button && data->imotiTag)
            owner->onInputImoti(*data->imotiTag);
}

void ImotiKeyPad::inputBackKey() {
    if (auto owner = delegate.lock())
        owner->onInputBackKey();
}

void ImotiKeyPad::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    // A zero width would make the division below meaningless.
    if (width <= 0)
        return;
    // Rounds to the nearest page: an offset of 1.6 widths shows page 2.
    imotiPageControl->setCurrentPage(static_cast<int>(std::round(scrollView.contentOffset().x / width)));
}

void ImotiKeyPad::layoutSubviews() {
    UIRelativeLayout::layoutSubviews();
    const double w = frame().size.width;
    const double h = frame().size.height;
    imotiPageControl->setFrame({0, 0, w, indicatorHeight});
    imotiPager->setFrame({0, indicatorHeight, w, h - indicatorHeight});
    // Pages lie side by side in the pager's coordinates, so page i starts at x = i * w.
    imotiPager->setContentSize({w * static_cast<double>(pages.size()), h - pagesInset});
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i]->setFrame({w * static_cast<double>(i), 0, w, h - pagesInset});
        pages[i]->layoutRelativeChildren();
    }
    for (std::size_t j = 0; j < datas.size(); ++j)
        if (datas[j]->imotiButton)
            datas[j]->imotiButton->setFrame(buttonFrame(j));
    imotiGroup->setFrame({0, groupBarTop, w, groupBarHeight});
}
