/*
 * Static helpers that chat row cells use to fill and place their shared parts: sender photo, time,
 * unread figure, message text with search marks, thumbnails and picture sizes. A cell calls the
 * show functions when it is configured, layoutSideViews when it lays out, and pictureArea or
 * messageTextSize when its height is asked. ChatRowHeights keeps one Entry and one Checked record
 * per row. height() first calls follow to line these up with the list, then asks Entry::fits and
 * measures again only on a mismatch.
 */
#include "chatroom/ChatCellSupport.h"

#include <algorithm>

#include "chatroom/ImotiLabel.h"
#include "chatroom/TextMarks.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/gifview/GifImageView.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/render/AnimatedImage.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/uikit/TableViewCell.h"
#include "ui/views/ProfileImageView.h"

// Searches the user list one by one for the chatter's id and stops at the first match. pic stays
// empty when the id tests false, when the data manager or its list is absent, or when no user
// matches, and setPic then receives the empty value.
void ChatCellSupport::showSenderPhoto(ProfileImageView& profile, const RP_ChatMessageItem_R& chat) {
    std::optional<std::string> pic;
    auto app = AppDelegate::shared();
    if (chat.chatterId() && app && app->dataManager && app->dataManager->userDataList)
        for (const auto& user : *app->dataManager->userDataList)
            if (user && user->uID() == chat.chatterId()) {
                pic = user->pic();
                break;
            }
    profile.setPic(pic);
}

void ChatCellSupport::showTime(ui::Label& date, const RP_ChatMessageItem_R& chat) {
    date.setText(AppFunc::listTimeText(AppFunc::parseServerDate(chat.chatTime())));
}

void ChatCellSupport::showUnread(ui::View& unreadV, ui::Label& unreadLB, const RP_ChatMessageItem_R& chat) {
    // The label text is set even when the count is zero and hidden, so a later non-zero count only
    // has to unhide the view.
    unreadV.setHidden(chat.unreadCount() == 0);
    unreadLB.setText(std::to_string(chat.unreadCount()));
}

void ChatCellSupport::makeSideViews(ui::TableViewCell& cell, std::shared_ptr<ui::Label>& date,
                                    std::shared_ptr<ui::View>& unreadV,
                                    std::shared_ptr<ui::Label>& unreadLB) {
    date = std::make_shared<ui::Label>();
    date->setFont(smallFont());
    date->setTextColor(ui::Color::darkGrayColor());
    unreadV = std::make_shared<ui::View>();
    unreadLB = std::make_shared<ui::Label>();
    unreadLB->setFont(ui::Font::named("Helvetica-Bold", 11));
    unreadLB->setTextColor(ui::Color::fromRGB255(240, 160, 0));
    unreadV->addSubview(unreadLB);
    cell.contentView()->addSubview(date);
    cell.contentView()->addSubview(unreadV);
}

// Both labels are measured against 200 and 60 wide boxes and rounded up. The date sits on the
// bubble's bottom line and the unread figure 14 points above it. For another's row with a bubble
// at x 54 and 120 wide, and a date 40 wide, dateX is 54 + 120 + 4 = 178. For an own row with the
// bubble at x 200, dateX is 200 - 4 - 40 = 156.
void ChatCellSupport::layoutSideViews(const ui::Rect& bubble, bool own, ui::Label& date, ui::View& unreadV,
                                      ui::Label& unreadLB) {
    const double dateW = std::ceil(date.sizeThatFits({200, 14}).width);
    const double unreadW = std::ceil(unreadLB.sizeThatFits({60, 14}).width);
    const double bottom = bubble.origin.y + bubble.size.height;
    const double dateX = own ? bubble.origin.x - 4 - dateW : bubble.origin.x + bubble.size.width + 4;
    const double unreadX = own ? bubble.origin.x - 4 - unreadW : bubble.origin.x + bubble.size.width + 4;
    date.setTextAlignment(own ? ui::TextAlignment::right : ui::TextAlignment::left);
    date.setFrame({{dateX, bottom - 14}, {dateW, 14}});
    unreadV.setFrame({{unreadX, bottom - 28}, {unreadW, 14}});
    unreadLB.setFrame({{0, 0}, {unreadW, 14}});
}

void ChatCellSupport::showMessage(ImotiLabel& message, const RP_ChatMessageItem_R& chat, bool isSearch,
                                  const std::string& keyword) {
    // Clears any marks left by an earlier message before the new text is set.
    message.setAttributedText(std::nullopt);
    if (chat.chatType() == 3)
        message.setAttributedText(
            ui::AttributedString(std::string(fileTitle) + chat.chatContent().value_or("")));
    else
        message.setImotiText(chat.chatContent());
    // Marks are added only in search mode and only when the label ended up with attributed text.
    // They are applied to a copy, which is then set back.
    if (!isSearch || !message.attributedText())
        return;
    ui::AttributedString marked = *message.attributedText();
    markKeyword(marked, keyword);
    message.setAttributedText(marked);
}

