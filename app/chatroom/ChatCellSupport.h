#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Geometry.h"

class RP_ChatMessageItem_R;
class RP_ChatType_Image_R;
class ProfileImageView;
class ImotiLabel;
class GifImageView;
namespace ui {
class AttributedString;
class TableViewCell;
class Image;
class Label;
class View;
}  // namespace ui

// What the chat rows share: sender photo, time, unread figure, search marks, thumbnails, sizes.
struct ChatCellSupport {
    // A thumbnail travels inside the message; bigger ones are not decoded.
    static constexpr std::size_t maxThumbnailText = 512 * 1024;
    static constexpr std::size_t maxThumbnailBytes = 4u << 20;
    static constexpr std::int64_t maxThumbnailPixels = 1'000'000;
    static constexpr int maxThumbnailSide = 2048;

    static constexpr const char* fileTitle = "[첨부 파일] ";

    static ui::Font messageFont() { return ui::Font::named("Helvetica", 15); }
    static ui::Font smallFont() { return ui::Font::named("Helvetica", 11); }
    static ui::Font nameFont() { return ui::Font::named("Helvetica", 13); }

    static void showSenderPhoto(ProfileImageView& profile, const RP_ChatMessageItem_R& chat);
    static void showTime(ui::Label& date, const RP_ChatMessageItem_R& chat);
    static void showUnread(ui::View& unreadV, ui::Label& unreadLB, const RP_ChatMessageItem_R& chat);
    // Time and unread figure beside a bubble, added to the cell.
    static void makeSideViews(ui::TableViewCell& cell, std::shared_ptr<ui::Label>& date,
                              std::shared_ptr<ui::View>& unreadV, std::shared_ptr<ui::Label>& unreadLB);
    // Left of the bubble for own rows, right of it for the others, at its bottom.
    static void layoutSideViews(const ui::Rect& bubble, bool own, ui::Label& date, ui::View& unreadV,
                                ui::Label& unreadLB);
    // A file shows its title and name as plain text; anything else its tokens as pictures.
    static void showMessage(ImotiLabel& message, const RP_ChatMessageItem_R& chat, bool isSearch,
                            const std::string& keyword);
    // White on gray for every match of the keyword, case ignored, matches never overlapping.
    static void markKeyword(ui::AttributedString& text, const std::string& keyword);
    // The picture inside a type 5 message; none when it cannot be shown. `decoded` tells whether
    // bytes came out of the thumbnail text at all (none then means they are no picture).
    static std::shared_ptr<ui::Image> thumbnail(const RP_ChatType_Image_R* image, bool* decoded = nullptr);
    static std::shared_ptr<ui::Image> placeholder();
    // The emoticon's still or plain picture; none when the name is unknown.
    static std::string emoticonName(const RP_ChatMessageItem_R& chat);

    // Plays the named GIF of the bundle's images in the view; false when there is none.
    static bool animateGif(GifImageView& view, const std::string& name, int loopCount);
    static void stopGif(GifImageView& view);
    // The picture area of a row: 100 x 100 for an emoticon; for a picture the thumbnail's sides
    // each capped at 120 (others' rows, 0 x 0 for bytes that are no picture) or fitted into
    // 120 x 120 (own rows); 120 x 120 for the placeholder.
    static ui::Size pictureArea(const std::shared_ptr<ui::Image>& thumbnail, bool decoded, bool own);
    static ui::Size pictureArea(const RP_ChatMessageItem_R& chat, bool own);

    // Bubble width available for text in a row of this width.
    static double bubbleTextWidth(double rowWidth) { return std::max(60.0, rowWidth * 0.62 - 20); }
    static ui::Size messageTextSize(const RP_ChatMessageItem_R& chat, double rowWidth);
};
