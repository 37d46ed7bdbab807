#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chatroom/ChatMessageRules.h"
#include "entity/models/ChatMessageModels.h"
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

    // Row heights depend on these two sizes (see ChatRowHeights).
    static double messageTextSize() { return 15; }
    static double smallTextSize() { return 11; }
    static ui::Font messageFont() { return ui::Font::named("Helvetica", messageTextSize()); }
    static ui::Font smallFont() { return ui::Font::named("Helvetica", smallTextSize()); }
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

// The heights of a table's message rows, measured once per message: laying out a message's text is
// far dearer than a row, and a table asks every row's height at each reload. A height is kept
// while the row holds the same message of the same kind, text and picture, at the same row width
// and text sizes. The rows follow the list by position; a list that grew at its front (an older
// page) or its back (newer messages) keeps the known heights of the rows it had.
class ChatRowHeights {
  public:
    // Row `row`'s height; `measure` runs only when it is not known.
    template <class Measure>
    double height(const entity::ModelList<RP_ChatMessageItem_R>& list, std::size_t row, ChatCells kind,
                  double width, Measure&& measure) {
        follow(list, width);
        const auto& chat = list[row];
        Entry& entry = entries_[row];
        if (!entry.fits(chat, kind)) {
            entry = Entry::of(chat, kind);
            entry.height = std::forward<Measure>(measure)();
        }
        checked_[row] = {chat.get(), entry.height, generation_};
        return entry.height;
    }
    // Row `row`'s height when the row holds the message it was measured or checked for since the
    // last recheckAll, without looking into the message: none when it must go through height().
    // A reload of a long list then reads one small record per row.
    std::optional<double> checkedHeight(const entity::ModelList<RP_ChatMessageItem_R>& list, std::size_t row,
                                        double width) {
        follow(list, width);
        if (row >= checked_.size())
            return std::nullopt;
        const Checked& c = checked_[row];
        if (c.chat != list[row].get() || c.generation != generation_)
            return std::nullopt;
        return c.height;
    }
    // Messages may have changed in place: each row is checked again at its next height().
    void recheckAll() { ++generation_; }
    // Measured rows; for tests.
    std::size_t knownCount() const;
    void clear() {
        entries_.clear();
        checked_.clear();
    }

  private:
    struct Entry {
        std::shared_ptr<RP_ChatMessageItem_R> chat;  // held, so another message never takes its address
        ChatCells kind = ChatCells::date;
        std::int32_t chatType = 0;
        entity::Text text;
        std::shared_ptr<RP_ChatType_Image_R> picture;
        bool pictureShown = false;
        std::size_t pictureText = 0;
        double height = -1;

        static Entry of(const std::shared_ptr<RP_ChatMessageItem_R>& chat, ChatCells kind);
        bool fits(const std::shared_ptr<RP_ChatMessageItem_R>& chat, ChatCells kind) const;
    };
    // Lines the entries up with the list's rows; drops them all when a size they depend on changed.
    void follow(const entity::ModelList<RP_ChatMessageItem_R>& list, double width);

    // What a row held when last checked, beside its entry; the entry holds the message, so no other
    // takes its address meanwhile.
    struct Checked {
        const RP_ChatMessageItem_R* chat = nullptr;
        double height = -1;
        std::uint64_t generation = 0;
    };

    std::vector<Entry> entries_;
    std::vector<Checked> checked_;
    std::uint64_t generation_ = 1;
    double width_ = -1;
    double messageTextSize_ = 0;
    double smallTextSize_ = 0;
};
