/*
 * Tests the navigation, tab bar, split and page controllers, each shown in a controller harness on
 * a simulated phone or pad. Titled sets its title at construction and adds a "content" label when
 * its view loads. A search for "content X" therefore tells whether X's view is on screen,
 * separately from X's title in a bar. Delegates defined inside the tests record their calls as
 * strings, which are compared with the expected order; frames are checked against the phone's 390
 * x 844 window or the pad's 820 x 1180 one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PageViewController.h"
#include "platform/uikit/SplitViewController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

namespace {

class Titled : public ViewController {
  public:
    // The title exists before any view loads, so bars, back buttons and the delegate logs can read
    // it.
    explicit Titled(std::string text) : text_(std::move(text)) { setTitle(text_); }
    void viewDidLoad() override {
        auto label = std::make_shared<Label>(Rect{20, 200, 200, 30});
        // The "content " prefix keeps this text apart from the title, which also appears in bars.
        label->setText("content " + text_);
        view()->addSubview(label);
    }

  private:
    std::string text_;
};

}  // namespace

TEST(NavigationController, BarShowsTitleBackButtonAndItems) {
    ControllerHarness h;
    auto inbox = std::make_shared<Titled>("Inbox");
    auto nav = std::make_shared<NavigationController>(inbox);
    h.show(nav);
    // The root's title is found in the bar, and the root gets no back button.
    EXPECT_NE(h.findByText("Inbox"), nullptr);
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);

    auto detail = std::make_shared<Titled>("Detail");
    int saved = 0;
    detail->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Save", BarButtonItemStyle::done, std::weak_ptr<const void>(), [&](BarButtonItem&) { ++saved; }));
    h.push(*nav, detail, true);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(nav->visibleViewController(), detail);
    EXPECT_NE(h.findByText("content Detail"), nullptr);
    // Once the detail is pushed over it, the root's content is no longer found.
    EXPECT_EQ(h.findByText("content Inbox"), nullptr);
    // The bar sits under the status bar, the content under the bar.
    EXPECT_EQ(nav->navigationBar()->frame(), (Rect{0, 47, 390, 44}));
    // 91 = 47 + 44, and the rest of the 844-point height goes to the content.
    EXPECT_EQ(detail->view()->frame(), (Rect{0, 91, 390, 844 - 91}));

    EXPECT_TRUE(h.tapBarButton("Save"));
    EXPECT_EQ(saved, 1);
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
    // The back button takes the previous controller's title.
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "Inbox");
    EXPECT_TRUE(h.tapBack());
    // The animated pop completes only when the harness finishes transitions; after that the detail
    // has no parent.
    h.finishTransitions();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_NE(h.findByText("content Inbox"), nullptr);
    EXPECT_EQ(detail->parent(), nullptr);
}

TEST(NavigationController, StackOperationsAndTheDelegate) {
    struct Watcher : NavigationControllerDelegate {
        std::vector<std::string> calls;
        void willShowViewController(NavigationController&, ViewController& vc, bool) override {
            calls.push_back("will " + vc.title().value_or(""));
        }
        void didShowViewController(NavigationController&, ViewController& vc, bool) override {
            calls.push_back("did " + vc.title().value_or(""));
        }
    };
    ControllerHarness h;
    auto a = std::make_shared<Titled>("A");
    auto b = std::make_shared<Titled>("B");
    auto c = std::make_shared<Titled>("C");
    auto nav = std::make_shared<NavigationController>(a);
    auto watcher = std::make_shared<Watcher>();
    nav->setDelegate(watcher);
    nav->setNavigationBarHidden(true);
    h.show(nav);
    // With the bar hidden, the root fills the whole window.
    EXPECT_EQ(a->view()->frame(), h.window()->bounds());

    h.push(*nav, b, true);
    h.push(*nav, c, true);
    // Popping to the root returns the removed controllers in stack order, b then c.
    auto popped = nav->popToViewController(a, false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    // With only the root left, popping returns null and logs nothing, so the delegate log ends at
    // "did A".
    EXPECT_EQ(nav->popViewController(false), nullptr);
    EXPECT_EQ(watcher->calls,
              (std::vector<std::string>{"will B", "did B", "will C", "did C", "will A", "did A"}));

    // Replaces the whole stack, so popping to the root afterwards returns only c.
    nav->setViewControllers({a, c}, false);
    h.settle();
    EXPECT_EQ(nav->topViewController(), c);
    EXPECT_EQ(nav->popToRootViewController(false), (std::vector<std::shared_ptr<ViewController>>{c}));
}

TEST(TabBarController, TapsSelectThroughTheDelegateAndPushedScreensHideTheBar) {
    struct Gate : TabBarControllerDelegate {
        bool allow = true;
        std::vector<std::string> calls;
        bool shouldSelectViewController(TabBarController&, ViewController& vc) override {
            calls.push_back("should " + vc.title().value_or(""));
            return allow;
        }
        void didSelectViewController(TabBarController&, ViewController& vc) override {
            calls.push_back("did " + vc.title().value_or(""));
        }
    };
    struct Tabs : TabBarController {
        std::vector<std::size_t> indexSeenInDidSelectItem;
        void didSelectItem(TabBar&, TabBarItem&) override {
            // Records selectedIndex as it stands when a tab item is tapped.
            indexSeenInDidSelectItem.push_back(selectedIndex());
        }
    };
    ControllerHarness h;
    auto home = std::make_shared<Titled>("Home");
    auto chats = std::make_shared<Titled>("Chats");
    auto nav = std::make_shared<NavigationController>(chats);
    nav->setTitle("Chats");
    auto tabs = std::make_shared<Tabs>();
    auto gate = std::make_shared<Gate>();
    tabs->setDelegate(gate);
    tabs->setViewControllers({home, nav});
    h.show(tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0u);

    gate->allow = false;
    // The tap happens, but the refusing gate leaves the selection, and the bar's selected item, on
    // Home.
    EXPECT_TRUE(h.tapTab(1));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), home->tabBarItem());
    gate->allow = true;
    EXPECT_TRUE(h.tapTab(1));
    EXPECT_EQ(tabs->selectedViewController(), nav);
    // The delegate is asked on both taps but told of a selection only on the allowed one.
    EXPECT_EQ(gate->calls, (std::vector<std::string>{"should Chats", "should Chats", "did Chats"}));
    // Both entries are 0: didSelectItem runs before selectedIndex changes, on the refused tap and
    // on the allowed one.
    EXPECT_EQ(tabs->indexSeenInDidSelectItem, (std::vector<std::size_t>{0, 0}));
    EXPECT_NE(h.findByText("content Chats"), nullptr);

    // The bar sits over the home indicator; a pushed screen that hides it moves it out of sight.
    h.layout();
    // The bar is 49 points plus 34 over the home indicator, 83 high, starting at 844 - 83 = 761.
    EXPECT_EQ(tabs->tabBar()->frame(), (Rect{0, 844 - 49 - 34, 390, 49 + 34}));
    auto room = std::make_shared<Titled>("Room");
    room->setHidesBottomBarWhenPushed(true);
    // The pushed room asks to hide the bottom bar; after layout the bar sits at or below the
    // bottom edge, and the navigation view takes the full 844.
    h.push(*nav, room);
    h.layout();
    EXPECT_GE(tabs->tabBar()->frame().minY(), 844);
    EXPECT_EQ(nav->view()->frame().height(), 844);
    h.pop(*nav);
    h.layout();
    // Popping the room brings the bar back to 761.
    EXPECT_EQ(tabs->tabBar()->frame().minY(), 844 - 49 - 34);
}

TEST(TabBarController, ItemsShowImageInsetsAndTheSelectedImage) {
    ControllerHarness h;
    auto a = std::make_shared<Titled>("A");
    auto b = std::make_shared<Titled>("B");
    auto plain = Image::filled(Color::blackColor(), {10, 10});
    auto selected = Image::filled(Color::whiteColor(), {10, 10});
    for (auto& vc : {a, b}) {
        vc->tabBarItem()->setImage(plain);
        vc->tabBarItem()->setSelectedImage(selected);
        vc->tabBarItem()->setImageInsets({10, 0, -10, 0});
    }
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({a, b});
    h.show(tabs);
    // The selected tab shows its selected image and the other tab its plain image; selecting tab 1
    // swaps them, and the insets reach each button.
    EXPECT_EQ(tabs->tabBar()->buttonAt(0)->currentImage(), selected);
    EXPECT_EQ(tabs->tabBar()->buttonAt(1)->currentImage(), plain);
    EXPECT_EQ(tabs->tabBar()->buttonAt(1)->imageEdgeInsets(), (EdgeInsets{10, 0, -10, 0}));
    tabs->setSelectedIndex(1);
    EXPECT_EQ(tabs->tabBar()->buttonAt(1)->currentImage(), selected);
}

TEST(SplitViewController, ColumnsSideBySideOnATabletAndCollapsedOnAPhone) {
    for (auto idiom : {UserInterfaceIdiom::pad, UserInterfaceIdiom::phone}) {
        bool pad = idiom == UserInterfaceIdiom::pad;
        // Runs the same checks on a pad and on a phone.
        SCOPED_TRACE(pad);
        ControllerHarness h(idiom);
        auto list = std::make_shared<Titled>("List");
        auto left = std::make_shared<NavigationController>(list);
        auto empty = std::make_shared<Titled>("Empty");
        auto split = std::make_shared<SplitViewController>();
        split->setPreferredDisplayMode(SplitDisplayMode::oneBesideSecondary);
        split->setViewControllers({left, empty});
        h.show(split);

        EXPECT_EQ(split->isCollapsed(), !pad);
        EXPECT_NE(h.findByText("content List"), nullptr);
        // Collapsed on the phone, the secondary's content is not shown.
        EXPECT_EQ(h.findByText("content Empty") != nullptr, pad);
        if (pad) {
            // On the pad the primary column is 320 wide and the secondary takes the remaining 820
            // - 320 = 500, both at full height.
            EXPECT_EQ(left->view()->frame(), (Rect{0, 0, 320, 1180}));
            EXPECT_EQ(empty->view()->frame(), (Rect{320, 0, 500, 1180}));
        }

        auto detail = std::make_shared<Titled>("Detail");
        split->showDetailViewController(detail);
        h.finishTransitions();
        EXPECT_NE(h.findByText("content Detail"), nullptr);
        // The shown detail has fully appeared once transitions finish.
        EXPECT_EQ(detail->appearanceState(), AppearanceState::appeared);
        // Collapsed, the detail is pushed onto the primary column; else it replaces the secondary.
        EXPECT_EQ(left->topViewController() == detail, !pad);
        EXPECT_EQ(split->secondaryViewController() == detail, pad);
    }
}

TEST(PageViewController, ADragTurnsToTheNeighbourTheDataSourceGives) {
    struct Pages : PageViewControllerDataSource, PageViewControllerDelegate {
        std::vector<std::shared_ptr<ViewController>> pages;
        std::vector<std::string> calls;
        std::shared_ptr<ViewController> viewControllerBeforeViewController(PageViewController&,
                                                                           ViewController& vc) override {
            calls.push_back("before " + vc.title().value_or(""));
            auto i = index(vc);
            // The first page has nothing before it.
            return i > 0 ? pages[i - 1] : nullptr;
        }
        std::shared_ptr<ViewController> viewControllerAfterViewController(PageViewController&,
                                                                          ViewController& vc) override {
            calls.push_back("after " + vc.title().value_or(""));
            auto i = index(vc);
            // The last page has nothing after it.
            return i + 1 < pages.size() ? pages[i + 1] : nullptr;
        }
        void didFinishAnimating(PageViewController&, bool finished,
                                const std::vector<std::shared_ptr<ViewController>>& previous,
                                bool completed) override {
            calls.push_back(std::string("finished ") + (completed ? "completed " : "cancelled ") +
                            previous.front()->title().value_or(""));
        }
        // Finds vc by identity and returns pages.size() when it is absent.
        std::size_t index(ViewController& vc) const {
            for (std::size_t i = 0; i < pages.size(); ++i) {
                if (pages[i].get() == &vc) {
                    return i;
                }
            }
            return pages.size();
        }
    };
    ControllerHarness h;
    auto pages = std::make_shared<Pages>();
    for (const char* name : {"P1", "P2", "P3"}) {
        pages->pages.push_back(std::make_shared<Titled>(name));
    }
    auto pager = std::make_shared<PageViewController>();
    pager->setDataSource(pages);
    pager->setDelegate(pages);
    // Starts on the middle page, so both neighbours exist.
    pager->setViewControllers({pages->pages[1]}, PageNavigationDirection::forward, false);
    h.show(pager);
    EXPECT_NE(h.findByText("content P2"), nullptr);

    // Drags by dx in two moves half a second apart, releases, then finishes all transitions.
    auto drag = [&](double dx) {
        auto touch = h.touchDown({300, 400});
        h.touchMove(touch, {300 + dx / 2, 400});
        h.advance(0.5);
        h.touchMove(touch, {300 + dx, 400});
        h.touchUp(touch);
        h.finishTransitions();
    };
    drag(-200);  // to the left: the next page
    EXPECT_EQ(pager->viewControllers().front(), pages->pages[2]);
    // Starting the drag asks for both neighbours of P2, and the turn is then reported as completed
    // from P2.
    EXPECT_EQ(pages->calls, (std::vector<std::string>{"before P2", "after P2", "finished completed P2"}));
    EXPECT_EQ(pages->pages[2]->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(pages->pages[1]->appearanceState(), AppearanceState::disappeared);
    // The new page fills the window.
    EXPECT_EQ(pages->pages[2]->view()->frame(), h.window()->bounds());

    pages->calls.clear();
    // A 40-point drag is too short, so the page stays.
    drag(-40);  // too short: the page stays
    EXPECT_EQ(pager->viewControllers().front(), pages->pages[2]);
    // On P3 the data source gives no next page, so the page stays and its content is still shown.
    drag(-200);  // nothing after the last page
    EXPECT_EQ(pager->viewControllers().front(), pages->pages[2]);
    EXPECT_NE(h.findByText("content P3"), nullptr);
}
