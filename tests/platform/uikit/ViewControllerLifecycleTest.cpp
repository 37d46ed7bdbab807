/*
 * Checks that view controllers get their appearance, containment, layout and size calls in a fixed
 * order. LifecycleRecorder writes each call as "<name> <call>" into one log that several recorders
 * share, so a single vector shows how calls to different controllers interleave. The table-driven
 * test gives each scenario its own ControllerHarness and World. It runs setUp, clears the log so
 * only the action's calls remain, then checks the log before and after the harness moves the clock
 * past transitions. The other tests cover layout and size changes, hand-made child containment,
 * container lookups with the responder chain, and stacks built in a constructor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Writes every life-cycle call it gets into a shared log, as "<name> <call>".
class LifecycleRecorder : public ViewController {
  public:
    LifecycleRecorder(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }

    void viewDidLoad() override { add("didLoad"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }
    // A non-null parent logs "in" and a null one logs "out", which tells adding and removing apart
    // in the log.
    void willMoveToParent(ViewController* parent) override { add(parent ? "willMove in" : "willMove out"); }
    void didMoveToParent(ViewController* parent) override { add(parent ? "didMove in" : "didMove out"); }
    // Layout calls are logged only when logLayout is set, so the scenario logs hold appearance and
    // containment calls alone.
    void viewWillLayoutSubviews() override {
        if (logLayout) {
            add("willLayout");
        }
    }
    void viewDidLayoutSubviews() override {
        if (logLayout) {
            add("didLayout");
        }
    }
    void viewWillTransitionToSize(Size size) override {
        add("willTransitionToSize");
        // Calls the base as well, because the layout test expects the view's frame to follow the
        // new size.
        ViewController::viewWillTransitionToSize(size);
    }

    bool logLayout = false;

  private:
    void add(const std::string& call) { log_->push_back(name_ + " " + call); }

    std::string name_;
    Log log_;
};

// Three recorders share one log; nav and tabs stay null unless a setUp fills them in.
struct World {
    Log log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<LifecycleRecorder> a = std::make_shared<LifecycleRecorder>("A", log);
    std::shared_ptr<LifecycleRecorder> b = std::make_shared<LifecycleRecorder>("B", log);
    std::shared_ptr<LifecycleRecorder> c = std::make_shared<LifecycleRecorder>("C", log);
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs;
};

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

// Each scenario sets up a screen, clears the log, acts, and checks the calls that arrive at once
// and those that arrive once the transition has run its time on the clock.
TEST(ViewControllerLifecycle, CallsArriveInThePlatformsOrder) {
    // atOnce is the whole log right after act. afterTransition is what is added once
    // finishTransitions has moved the clock, so the final log must be atOnce followed by
    // afterTransition.
    struct Scenario {
        const char* name;
        std::function<void(ControllerHarness&, World&)> setUp;
        std::function<void(World&)> act;
        std::vector<std::string> atOnce;
        std::vector<std::string> afterTransition;
    };
    auto navWithA = [](ControllerHarness& h, World& w) {
        w.nav = std::make_shared<NavigationController>(w.a);
        h.show(w.nav);
    };
    // h.push finishes its own transition, so B is fully shown and moved in before the log is
    // cleared.
    auto navWithAB = [](ControllerHarness& h, World& w) {
        w.nav = std::make_shared<NavigationController>(w.a);
        h.show(w.nav);
        h.push(*w.nav, w.b);
    };
    auto aShown = [](ControllerHarness& h, World& w) { h.show(w.a); };
    // A non-animated present followed by settle leaves B covering A before the action starts.
    auto aPresentsB = [](ControllerHarness& h, World& w) {
        h.show(w.a);
        w.a->present(w.b, false);
        h.settle();
    };
    // With overFullScreen, A stays beneath B, and the matching dismiss scenario expects no call to
    // A at all.
    auto aPresentsBOver = [](ControllerHarness& h, World& w) {
        h.show(w.a);
        w.b->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
        w.a->present(w.b, false);
        h.settle();
    };
    auto tabsAB = [](ControllerHarness& h, World& w) {
        w.tabs = std::make_shared<TabBarController>();
        w.tabs->setViewControllers({w.a, w.b});
        h.show(w.tabs);
    };
    // The completion copies the log pointer rather than the World, and its place in the log shows
    // that it runs after the didAppear and didDisappear calls.
    auto done = [](World& w) { return [log = w.log] { log->push_back("completion"); }; };

    const Scenario scenarios[] = {
        {"showing a root",
         [](ControllerHarness&, World&) {},
         [](World& w) { Application::shared()->keyWindow()->setRootViewController(w.a); },
         {"A didLoad", "A willAppear", "A didAppear"},
         {}},
        {"swapping the root",
         aShown,
         [](World& w) { Application::shared()->keyWindow()->setRootViewController(w.b); },
         {"A willDisappear", "A didDisappear", "B didLoad", "B willAppear", "B didAppear"},
         {}},
        {"push, animated",
         navWithA,
         [](World& w) { w.nav->pushViewController(w.b, true); },
         {"B willMove in", "B didLoad", "A willDisappear", "B willAppear"},
         {"A didDisappear", "B didAppear", "B didMove in"}},
        {"push, not animated",
         navWithA,
         [](World& w) { w.nav->pushViewController(w.b, false); },
         {"B willMove in", "B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
          "B didMove in"},
         {}},
        {"pop, animated",
         navWithAB,
         [](World& w) { w.nav->popViewController(true); },
         {"B willMove out", "B willDisappear", "A willAppear"},
         {"B didDisappear", "A didAppear", "B didMove out"}},
        {"pop to root past a controller never shown",
         [](ControllerHarness& h, World& w) {
             // Replacing the stack with A, B, C and then settling shows only C. B sits in the
             // stack without ever appearing, so popping past it gives B containment calls only.
             w.nav = std::make_shared<NavigationController>(w.a);
             h.show(w.nav);
             w.nav->setViewControllers({w.a, w.b, w.c});
             h.settle();
         },
         [](World& w) { w.nav->popToRootViewController(true); },
         {"B willMove out", "C willMove out", "C willDisappear", "A willAppear"},
         {"C didDisappear", "A didAppear", "B didMove out", "C didMove out"}},
        {"present full screen, animated",
         aShown,
         [done](World& w) { w.a->present(w.b, true, done(w)); },
         {"B didLoad", "A willDisappear", "B willAppear"},
         {"B didAppear", "A didDisappear", "completion"}},
        {"dismiss full screen, animated",
         aPresentsB,
         [done](World& w) { w.b->dismiss(true, done(w)); },
         {"B willDisappear", "A willAppear"},
         {"A didAppear", "B didDisappear", "completion"}},
        {"present over full screen",
         aShown,
         [done](World& w) {
             // The style is set before present, which is why A gets no disappear calls in this
             // scenario.
             w.b->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
             w.a->present(w.b, true, done(w));
         },
         {"B didLoad", "B willAppear"},
         {"B didAppear", "completion"}},
        {"dismiss over full screen",
         aPresentsBOver,
         [done](World& w) { w.a->dismiss(true, done(w)); },
         {"B willDisappear"},
         {"B didDisappear", "completion"}},
        {"switch tab",
         tabsAB,
         [](World& w) { w.tabs->setSelectedIndex(1); },
         {"B didLoad", "B willAppear", "A willDisappear", "A didDisappear", "B didAppear"},
         {}},
    };

    // A new harness and World for each scenario keep one scenario's controllers and log out of the
    // next.
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        ControllerHarness h;
        World w;
        s.setUp(h, w);
        // Drops the calls made by setUp, so the checks see only what act caused.
        w.log->clear();
        s.act(w);
        // Checked before the clock moves: an animated transition must hold back its did-calls
        // until then.
        EXPECT_EQ(*w.log, s.atOnce);
        // After this, every scenario's log must equal atOnce followed by afterTransition; for
        // non-animated cases that tail is empty.
        h.finishTransitions();
        std::vector<std::string> all = s.atOnce;
        append(all, s.afterTransition);
        EXPECT_EQ(*w.log, all);
    }
}

// Rotating to 844 by 390 must give the size call first, then one layout pass, and leave the view's
// frame at the new size with origin zero.
TEST(ViewControllerLifecycle, LayoutPassesAndSizeChangesReachTheController) {
    ControllerHarness h;
    auto log = std::make_shared<std::vector<std::string>>();
    auto a = std::make_shared<LifecycleRecorder>("A", log);
    a->logLayout = true;
    h.show(a);
    // A root controller's view fills the window as soon as it is shown.
    EXPECT_EQ(a->view()->frame(), h.window()->bounds());
    log->clear();
    h.appWindow()->transitionToSize({844, 390});
    h.settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"A willTransitionToSize", "A willLayout", "A didLayout"}));
    EXPECT_EQ(a->view()->frame(), (Rect{0, 0, 844, 390}));
}

// Hand-made containment while the parent is on screen. Adding the child's view to the window's
// tree loads it and makes it appear, and removing the view makes it disappear.
TEST(ViewControllerLifecycle, AChildViewAddedByTheScreenAppearsAndDisappearsWithTheWindow) {
    ControllerHarness h;
    auto log = std::make_shared<std::vector<std::string>>();
    auto parent = std::make_shared<LifecycleRecorder>("P", log);
    auto child = std::make_shared<LifecycleRecorder>("C", log);
    h.show(parent);
    log->clear();

    // addChild alone produces "C willMove in"; the test never calls willMoveToParent with the
    // parent.
    parent->addChild(child);
    parent->view()->addSubview(child->view());
    // The closing containment call is made by hand, and the recorder logs it as "didMove in".
    child->didMoveToParent(parent.get());
    child->willMoveToParent(nullptr);
    child->view()->removeFromSuperview();
    // removeFromParent produces the final "C didMove out" and clears both links, as the last two
    // checks require.
    child->removeFromParent();

    EXPECT_EQ(*log, (std::vector<std::string>{"C willMove in", "C didLoad", "C willAppear", "C didAppear",
                                              "C didMove in", "C willMove out", "C willDisappear",
                                              "C didDisappear", "C didMove out"}));
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(parent->children().empty());
}

// A inside nav inside tabs: each container is found by walking parents, and no split view is
// above.
TEST(ViewControllerLifecycle, FamilyLinksFindTheirContainers) {
    ControllerHarness h;
    auto log = std::make_shared<std::vector<std::string>>();
    auto a = std::make_shared<LifecycleRecorder>("A", log);
    auto nav = std::make_shared<NavigationController>(a);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    h.show(tabs);

    EXPECT_EQ(a->navigationController(), nav);
    EXPECT_EQ(a->tabBarController(), tabs);
    EXPECT_EQ(nav->tabBarController(), tabs);
    EXPECT_EQ(a->parent(), nav);
    EXPECT_EQ(a->splitViewController(), nullptr);
    // The responder chain goes from the view to its controller, up through the containers to
    // the window and the application.
    Responder* r = a->view().get();
    // Follows nextResponder until null. chain[0] is the view and chain[1] its controller, so at
    // least four entries (view, controller, nav, application) are asserted before indexing.
    std::vector<Responder*> chain;
    for (; r; r = r->nextResponder()) {
        chain.push_back(r);
    }
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(chain[1], a.get());
    EXPECT_NE(std::find(chain.begin(), chain.end(), nav.get()), chain.end());
    EXPECT_EQ(chain.back(), Application::shared().get());
}

// Screens build their children in constructors; links made then must hold.
TEST(ViewControllerLifecycle, ChildrenAddedDuringConstructionKeepTheirParent) {
    // setViewControllers runs inside the constructor, before make_shared has handed the object
    // out. The checks below require the root's links to start to hold after it is shown.
    struct Start : NavigationController {
        explicit Start(std::shared_ptr<ViewController> root) { setViewControllers({std::move(root)}); }
    };
    ControllerHarness h;
    auto root = std::make_shared<ViewController>();
    auto start = std::make_shared<Start>(root);
    h.show(start);
    EXPECT_EQ(root->navigationController(), start);
    EXPECT_EQ(start->topViewController(), root);
    EXPECT_TRUE(root->view()->isDescendantOf(h.window().get()));
    // The root must have finished appearing once show has settled.
    EXPECT_EQ(root->appearanceState(), AppearanceState::appeared);
}
