/*
 * Draws one chat message as a table row and computes the row heights the table asks for. build
 * creates every subview once, with relative-layout params. setData hides them all, then shows and
 * places only those the message's type needs: a notice band, a date line with rules on either
 * side, a picture, or a text bubble. Own messages sit on the right; others' sit on the left with
 * the sender's picture and name. heightForMessage measures with the same helpers setData uses, so
 * a row's height and its drawn content agree. Taps on the profile, cancel and retry pass the
 * message to the parent controller, which is held weakly.
 */
#include "chatroom/older/ChatView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatMessageRules.h"
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/TextMarks.h"
#include "chatroom/older/ChatRoomViewControllerDelegate.h"
#include "chatroom/older/LinkFinder.h"
#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/render/Image.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/Window.h"
#include "ui/layout/ControlHelper.h"
#include "ui/views/ProfileImageView.h"

namespace {

// One navy shade is shared by the unread count and the box behind the failed-send buttons.
const ui::Color& navy() {
    static const ui::Color color = ui::Color::fromRGB255(59, 89, 152);
    return color;
}

ui::Font helvetica(double size) {
    return ui::Font::named("Helvetica", size);
}

// Measured heights never exceed this many points.
constexpr double measureLimit = 9999;

// The sizes of the last texts measured. A row's height and its bubble ask for the same text one
// after the other, and each reload binds the shown rows again: a long text is laid out once.
class MeasuredSizes {
  public:
    // A hit moves to the front, so the entry at the back is always the one used longest ago.
    std::optional<ui::Size> find(const std::string& text) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&text](const auto& entry) { return entry.first == text; });
        if (it == entries_.end())
            return std::nullopt;
        std::rotate(entries_.begin(), it, it + 1);
        return entries_.front().second;
    }
    // Callers keep a size only after a miss, so no text is stored twice. Once 16 are kept, the
    // back entry makes way.
    void keep(const std::string& text, ui::Size size) {
        if (entries_.size() == kept)
            entries_.pop_back();
        entries_.insert(entries_.begin(), {text, size});
    }

  private:
    static constexpr std::size_t kept = 16;
    std::vector<std::pair<std::string, ui::Size>> entries_;
};
// Notice text is measured 20 points narrower than the window.
constexpr double noticeInset = 20;

// A bubble picture stretching between its caps; caps that would meet inside a small picture are
// cut back so one row and one column still stretch.
std::shared_ptr<ui::Image> bubbleImage(const std::string& name, double left, double top, double right,
                                       double bottom) {
    auto picture = AppFunc::loadBundleImage(name);
    if (picture) {
        // The nine-patch marker frame is one pixel on every side.
        const double width = picture->size().width - 2;
        const double height = picture->size().height - 2;
        // Take a 16-wide inner picture with caps of 14 and 3. They add to 17, so the larger cap is
        // cut by 2 to 12, leaving 15 of 16 and one column to stretch. On a tie the second cap is
        // cut.
        if (left + right >= width)
            (left > right ? left : right) -= left + right - width + 1;
        if (top + bottom >= height)
            (top > bottom ? top : bottom) -= top + bottom - height + 1;
    }
    // Caps never go below zero. A picture that fails to load passes its caps on unchanged.
    return CommonFunc::createResizableNinePatchImage(picture, std::max(0.0, left), std::max(0.0, top),
                                                     std::max(0.0, right), std::max(0.0, bottom), true);
}

}  // namespace

ChatView::ChatView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    // Every subview is made once here and reused for each message the cell shows.
    build();
}

// Falls back to 320 points when there is no window or it has no width yet.
double ChatView::windowWidth() {
    auto app = AppDelegate::shared();
    if (app && app->window && app->window->bounds().width() > 0)
        return app->window->bounds().width();
    return 320;
}

