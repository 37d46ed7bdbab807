#pragma once

#include <memory>

#include "platform/render/Geometry.h"

namespace ui {

class ScrollView;
class View;

// What a scroll view tells its delegate; every call has an empty default. Table and collection
// delegates derive from it (virtually, so one object can serve both kinds of list).
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset, whoever made it.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // The finger lifts. `velocity` is in points per second of the content (positive: the offset
    // grows); `targetContentOffset` is where the content will come to rest and may be changed.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity,
                                           Point& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // An animated setContentOffset (or scroll to a row or item) has come to its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}

    // The view that zooming scales; none: the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, const std::shared_ptr<View>& view,
                                         double scale) {}
};

}  // namespace ui