// Example: text "Hello hello" with keyword "HELLO" lowers both and finds matches at 0 and 6, each
// 5 long. The search resumes at the end of each match, so "aaa" with "aa" gives a single match at
// 0.
void ChatCellSupport::markKeyword(ui::AttributedString& text, const std::string& keyword) {
    if (keyword.empty())
        return;
    // Search the lowered text, then map byte offsets back to positions of the original.
    const std::string& shown = text.text();
    const std::string lowShown = ui::Text::lowercase(shown);
    const std::string lowKey = ui::Text::lowercase(keyword);
    // Offsets found in the lowered text index the original only while both have the same byte
    // length. Otherwise no marks are applied at all.
    if (lowShown.size() != shown.size())
        return;  // lowering changed the length: no safe mapping
    ui::TextAttributes marked;
    marked.foregroundColor = ui::Color::whiteColor();
    marked.backgroundColor = ui::Color::grayColor();
    std::vector<TextMarks::Mark> matches;
    for (std::size_t at = lowShown.find(lowKey); at != std::string::npos;
         at = lowShown.find(lowKey, at + lowKey.size()))
        matches.push_back({at, at + lowKey.size(), marked});
    text = TextMarks::applied(text, matches);
}

std::shared_ptr<ui::Image> ChatCellSupport::placeholder() {
    return AppFunc::loadBundleImage("chat_img_termination.png");
}

// Returns none with decoded false for a null image, a non-mobile one, no thumbnail text, text over
// 512 KiB, failed base64, failed decompression, or decompressed data over 4 MiB. Past those
// checks, decoded is true for every status but tooLarge. A null result with decoded true therefore
// means the bytes are no picture.
std::shared_ptr<ui::Image> ChatCellSupport::thumbnail(const RP_ChatType_Image_R* image, bool* decoded) {
    if (decoded)
        *decoded = false;
    if (!image || !image->isMobile() || !image->thumbnaill() ||
        image->thumbnaill()->size() > maxThumbnailText)
        return nullptr;
    auto bytes = ui::Base64::decode(*image->thumbnaill(), true);
    if (!bytes)
        return nullptr;
    auto data = CommonFunc::decompressData(*bytes);
    if (!data || data->size() > maxThumbnailBytes)
        return nullptr;

    ui::DecodeLimits limits;
    limits.maxPixels = maxThumbnailPixels;
    limits.maxSide = maxThumbnailSide;
    limits.maxFileBytes = maxThumbnailBytes;
    auto result = ui::ImageCodec::decode({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()},
                                         1, limits);
    // Over the budget counts as no thumbnail (the placeholder), not as bytes that are no picture.
    if (decoded)
        *decoded = result.status != ui::DecodeStatus::tooLarge;
    return result.image;
}

std::string ChatCellSupport::emoticonName(const RP_ChatMessageItem_R& chat) {
    std::string name = chat.chatContent().value_or("");
    // Every '/' is removed before the lookup. An unknown name yields an empty string.
    std::erase(name, '/');
    return AppFunc::emoticonImageName(name).value_or("");
}

// Uses a throwaway label with the same font and text rules as showMessage. Example: rowWidth 320
// gives bubbleTextWidth max(60, 198.4 - 20) = 178.4. A measured width of 100.2 becomes 101, and a
// one-line height under 18 becomes 18.
ui::Size ChatCellSupport::messageTextSize(const RP_ChatMessageItem_R& chat, double rowWidth) {
    ImotiLabel label;
    label.setFont(messageFont());
    label.setNumberOfLines(0);
    if (chat.chatType() == 3)
        label.setText(std::string(fileTitle) + chat.chatContent().value_or(""));
    else
        label.setImotiText(chat.chatContent().value_or(""));
    ui::Size size = label.sizeThatFits({bubbleTextWidth(rowWidth), 100000});
    size.width = std::min(std::ceil(size.width), bubbleTextWidth(rowWidth));
    size.height = std::max(std::ceil(size.height), 18.0);
    return size;
}

// The view always receives the loaded animation or null. Animation stops before the repeat count
// changes, and a single-frame GIF is shown still while the function still returns true.
bool ChatCellSupport::animateGif(GifImageView& view, const std::string& name, int loopCount) {
    auto path = ui::Bundle::main().bundlePath() / "assets" / "images" / (name + ".gif");
    auto animation = ui::AnimatedImage::fromFile(path);
    view.setAnimatedImage(animation);
    if (!animation)
        return false;
    view.stopAnimating();
    view.setAnimationRepeatCount(loopCount);
    if (animation->frames().size() > 1)
        view.startAnimating();
    return true;
}