// The bubbles and the measuring view share this styling, so a measured size matches the drawn
// text.
void ChatView::styleMessageText(ImotiTextView& view) {
    view.setFont(helvetica(11));
    view.imotiFont = helvetica(11);
    view.setEditable(false);
    view.setTextColor(ui::Color::fromRGB255(128, 128, 133));
    ui::TextAttributes link;
    link.foregroundColor = ui::Color::fromRGB255(38, 137, 232);
    // The platform draws no dotted line; a single one stands for it.
    link.underlineStyle = ui::UnderlineStyle::single;
    view.setLinkTextAttributes(link);
    view.setTextContainerInset({});
    view.setLineFragmentPadding(0);
    // A text taller than the measure's limit is cut at its bubble, not drawn over the rows below.
    view.setClipsToBounds(true);
}

// Links are found in the text as shown after emoticons are inserted, so their ranges fit the
// attributed text. When none are found, the text stays as set.
void ChatView::setMessageText(ImotiTextView& view, const std::string& text) {
    view.setImotiText(text);
    // Web addresses become links.
    std::vector<TextMarks::Mark> links;
    for (auto& link : LinkFinder::find(view.attributedText().text())) {
        ui::TextAttributes attributes;
        attributes.link = std::move(link.target);
        links.push_back({link.begin, link.end, std::move(attributes)});
    }
    if (!links.empty())
        view.setAttributedText(TextMarks::applied(view.attributedText(), links));
}

// A file shows as a bracketed label, chosen by whether the user sent it, followed by the file
// name. Every other type shows its content, or nothing.
std::string ChatView::bubbleText(const RP_ChatMessageItem_R& message, bool own) {
    if (message.chatType() != ChatMessageRules::typeFile)
        return message.chatContent().value_or("");
    const auto& file = message.chatContent_TypeFile();
    return "[" +
           localizedMessage(own ? "TEXTMESSAGELOGDETAILATTACHFILE" : "TEXTMESSAGELOGDETAILATTACHFILE2") +
           "] " + (file ? file->fileName().value_or("") : std::string());
}

// Sizes are whole points, with the width at most bubbleWidth and the height at most 9999. An empty
// text still counts one Helvetica 11 line of height.
ui::Size ChatView::bubbleTextSize(const std::string& text) {
    // The same view the bubbles use, so the height given and the bubble drawn agree.
    static const auto measure = [] {
        auto view = std::make_shared<ImotiTextView>(ui::Rect{0, 0, bubbleWidth, 600});
        styleMessageText(*view);
        return view;
    }();
    // The cache is shared by all cells and checked before any layout. On a miss, setMessageText on
    // the measuring view puts emoticons and links into the size.
    static MeasuredSizes measured;
    if (auto size = measured.find(text))
        return *size;
    setMessageText(*measure, text);
    ui::Size size{0, std::ceil(helvetica(11).lineHeight())};
    if (!measure->attributedText().empty()) {
        const auto laidOut = measure->layoutForWidth(bubbleWidth).size();
        size = {std::ceil(std::min(laidOut.width, bubbleWidth)),
                std::ceil(std::min(laidOut.height, measureLimit))};
    }
    measured.keep(text, size);
    return size;
}

double ChatView::noticeTextHeight(const std::string& text) {
    // The label's frame comes from the window's width at first use, but each call measures against
    // the width as it is now.
    static const auto measure = [] {
        auto label = std::make_shared<ImotiLabel>(ui::Rect{0, 0, windowWidth() - noticeInset, 600});
        label->setFont(helvetica(12));
        label->setLineBreakMode(ui::LineBreakMode::wordWrap);
        label->setNumberOfLines(0);
        return label;
    }();
    // Notices are not cached; each call lays the text out again.
    measure->setImotiText(text);
    return std::ceil(measure->sizeThatFits({windowWidth() - noticeInset, measureLimit}).height);
}

