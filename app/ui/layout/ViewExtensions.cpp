/*
 * Free helpers for the platform's views. They cover layer styling (corner radius, border, masks),
 * a shake animation, a dashed outline, a capture of scrolled content, a keyboard toolbar and a
 * title button. Most of them only set properties on the view's layer. captureContent moves the
 * scroll view page by page and puts it back before it returns.
 */
#include "ui/layout/ViewExtensions.h"

#include <vector>

#include "platform/render/ImageRenderer.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/KeyframeAnimation.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/Painter.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/Window.h"

double cornerRadius(const ui::View& view) {
    return view.layer().cornerRadius;
}

void setCornerRadius(ui::View& view, double radius) {
    view.layer().cornerRadius = radius;
    // Clipping follows the radius both ways, so setting 0 also turns off any clipping the view had
    // before.
    view.setClipsToBounds(radius > 0);
}

double borderWidth(const ui::View& view) {
    return view.layer().borderWidth;
}

void setBorderWidth(ui::View& view, double width) {
    view.layer().borderWidth = width;
}

std::optional<ui::Color> borderColor(const ui::View& view) {
    return view.layer().borderColor;
}

void setBorderColor(ui::View& view, std::optional<ui::Color> color) {
    view.layer().borderColor = std::move(color);
}

void setImageMask(ui::View& view, const std::string& imageName) {
    auto mask = std::make_shared<ui::Layer>();
    mask->contents = ui::Image::named(imageName);
    // The mask takes the view's bounds at call time and does not follow later resizes.
    mask->frame = view.bounds();
    view.layer().setMask(mask);
    view.setClipsToBounds(true);
}

void shake(ui::View& view) {
    ui::KeyframeAnimation animation;
    animation.keyPath = "transform.translation.y";
    // The last value is 0, so the view comes to rest where it started.
    animation.values = {-10, 0, -10, 0};
    animation.duration = 0.7;
    animation.timingFunction = ui::TimingFunction::easeInEaseOut;
    view.layer().addAnimation(animation, "shake");
}

void setDashedBorder(ui::View& view, bool cutOut, const ui::Rect& rect) {
    ui::Path path;
    if (cutOut) {
        // The outer rectangle is the view's whole frame size at the origin. With the even-odd rule
        // at 153, the inner `rect` falls outside the fill and becomes a hole. Without `cutOut`,
        // only `rect` is filled.
        path.append(ui::Path::rect({0, 0, view.frame().size.width, view.frame().size.height}));
    }
    path.append(ui::Path::rect(rect));
    auto shape = std::make_shared<ui::ShapeLayer>();
    shape->path = path;
    shape->strokeColor = ui::Color::whiteColor();
    shape->lineWidth = 2;
    shape->lineDashPattern = {2, 2};
    if (cutOut) {
        shape->fillRule = ui::FillRule::evenOdd;
    }
    view.layer().setMask(shape);
}

std::shared_ptr<ui::Image> captureContent(ui::ScrollView& scrollView, const ui::View& area) {
    auto kept = scrollView.contentOffset();
    auto areaFrame = area.frame();
    // The scroll view jumps so the area's top edge is at the top of the visible page; `kept` is
    // restored at 188.
    scrollView.setContentOffset({kept.x, areaFrame.origin.y});

    // One page of (width, height) from the current scroll position.
    auto page = [&scrollView](double width, double height) {
        double offsetY = scrollView.contentOffset().y;
        return ui::ImageRenderer({width, height}, 1).render([&](ui::Canvas& canvas) {
            // Painting is shifted up by the current offset, so the content at that offset lands at
            // the top of the canvas.
            canvas.translate(0, -offsetY);
            ui::Painter::paintContents(scrollView, canvas);
        });
    };
    std::vector<std::shared_ptr<ui::Image>> pages;
    double remaining = areaFrame.size.height;
    double pageHeight = scrollView.bounds().size.height;
    // Trace: an area 1000 high in a scroll view 400 high gives two full pages of 400, then a last
    // page of 200 once `remaining` (200) is no more than a page. An area of height 0 renders no
    // pages and yields a blank image of the area's size.
    while (remaining > 0) {
        if (remaining <= pageHeight) {
            if (auto image = page(areaFrame.size.width, remaining)) {
                pages.push_back(image);
            }
            break;
        }
        // Full pages take the scroll view's width and only the last one takes the area's width.
        // The canvas at 190 is the area's size, so anything wider is cut off at its right edge.
        if (auto image = page(scrollView.bounds().size.width, pageHeight)) {
            pages.push_back(image);
        }
        scrollView.setContentOffset(
            {scrollView.contentOffset().x, scrollView.contentOffset().y + pageHeight});
        remaining -= pageHeight;
    }
    // The scroll position is restored before the pages are composed, so the user's view ends where
    // it was.
    scrollView.setContentOffset(kept);

    return ui::ImageRenderer(areaFrame.size, 1).render([&](ui::Canvas& canvas) {
        double y = 0;
        for (const auto& image : pages) {
            auto size = image->size();
            canvas.drawImage(*image, {0, y, size.width, size.height});
            y += size.height;
        }
    });
}

std::shared_ptr<ui::Toolbar> doneToolbar(ui::TextField& field) {
    auto toolbar =
        std::make_shared<ui::Toolbar>(ui::Rect{0, 0, ui::Window::mainScreenBounds().size.width, 25});
    auto done =
        std::make_shared<ui::BarButtonItem>("Done", ui::BarButtonItemStyle::done, field.weak_from_this(),
                                            [](ui::BarButtonItem&) { onClickDone(); });
    // The flexible space pushes Done to the right end of the bar.
    toolbar->setItems({ui::BarButtonItem::flexibleSpace(), done});
    toolbar->sizeToFit();
    return toolbar;
}

void onClickDone() {
    // When nothing is the first responder, nothing happens.
    if (auto responder = ui::Responder::currentFirstResponder()) {
        responder->resignFirstResponder();
    }
}

void dismissKeyboard(ui::ViewController& controller) {
    // viewIfLoaded does not force the view to load; with no view there is nothing to end. Passing
    // true makes editing end even if a field would refuse.
    if (auto view = controller.viewIfLoaded()) {
        view->endEditing(true);
    }
}

std::shared_ptr<ui::Button> titleBarButton(const std::string& title, double fontSize) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(ui::Color::fromRGB255(40, 40, 40), ui::ControlState::normal);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    return button;
}
