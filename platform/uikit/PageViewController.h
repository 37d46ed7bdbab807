#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/PanGestureRecognizer.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class PageViewController;

enum class PageTransitionStyle { pageCurl, scroll };
enum class PageNavigationOrientation { horizontal, vertical };
enum class PageNavigationDirection { forward, reverse };

class PageViewControllerDataSource {
  public:
    virtual ~PageViewControllerDataSource() = default;
    // None: no page on that side.
    virtual std::shared_ptr<ViewController> viewControllerBeforeViewController(
        PageViewController& pageViewController, ViewController& controller) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfterViewController(
        PageViewController& pageViewController, ViewController& controller) = 0;
};

class PageViewControllerDelegate {
  public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void willTransitionToViewControllers(
        PageViewController& pageViewController, const std::vector<std::shared_ptr<ViewController>>& pending) {
    }
    virtual void didFinishAnimating(
        PageViewController& pageViewController, bool finished,
        const std::vector<std::shared_ptr<ViewController>>& previousViewControllers, bool completed) {}
};

// One page at a time, turned by dragging: when a drag starts the data source is asked for the
// neighbours, the page follows the finger, and a drag past a quarter of the width (or a quick
// fling) turns to the neighbour on that side; the delegate hears of the turn when it settles on
// the run loop.
class PageViewController : public ViewController {
  public:
    static constexpr double flingVelocity = 500;

    explicit PageViewController(
        PageTransitionStyle style = PageTransitionStyle::scroll,
        PageNavigationOrientation orientation = PageNavigationOrientation::horizontal);

    PageTransitionStyle transitionStyle() const { return style_; }
    PageNavigationOrientation navigationOrientation() const { return orientation_; }
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    // Shows the page(s); the completion gets true once the change has settled.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            PageNavigationDirection direction, bool animated,
                            std::function<void(bool)> completion = {});

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> source) {
        dataSource_ = std::move(source);
    }
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The recogniser that turns pages.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() override;
    void layoutChildViews() override;

  private:
    void handlePan(PanGestureRecognizer& pan);
    // Shows `next` in place of the current page, with appearance calls and the family settled
    // when the transition ends.
    void turnTo(std::vector<std::shared_ptr<ViewController>> next, bool animated,
                std::function<void()> settled);
    double extent() const;
    void placeViews(double offset);
    void dropNeighbours();

    PageTransitionStyle style_;
    PageNavigationOrientation orientation_;
    std::vector<std::shared_ptr<ViewController>> pages_;
    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<ViewController> before_;
    std::shared_ptr<ViewController> after_;
    bool announced_ = false;
};

}  // namespace ui