// A thumbnail, once made, is kept on the message's image and returned from then on. Null means
// there is no image content, or the text did not decode.
std::shared_ptr<const ui::Image> ChatView::thumbnailOf(const RP_ChatMessageItem_R& message) {
    const auto& image = message.chatContent_TypeImage();
    if (!image)
        return nullptr;
    if (image->thumbnailImage())
        return image->thumbnailImage();
    if (image->isMobile()) {
        // Within the newer room's decoding budget; text that does not decode leaves it unset.
        if (auto picture = ChatCellSupport::thumbnail(image.get()))
            image->setThumbnailImage(picture);
    } else {
        // When isMobile is false, the shared placeholder is redrawn square at placeholderSide.
        image->setThumbnailImage(
            AppFunc::redrawImage(ChatCellSupport::placeholder(), placeholderSide, placeholderSide));
    }
    return image->thumbnailImage();
}

// Pictures smaller than pictureSide both ways keep their size. Otherwise the longer side becomes
// pictureSide and the other keeps the ratio, so 400 by 200 shows as pictureSide by half of it,
// rounded.
ui::Size ChatView::shownPictureSize(const std::shared_ptr<const ui::Image>& picture) {
    if (!picture)
        return {0, 0};
    const auto size = picture->size();
    if (size.width < pictureSide && size.height < pictureSide)
        return size;
    if (size.width >= size.height)
        return {pictureSide, std::round(size.height * pictureSide / size.width)};
    return {std::round(size.width * pictureSide / size.height), pictureSide};
}

// Heights follow setData's placements. A notice band is its text plus 10, with 4 more to spare,
// and a date line is 21. A picture takes its height plus 10 when own, or plus 32 to clear the
// name. For text of height 14, an own row is 38; another's is 58, since it is never under 50 and
// leaves room for the 40-point profile picture. Failed rows add failedRoom.
double ChatView::heightForMessage(const RP_ChatMessageItem_R& message) {
    const auto type = message.chatType();
    if (type == ChatMessageRules::typeNotice)
        return noticeTextHeight(message.chatContent().value_or("")) + 14;
    // A type of -1 is drawn as a date line too.
    if (type == ChatMessageRules::typeDate || type == -1)
        return 21;
    const bool own = ChatMessageRules::isOwn(message, ChatMessageRules::currentUserId());
    double height = 0;
    if (type == ChatMessageRules::typeImage) {
        const double p = shownPictureSize(thumbnailOf(message)).height;
        height = own ? p + 10 : p + 32;
    } else {
        const double h = bubbleTextSize(bubbleText(message, own)).height;
        height = own ? h + 24 : std::max(h + 44, 50.0);
    }
    return message.isFailed() ? height + failedRoom : height;
}

