#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "frameworks/communication/Checkbox.h"
#include "frameworks/communication/ImageScrollView.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "tests/support/ControllerHarness.h"
#include "tests/support/ScrollDriver.h"

using namespace ui;
using ui::test::ControllerHarness;
using ui::test::ScrollDriver;

namespace {

bool near(double a, double b) {
    return std::abs(a - b) < 0.01;
}

// A list row as the screens build it: the box at (10, 20) and a tap recogniser on the row that
// flips the row's own model and shows it on the box.
struct Row {
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 100, 390, 60});
    std::shared_ptr<Checkbox> box = std::make_shared<Checkbox>();
    std::shared_ptr<TapGestureRecognizer> tap;
    bool isCheck = false;
    int rowTaps = 0;

    Row() {
        box->setFrame({10, 20, 20, 20});
        view->addSubview(box);
        tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
            ++rowTaps;
            isCheck = !isCheck;
            box->setIsChecked(isCheck);
        });
        view->addGestureRecognizer(tap);
    }
};

}  // namespace

TEST(Checkbox, TapTogglesAndReportsTheNewStateWhenSomeoneListens) {
    ControllerHarness h;
    auto box = std::make_shared<Checkbox>(Rect{50, 50, 20, 20});
    std::vector<bool> seen;
    box->addAction(
        [&](Control& sender, const Event*) { seen.push_back(static_cast<Checkbox&>(sender).isChecked()); },
        ControlEvent::valueChanged);
    h.show(box);

    EXPECT_TRUE(h.tap(box));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(h.tap(box));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(seen, (std::vector{true, false}));

    // Set in code: no event. Disabled: a tap changes nothing.
    box->setIsChecked(true);
    box->setEnabled(false);
    h.tap(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(seen.size(), 2u);

    // A finger that leaves the box before lifting does not toggle it.
    box->setEnabled(true);
    auto touch = h.touchDown({60, 60});
    h.touchMove(touch, {300, 400});
    h.touchUp(touch);
    EXPECT_TRUE(box->isChecked());
}

TEST(Checkbox, WithoutAListenerTheRowBehindGetsTheTapAndTheBoxFollowsTheRow) {
    ControllerHarness h;
    Row row;
    h.show(row.view);

    // On the box itself and beside it in the check strip: the row toggles its model once a tap.
    for (Point p : {Point{20, 130}, Point{35, 130}}) {
        SCOPED_TRACE(p.x);
        bool before = row.isCheck;
        h.tap(p);
        EXPECT_NE(row.isCheck, before);
        EXPECT_EQ(row.box->isChecked(), row.isCheck);
    }
    EXPECT_EQ(row.rowTaps, 2);
}

TEST(Checkbox, DrawsAnEmptyBoxUncheckedAndAFilledOneChecked) {
    ControllerHarness h;
    auto box = std::make_shared<Checkbox>(Rect{40, 40, 20, 20});
    h.show(box);
    // Inside the box, away from the tick and the border.
    auto at = [&] { return h.snapshot()->pixel(44, 55); };

    auto off = at();
    EXPECT_GT(off.r, 240);
    EXPECT_GT(off.b, 240);

    box->setIsChecked(true);
    auto on = at();
    EXPECT_EQ(on.r, 59);
    EXPECT_EQ(on.g, 89);
    EXPECT_EQ(on.b, 152);
}

TEST(ImageScrollView, ShowsAPictureFittedAndCentred) {
    struct Case {
        Size picture;
        double zoom;
        Rect shown;
    };
    // In a 390 x 844 view: a wide photo fits the width, a tall one the height; a small picture
    // keeps its own size.
    for (auto c :
         {Case{{1000, 500}, 0.39, {0, 324.5, 390, 195}}, Case{{400, 2000}, 0.422, {110.6, 0, 168.8, 844}},
          Case{{256, 256}, 1, {67, 294, 256, 256}}}) {
        SCOPED_TRACE(c.picture.width);
        ControllerHarness h;
        auto view = std::make_shared<ImageScrollView>(Rect{0, 0, 390, 844});
        h.show(view);
        view->displayImage(Image::filled(Color::redColor(), c.picture));
        h.settle();

        EXPECT_TRUE(near(view->zoomScale(), c.zoom)) << view->zoomScale();
        EXPECT_TRUE(near(view->minimumZoomScale(), c.zoom));
        Rect f = view->imageView()->frame();
        EXPECT_TRUE(near(f.x(), c.shown.x()) && near(f.y(), c.shown.y()) &&
                    near(f.width(), c.shown.width()) && near(f.height(), c.shown.height()))
            << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
        EXPECT_EQ(view->contentOffset(), (Point{0, 0}));
    }
}

TEST(ImageScrollView, DoubleTapZoomsInAroundThePointThenBackToFitted) {
    ControllerHarness h;
    auto view = std::make_shared<ImageScrollView>(Rect{0, 0, 390, 844});
    h.show(view);
    view->displayImage(Image::filled(Color::redColor(), {1560, 3376}));  // exactly 4 views: fit 0.25
    h.settle();
    ASSERT_TRUE(near(view->zoomScale(), 0.25));
    ASSERT_TRUE(near(view->maximumZoomScale(), 1));

    // Down the left of the picture, a third of the way down.
    h.tap({100, 300});
    h.tap({100, 300}, 2);
    h.advance(ImageScrollView::animationDuration);
    EXPECT_TRUE(near(view->zoomScale(), 1));
    EXPECT_EQ(view->contentSize(), (Size{1560, 3376}));
    // The tapped point of the picture (400, 1200) lies at the middle of the view.
    EXPECT_TRUE(near(view->contentOffset().x, 400 - 195));
    EXPECT_TRUE(near(view->contentOffset().y, 1200 - 422));

    // Zoomed, a drag pans the picture.
    ScrollDriver(h).drag(view, {200, 400}, {100, 200}, 0.3, 0.2);
    EXPECT_TRUE(near(view->contentOffset().x, 305));
    EXPECT_TRUE(near(view->contentOffset().y, 978));

    h.tap({200, 400});
    h.tap({200, 400}, 2);
    h.advance(ImageScrollView::animationDuration);
    EXPECT_TRUE(near(view->zoomScale(), 0.25));
    EXPECT_EQ(view->contentOffset(), (Point{0, 0}));
}

TEST(ImageScrollView, ANewPictureOrANewSizeIsFittedAgain) {
    ControllerHarness h;
    auto view = std::make_shared<ImageScrollView>(Rect{0, 0, 390, 844});
    h.show(view);
    view->displayImage(Image::filled(Color::redColor(), {1560, 3376}));
    h.settle();
    view->setZoomScale(1);

    view->displayImage(Image::filled(Color::blueColor(), {1560, 780}));
    h.settle();
    EXPECT_TRUE(near(view->zoomScale(), 0.25));
    EXPECT_TRUE(near(view->imageView()->frame().y(), (844 - 195) / 2.0));

    // Turned sideways: fitted again, now by the height, and centred across.
    view->setFrame({0, 0, 844, 390});
    h.settle();
    EXPECT_TRUE(near(view->zoomScale(), 0.5));
    EXPECT_TRUE(near(view->imageView()->frame().x(), (844 - 780) / 2.0));
    EXPECT_TRUE(near(view->imageView()->frame().y(), 0));

    view->displayImage(nullptr);
    h.settle();
    EXPECT_EQ(view->imageView(), nullptr);
    EXPECT_EQ(view->contentSize(), (Size{0, 0}));
}
