/*
 * Builds and lays out the emoticon preview: a dimmed panel holding a GIF view and a still view in
 * the same centered square, plus a close button. showEmoticon chooses which of the two shows from
 * name and isGif. The close button only reports to the delegate, which hides the panel.
 */
#include "chatroom/EmoticonPreviewView.h"

#include "core/AppFunc.h"
#include "platform/render/Image.h"

namespace {
constexpr double pictureSide = 100;
constexpr double closeSide = 30;
}  // namespace

std::shared_ptr<EmoticonPreviewView> EmoticonPreviewView::loadFromNib() {
    auto view = std::make_shared<EmoticonPreviewView>();
    view->setBackgroundColor(ui::Color::fromWhite(0, 0.35));
    view->gifIV = std::make_shared<GifImageView>();
    view->gifIV->setContentMode(ui::ContentMode::aspectFit);
    view->iv = std::make_shared<ui::ImageView>();
    view->iv->setContentMode(ui::ContentMode::aspectFit);
    view->closeBtn = std::make_shared<ui::Button>();
    view->closeBtn->setTitle("✕", ui::ControlState::normal);
    view->closeBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    // A weak capture keeps the button's action from holding the view it belongs to.
    std::weak_ptr<EmoticonPreviewView> weak = view;
    view->closeBtn->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                s->close();
        },
        ui::ControlEvent::touchUpInside);
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{view->gifIV, view->iv, view->closeBtn})
        view->addSubview(v);
    return view;
}

void EmoticonPreviewView::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Rect b = bounds();
    // The picture is 100 square, or smaller if the panel is shorter: in an 80-high panel it is 80
    // and centered.
    const double side = std::min(pictureSide, b.height());
    const ui::Rect picture{(b.width() - side) / 2, (b.height() - side) / 2, side, side};
    gifIV->setFrame(picture);
    iv->setFrame(picture);
    closeBtn->setFrame({b.width() - closeSide - 8, 8, closeSide, closeSide});
}

void EmoticonPreviewView::showEmoticon() {
    iv->setHidden(true);
    gifIV->setHidden(true);
    // A name without a picture gives an empty picture name.
    const std::string picture = AppFunc::emoticonImageName(name).value_or("");
    if (isGif) {
        gifIV->setHidden(false);
        // Without its animation file the still picture stands in.
        if (!gifIV->animateGifNamed(picture, 0))
            gifIV->setImage(AppFunc::animatedEmoticonImageName(picture));
    } else {
        // A hidden GIF left playing would run on for as long as the room is open.
        gifIV->prepareForReuse();
        iv->setHidden(false);
        iv->setImage(ui::Image::named(picture));
    }
}

// Only the delegate hides anything; with no delegate left, the button does nothing.
void EmoticonPreviewView::close() {
    if (auto delegate = emoticonPreviewViewDelegate.lock())
        delegate->onCloseEmoticonPreview();
}