void ChatView::build() {
    setBackgroundColor(ui::Color::clearColor());
    // add attaches cell layout params with the given side, size and margins, links them to the
    // view and adds the view as a subview.
    auto add = [this](const std::shared_ptr<ui::View>& view, bool bottom, bool right, double w, double h,
                      double top, double left, double rightMargin, double bottomMargin) {
        auto params = ControlHelper::addCellParams(*this, false, false, bottom, right, w, h, top, left,
                                                   rightMargin, bottomMargin);
        params->baseView = view;
        addSubview(view);
    };

    profileImageView = std::make_shared<ProfileImageView>();
    profileImageView->setContentMode(ui::ContentMode::aspectFit);
    profileImageView->setClipsToBounds(true);
    profileImageView->setUserInteractionEnabled(true);
    profileImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        alive_, [this](ui::GestureRecognizer&) { onMemberClick(); }));
    // The profile picture is 40 square, 5 points in from the top left; the name runs beside it
    // from left 57.
    add(profileImageView, false, false, 40, 40, 5, 5, 0, 0);

    userNameTextView = std::make_shared<ImotiLabel>();
    userNameTextView->setFont(ui::Font::named("Helvetica-Bold", 12));
    userNameTextView->setTextColor(ui::Color::blackColor());
    add(userNameTextView, false, false, 200, 15, 5, 57, 9, 0);

    thumbnailImageView = std::make_shared<ui::ImageView>();
    thumbnailImageView->setUserInteractionEnabled(true);
    add(thumbnailImageView, false, false, 0, 0, 25, 50, 0, 0);

    chatDateTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                       std::nullopt, 80, 10, 0, 0, 0, 0, 10);
    addSubview(chatDateTextView);
    unreadTextView = ControlHelper::createCellLabel(*this, false, false, false, false, false, navy(),
                                                    std::nullopt, 20, 10, 0, 0, 0, 0, 10);
    addSubview(unreadTextView);

    myChatBackView = std::make_shared<ui::ImageView>();
    // Own bubbles sit at the top right. Their text lies 7 points lower and 14 further in from the
    // right, matching the extra 21 in width and 14 in height that setData gives the bubble.
    myChatBackView->setImage(bubbleImage("textbox_yellow.png", 3, 27, 14, 3));
    add(myChatBackView, false, true, 0, 0, 5, 0, 10, 0);
    myChatTextView = std::make_shared<ImotiTextView>();
    styleMessageText(*myChatTextView);
    myChatTextView->setBackgroundColor(ui::Color::clearColor());
    add(myChatTextView, false, true, 0, 0, 12, 0, 24, 0);

    otherChatBackView = std::make_shared<ui::ImageView>();
    // Others' bubbles sit below the name at left 50, with the text 7 down and 14 in from the left,
    // the mirror of the own bubble.
    otherChatBackView->setImage(bubbleImage("textbox_white.png", 14, 27, 3, 3));
    add(otherChatBackView, false, false, 0, 0, 25, 50, 0, 0);
    otherChatTextView = std::make_shared<ImotiTextView>();
    styleMessageText(*otherChatTextView);
    otherChatTextView->setBackgroundColor(ui::Color::clearColor());
    add(otherChatTextView, false, false, 0, 0, 32, 64, 0, 0);

    dateLineTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 20, 0, 0, 0, 0, 12);
    dateLineTextView->setTextAlignment(ui::TextAlignment::center);
    addSubview(dateLineTextView);
    dateLeftView = std::make_shared<ui::View>();
    dateLeftView->setBackgroundColor(ui::Color::blackColor());
    // The date line's two rules are 1 point tall at top 10; setData gives them their widths.
    add(dateLeftView, false, false, 1, 1, 10, 0, 0, 0);
    dateRightView = std::make_shared<ui::View>();
    dateRightView->setBackgroundColor(ui::Color::blackColor());
    add(dateRightView, false, true, 1, 1, 10, 0, 0, 0);

    notiLineBackView = std::make_shared<ui::View>();
    // A translucent black band lies behind the notice text, which is inset 10 on both sides.
    notiLineBackView->setBackgroundColor(ui::Color::fromRGB255(0, 0, 0, 0.2));
    add(notiLineBackView, false, false, matchParentSize, 15, 2, 0, 0, 0);
    notiLineTextView = std::make_shared<ImotiLabel>();
    notiLineTextView->setFont(helvetica(12));
    notiLineTextView->setTextColor(ui::Color::blackColor());
    notiLineTextView->setNumberOfLines(0);
    add(notiLineTextView, false, false, matchParentSize, 15, 2, 10, 10, 0);

    buttonsLayout = std::make_shared<UIRelativeLayout>();
    buttonsLayout->setBackgroundColor(navy());
    // The cancel and retry buttons, 30 points each, sit in a 60 by 30 navy box at the bottom
    // right.
    add(buttonsLayout, true, true, 60, 30, 0, 0, 15, 0);
    cancelButton =
        ControlHelper::createButton(*buttonsLayout, false, false, false, false, false, std::nullopt,
                                    std::nullopt, AppFunc::loadBundleImage("navigation_clear.png"), nullptr,
                                    nullptr, nullptr, 30, 30, 0, 0, 0, 0, 14, std::nullopt);
    buttonsLayout->addSubview(cancelButton);
    retryButton =
        ControlHelper::createButton(*buttonsLayout, false, false, false, false, false, std::nullopt,
                                    std::nullopt, AppFunc::loadBundleImage("navigation_fowarding.png"),
                                    nullptr, nullptr, nullptr, 30, 30, 0, 30, 0, 0, 14, std::nullopt);
    buttonsLayout->addSubview(retryButton);
    // Each button hands this row's message to the parent controller.
    cancelButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onCancel(); }, ui::ControlEvent::touchUpInside);
    retryButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onRetry(); }, ui::ControlEvent::touchUpInside);
}