void ChatCellSupport::stopGif(GifImageView& view) {
    view.setAnimatedImage(nullptr);
}

// Example, own row: a 240 x 60 image gives s = min(0.5, 2) = 0.5, so the area is 120 x 30. An 80 x
// 40 image is scaled up by 1.5 to 120 x 60. Others' rows cap each side on its own, so 240 x 60
// becomes 120 x 60.
ui::Size ChatCellSupport::pictureArea(const std::shared_ptr<ui::Image>& image, bool decoded, bool own) {
    if (!decoded)
        return {120, 120};
    if (!image)
        return own ? ui::Size{120, 120} : ui::Size{0, 0};
    const ui::Size size = image->size();
    if (!own)
        return {std::min(size.width, 120.0), std::min(size.height, 120.0)};
    const double s = std::min(120 / size.width, 120 / size.height);
    return {size.width * s, size.height * s};
}

// A picture row decodes its thumbnail again on each call. ChatRowHeights is what keeps this from
// running for every reload.
ui::Size ChatCellSupport::pictureArea(const RP_ChatMessageItem_R& chat, bool own) {
    if (chat.chatType() == 6)
        return {100, 100};
    bool decoded = false;
    auto image = thumbnail(chat.chatContent_TypeImage().get(), &decoded);
    return pictureArea(image, decoded, own);
}

// --- row heights

ChatRowHeights::Entry ChatRowHeights::Entry::of(const std::shared_ptr<RP_ChatMessageItem_R>& chat,
                                                ChatCells kind) {
    // Takes a snapshot of the message fields that fits later compares. pictureText is the
    // thumbnail text's length, or 0 when there is none. height stays -1 until the caller measures.
    Entry e;
    e.chat = chat;
    e.kind = kind;
    e.chatType = chat->chatType();
    e.text = chat->chatContent();
    e.picture = chat->chatContent_TypeImage();
    if (e.picture) {
        e.pictureShown = e.picture->isMobile();
        e.pictureText = e.picture->thumbnaill() ? e.picture->thumbnaill()->size() : 0;
    }
    return e;
}

bool ChatRowHeights::Entry::fits(const std::shared_ptr<RP_ChatMessageItem_R>& other,
                                 ChatCells otherKind) const {
    // The message pointer is compared along with its fields, because a message can change in
    // place. Equal picture pointers still need the isMobile flag and thumbnail length compared
    // below for the same reason.
    if (height < 0 || chat != other || kind != otherKind || chatType != other->chatType() ||
        text != other->chatContent() || picture != other->chatContent_TypeImage())
        return false;
    if (!picture)
        return true;
    return pictureShown == picture->isMobile() &&
           pictureText == (picture->thumbnaill() ? picture->thumbnaill()->size() : 0);
}

std::size_t ChatRowHeights::knownCount() const {
    // Blank entries inserted by follow keep height -1, so they are not counted.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.height >= 0; }));
}

void ChatRowHeights::follow(const entity::ModelList<RP_ChatMessageItem_R>& list, double width) {
    const double message = ChatCellSupport::messageTextSize();
    const double small = ChatCellSupport::smallTextSize();
    // Any change in row width or text size invalidates every height, so all entries are dropped
    // and rebuilt blank below.
    if (width != width_ || message != messageTextSize_ || small != smallTextSize_) {
        clear();
        width_ = width;
        messageTextSize_ = message;
        smallTextSize_ = small;
    }
    const std::size_t n = list.size();
    const std::size_t known = entries_.size();
    // An equal count does nothing even if rows were swapped. fits catches those row by row.
    if (n == known)
        return;
    if (n > known) {
        // Older rows came in front when the old first row moved down by the difference.
        const std::size_t added = n - known;
        // Example: 20 rows were known and the list now has 30. If list[10] is the old first
        // message, 10 blank entries go in front and the old 20 move to rows 10 to 29. Otherwise
        // blanks are appended at the back.
        if (known > 0 && entries_.front().chat == list[added]) {
            // A blank Checked has a null message and generation 0, while generation_ starts at 1,
            // so checkedHeight rejects it until height() runs.
            entries_.insert(entries_.begin(), added, Entry{});
            checked_.insert(checked_.begin(), added, Checked{});
        } else {
            entries_.resize(n);
            checked_.resize(n);
        }
        return;
    }
    const std::size_t removed = known - n;
    // Example: 30 rows were known and the list now has 20. If entries_[10] holds list[0], the
    // first 10 entries are erased. Otherwise the back is cut and fits rechecks the rows that
    // shifted.
    if (n > 0 && entries_[removed].chat == list.front()) {
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(removed));
        checked_.erase(checked_.begin(), checked_.begin() + static_cast<std::ptrdiff_t>(removed));
    } else {
        entries_.resize(n);
        checked_.resize(n);
    }
}
