/*
 * Builds the views the desktop service screens share: a title bar with optional left and right
 * buttons, a scrolling list of button rows, a scrolling grid of picture tiles, a centred notice
 * and a whole composer. The local button helper makes every tappable piece, wrapping the Action in
 * a touch-up-inside handler. Frames are laid out by hand from the fixed heights in the header.
 * composer fills the root it is given and returns the body view, so the caller can read the text
 * on Send.
 */
#include "platform/services/ServiceSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/SystemText.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/services/HTMLText.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"

namespace ui {

namespace {

std::shared_ptr<Button> button(const Rect& frame, const std::string& title, ServiceSheet::Action action) {
    auto b = std::make_shared<Button>(frame, ButtonType::system);
    b->setTitle(title, ControlState::normal);
    b->addAction(
        [action = std::move(action)](Control&, const Event*) {
            // An empty Action gives a button that does nothing when tapped.
            if (action) {
                action();
            }
        },
        ControlEvent::touchUpInside);
    return b;
}

}  // namespace

std::shared_ptr<View> ServiceSheet::bar(double width, const std::string& title, const std::string& leftTitle,
                                        Action left, const std::string& rightTitle, Action right) {
    auto bar = std::make_shared<View>(Rect{0, 0, width, barHeight});
    bar->setBackgroundColor(Color::fromWhite(0.96));
    // The title spans the width between the two 80-point button slots, 90 points in from each
    // side; at width 400 it is 220 wide.
    auto label = std::make_shared<Label>(Rect{90, 10, width - 180, 30});
    label->setFont(Font::boldSystemFont(17));
    label->setTextAlignment(TextAlignment::center);
    label->setText(title);
    bar->addSubview(label);
    if (!leftTitle.empty()) {
        bar->addSubview(button({8, 5, 80, 40}, leftTitle, std::move(left)));
    }
    if (!rightTitle.empty()) {
        // The right button ends 8 points from the right edge; at width 400 it starts at 312.
        bar->addSubview(button({width - 88, 5, 80, 40}, rightTitle, std::move(right)));
    }
    return bar;
}

std::shared_ptr<ScrollView> ServiceSheet::list(const Rect& frame,
                                               const std::vector<std::pair<std::string, Action>>& rows) {
    auto list = std::make_shared<ScrollView>(frame);
    double y = 0;
    for (const auto& [title, action] : rows) {
        // Rows stack with no gap, so the content height is 44 points times the number of rows.
        auto row = button({16, y, frame.width() - 32, rowHeight}, title, action);
        list->addSubview(row);
        y += rowHeight;
    }
    list->setContentSize({frame.width(), y});
    return list;
}

std::shared_ptr<ScrollView> ServiceSheet::grid(const Rect& frame, const std::vector<Picture>& pictures) {
    constexpr double gap = 8;
    auto grid = std::make_shared<ScrollView>(frame);
    // After a leading gap, each column takes a 120-point tile plus an 8-point gap: at width 400,
    // floor(392 / 128) = 3. The spare width is then split to centre the tiles, (400 - 360 - 16) /
    // 2 = 12 points each side. A frame narrower than one tile still gets one column.
    const auto columns = std::max(1, static_cast<int>(std::floor((frame.width() - gap) / (tileSide + gap))));
    // The tiles are centred, the spare width shared out on both sides.
    const double left = (frame.width() - columns * tileSide - (columns - 1) * gap) / 2;
    // A row is a tile, its caption band and a gap: 148 points.
    const double rowHeight = tileSide + tileCaption + gap;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto column = static_cast<double>(i % static_cast<std::size_t>(columns));
        const auto row = static_cast<double>(i / static_cast<std::size_t>(columns));
        // The file name is the tile's title, in the band under the picture.
        auto tile = button(
            {left + column * (tileSide + gap), gap + row * rowHeight, tileSide, tileSide + tileCaption},
            pictures[i].path.filename().string(), pictures[i].action);
        // A top inset the height of the picture pushes the title down into the 20-point band below
        // it.
        tile->setTitleEdgeInsets({tileSide, 0, 0, 0});
        tile->titleLabel()->setFont(Font::systemFont(12));
        tile->titleLabel()->setLineBreakMode(LineBreakMode::truncateMiddle);
        auto picture = std::make_shared<ImageView>(Rect{0, 0, tileSide, tileSide});
        picture->setContentMode(ContentMode::aspectFill);
        picture->setClipsToBounds(true);
        picture->setBackgroundColor(Color::fromWhite(0.9));
        // A picture the size of the tile (twice over for sharp screens), not the whole photo.
        if (auto full = Image::fromFile(pictures[i].path)) {
            picture->setImage(full->scaledToFit(2 * tileSide));
        }
        // Touches pass through the picture to the tile button beneath it.
        picture->setUserInteractionEnabled(false);
        tile->addSubview(picture);
        grid->addSubview(tile);
    }
    // Rounds up: 7 pictures in 3 columns make 3 rows, and the content is 8 + 3 × 148 = 452 points
    // high.
    const auto rows =
        (pictures.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
    grid->setContentSize({frame.width(), gap + static_cast<double>(rows) * rowHeight});
    return grid;
}

std::shared_ptr<View> ServiceSheet::notice(const Rect& frame, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(17));
    label->setTextColor(Color::grayColor());
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

std::shared_ptr<TextView> ServiceSheet::composer(View& root, const std::vector<std::string>& headers,
                                                 const std::string& body, Action cancel, Action send) {
    root.setBackgroundColor(Color::whiteColor());
    double width = root.bounds().width();
    root.addSubview(bar(width, systemText("New Message"), systemText("Cancel"), std::move(cancel),
                        systemText("Send"), std::move(send)));
    double y = barHeight;
    for (const auto& header : headers) {
        auto label = std::make_shared<Label>(Rect{16, y, width - 32, headerHeight});
        label->setText(header);
        root.addSubview(label);
        y += headerHeight;
    }
    // The body takes the rest of the root's height below the headers.
    auto bodyView = std::make_shared<TextView>(Rect{8, y, width - 16, root.bounds().height() - y});
    // Written at the size the platform's body text has everywhere.
    bodyView->setFont(Font::systemFont(HTMLText::bodyFontSize));
    bodyView->setText(body);
    root.addSubview(bodyView);
    return bodyView;
}

std::string ServiceSheet::commaList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        // No separator goes before the first item, and an empty list gives an empty string.
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

}  // namespace ui