// Pins a view to the left or right edge, drops the opposite rule, and sets its margins; the size
// is optional. A view with no params in this cell is left alone.
void ChatView::place(const std::shared_ptr<ui::View>& view, bool right, double top, double left,
                     double rightMargin, std::optional<ui::Size> size) {
    auto params = findLayoutParams(this, view.get());
    if (!params)
        return;
    if (right) {
        params->addRule(alignParentRight);
        params->removeRule(alignParentLeft);
    } else {
        params->addRule(alignParentLeft);
        params->removeRule(alignParentRight);
    }
    params->topMargin = top;
    params->leftMargin = left;
    params->rightMargin = rightMargin;
    if (size) {
        params->width = size->width;
        params->height = size->height;
    }
}

// Without a data manager or a chatter id, the picture is set to nothing.
void ChatView::showSender(const RP_ChatMessageItem_R& message) {
    auto app = AppDelegate::shared();
    std::optional<std::string> picture;
    if (app && app->dataManager && message.chatterId())
        picture = app->dataManager->userPicture(*message.chatterId());
    profileImageView->setPic(picture);
    profileImageView->setHidden(false);
    userNameTextView->setImotiText(message.chatterInfo().value_or(""));
    userNameTextView->setHidden(false);
}

void ChatView::setData(const std::shared_ptr<RP_ChatMessageItem_R>& message) {
    __data = message;
    // Every subview but the buttons' box is hidden first, so a reused cell shows nothing of its
    // last message. A null message leaves it that way.
    for (const auto& view : views)
        if (view != buttonsLayout)
            view->setHidden(true);
    if (!message)
        return;
    const auto type = message->chatType();
    const double width = windowWidth();

    if (type == ChatMessageRules::typeNotice) {
        notiLineBackView->setHidden(false);
        notiLineTextView->setHidden(false);
        buttonsLayout->setHidden(true);
        notiLineTextView->setImotiText(message->chatContent().value_or(""));
        const double h = noticeTextHeight(message->chatContent().value_or(""));
        findLayoutParams(this, notiLineBackView.get())->height = h + 10;
        findLayoutParams(this, notiLineTextView.get())->height = h + 10;
        layoutRelativeChildren();
        return;
    }
    if (type == ChatMessageRules::typeDate || type == -1) {
        dateLineTextView->setHidden(false);
        dateLeftView->setHidden(false);
        dateRightView->setHidden(false);
        buttonsLayout->setHidden(true);
        dateLineTextView->setText(message->chatContent().value_or(""));
        // The rules take equal shares of what the window leaves beside the text plus 10. With a
        // 320-point window and an 80-wide text, each is 115, and never below zero.
        const double w = CommonFunc::getSize(message->chatContent().value_or(""), helvetica(12)).width;
        const double rule = std::max(0.0, (width - (w + 10)) * 0.5);
        findLayoutParams(this, dateLeftView.get())->width = rule;
        findLayoutParams(this, dateRightView.get())->width = rule;
        layoutRelativeChildren();
        return;
    }

    // The time and unread count sit 17 points above the row's bottom, and the unread count goes 5
    // points beyond the time.
    const double H = frame().size.height;
    const bool own = ChatMessageRules::isOwn(*message, ChatMessageRules::currentUserId());
    chatDateTextView->setHidden(false);
    chatDateTextView->setText(AppFunc::serverTimeText(message->chatTime()));
    chatDateTextView->sizeToFit();
    const double dateWidth = chatDateTextView->frame().size.width;
    // Counts below 1 hide the unread label.
    const bool showUnread = message->unreadCount() >= 1;
    unreadTextView->setHidden(!showUnread);
    unreadTextView->setText(showUnread ? std::to_string(message->unreadCount()) : std::string());
    unreadTextView->sizeToFit();
    const ui::Size dateSize = chatDateTextView->frame().size;
    const ui::Size unreadSize = unreadTextView->frame().size;

    if (type == ChatMessageRules::typeImage) {
        auto picture = thumbnailOf(*message);
        const auto shown = shownPictureSize(picture);
        thumbnailImageView->setImage(picture ? std::const_pointer_cast<ui::Image>(picture) : nullptr);
        thumbnailImageView->setHidden(false);
        const double t = shown.width;
        if (!own) {
            // Others' pictures sit at left 55 below the name, and the time starts 7 points past
            // the picture's right edge.
            place(thumbnailImageView, false, 25, 55, 0, shown);
            showSender(*message);
            place(chatDateTextView, false, H - 17, t + 62, 0, dateSize);
            place(unreadTextView, false, H - 17, t + dateWidth + 67, 0, unreadSize);
        } else {
            // Own pictures sit 15 points from the right edge, and the time ends 10 points short of
            // the picture's left edge.
            place(thumbnailImageView, true, 5, 0, 15, shown);
            place(chatDateTextView, true, H - 17, 0, t + 25, dateSize);
            place(unreadTextView, true, H - 17, 0, t + dateWidth + 30, unreadSize);
        }
    } else {
        const std::string text = bubbleText(*message, own);
        auto& textView = own ? myChatTextView : otherChatTextView;
        auto& back = own ? myChatBackView : otherChatBackView;
        auto& shown = own ? myShownText_ : otherShownText_;
        // The text and its links are set again only when the text changed or the view is empty, so
        // reloads of an unchanged row skip link finding. Each side keeps its own last text.
        if (shown != text || textView->attributedText().empty()) {
            setMessageText(*textView, text);
            shown = text;
        }
        textView->setHidden(false);
        back->setHidden(false);
        const auto size = bubbleTextSize(text);
        const double w = size.width;
        auto backParams = findLayoutParams(this, back.get());
        // The bubble wraps the text with 21 extra points across and 14 down.
        backParams->width = w + 21;
        backParams->height = size.height + 14;
        auto textParams = findLayoutParams(this, textView.get());
        textParams->width = w;
        textParams->height = size.height;
        if (!own) {
            showSender(*message);
            // The bubble spans from 50 to w plus 71, so the time starts 7 points after it.
            place(chatDateTextView, false, H - 17, w + 78, 0, dateSize);
            place(unreadTextView, false, H - 17, w + dateWidth + 83, 0, unreadSize);
        } else {
            // The own bubble ends w plus 31 from the right edge, so the time's margin of w plus 40
            // leaves 9 between them.
            place(chatDateTextView, true, H - 17, 0, w + 40, dateSize);
            place(unreadTextView, true, H - 17, 0, w + dateWidth + 45, unreadSize);
        }
    }
    // Cancel and retry show only for failed messages.
    buttonsLayout->setHidden(!message->isFailed());
    layoutRelativeChildren();
}

void ChatView::onMemberClick() {
    if (auto parent = parentVC.lock())
        parent->showChatterProfile(__data);
}

void ChatView::onThumbnailClick() {
    auto parent = parentVC.lock();
    // Only image messages whose picture is marked isMobile open the album.
    if (parent && __data && __data->chatType() == ChatMessageRules::typeImage &&
        __data->chatContent_TypeImage() && __data->chatContent_TypeImage()->isMobile())
        parent->openAlbum(__data);
}

void ChatView::onCancel() {
    // Nothing happens once the parent controller is gone.
    if (auto parent = parentVC.lock())
        parent->cancelFailedChat(__data);
}

void ChatView::onRetry() {
    if (auto parent = parentVC.lock())
        parent->retryFailedChat(__data);
}
