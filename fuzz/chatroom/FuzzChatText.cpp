// Another member's message as arbitrary bytes: emoticon conversion in both views, link marking, and
// the rows of both rooms and the list's preview laid out. Each view must give back the text it was
// given, the links must be those the expression the row once used finds, and marking must leave the
// text as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "chatlist/ChatlistItemCell.h"
#include "chatroom/ChatCellSupport.h"
#include "chatroom/ChatMessageCell.h"
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/TextMarks.h"
#include "chatroom/older/ChatView.h"
#include "chatroom/older/LinkFinder.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/render/Image.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

// The text a view shows, each picture written back as its token.
template <class Attachment>
std::string tokens(const ui::AttributedString& shown) {
    std::string out;
    const std::string& bytes = shown.text();
    std::size_t byte = 0;
    shown.enumerateAttributes({0, shown.length()}, [&](const ui::TextAttributes& a, ui::TextRange r, bool&) {
        // The run's range is in UTF-16 units, so its byte length is converted from the current
        // byte offset; byte advances by the same amount so the next substr stays aligned with the
        // next run.
        const std::size_t length = ui::utf8OffsetFromUtf16(std::string_view(bytes).substr(byte), r.length);
        if (auto picture = std::dynamic_pointer_cast<Attachment>(a.attachment)) {
            // Each UTF-16 unit of an attachment run is written as the token between slashes, so a
            // picture taking one unit comes back as exactly one token, as the view's own text form
            // writes it.
            for (std::size_t k = 0; k < r.length; ++k)
                out += "/" + picture->token.value_or("") + "/";
        } else {
            out += bytes.substr(byte, length);
        }
        byte += length;
    });
    return out;
}

// The older row's expression, for texts short enough for its recursion.
std::vector<LinkFinder::Link> expressionLinks(const std::string& text) {
    static const std::regex url(R"((https?://|www\.)[^\s<>"]+)", std::regex::icase);
    std::vector<LinkFinder::Link> links;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), url); it != std::sregex_iterator(); ++it) {
        std::string target = it->str();
        if (target.rfind("www.", 0) == 0 || target.rfind("WWW.", 0) == 0)
            target = "http://" + target;
        // The iterator walks chars, so position and length are byte offsets, the same units the
        // link finder's begin and end are compared in.
        const auto begin = static_cast<std::size_t>(it->position());
        links.push_back({begin, begin + static_cast<std::size_t>(it->length()), target});
    }
    return links;
}

// Aborting makes the fuzzer save the current input as a crash.
void check(bool condition) {
    if (!condition)
        std::abort();
}

// Built once in LLVMFuzzerInitialize and never deleted, so every input shares its delegate and the
// login set up there.
uitest::AppFixture* stage = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The bundle and the image loader both read the source tree's resources folder, so fonts and
    // pictures resolve without an installed bundle.
    const std::filesystem::path resources = std::filesystem::path(KAVRO_SOURCE_DIR) / "resources";
    ui::Bundle::main().setBundlePath(resources);
    ui::Image::setBundleRoot(resources);
    // Discards log output so the run stays quiet.
    ui::Log::setSink([](const std::string&) {});
    stage = new uitest::AppFixture();  // for the whole run
    stage->delegate->loginManager = std::make_shared<LoginManager>();
    auto login = std::make_shared<RP_Login_R>();
    login->setUserId(std::string("jiwoo.han"));
    // The same user id appears in the pick below, so one bit of the first byte decides whether a
    // message is the logged-in user's or another member's.
    stage->delegate->loginManager->setLoginData(login);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without at least one byte there is no pick byte.
    if (size == 0)
        return 0;
    // The first byte picks the message's kind and sender; the rest is its text.
    const std::uint8_t pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The views are expected to give back the valid UTF-8 form of the text, so every round-trip
    // check compares against this, not against the raw bytes.
    const std::string valid = ui::validUtf8(text);

    ImotiTextView view;
    view.imotiFont = ui::Font::named("Helvetica", 11);
    view.setImotiText(text);
    check(view.imotiText() == valid);
    check(tokens<ImotiTextView::ImotiAttachment>(view.attributedText()) == valid);
    ImotiLabel label;
    label.setFont(ui::Font::named("Helvetica", 15));
    label.setImotiText(text);
    // The label's attributed text must exist before its tokens can be compared.
    check(label.attributedText() && tokens<ImotiLabel::ImotiAttachment>(*label.attributedText()) == valid);

    const auto links = LinkFinder::find(valid);
    // Longer texts are left out because std::regex matching may recurse deeply and exhaust the
    // stack on long inputs.
    if (valid.size() <= 512)
        check(links == expressionLinks(valid));
    std::vector<TextMarks::Mark> marks;
    for (const auto& link : links) {
        ui::TextAttributes attributes;
        attributes.link = link.target;
        marks.push_back({link.begin, link.end, attributes});
    }
    // Applying no marks must give back the view's attributed text unchanged.
    const auto marked = TextMarks::applied(view.attributedText(), {});
    check(marked == view.attributedText());
    const auto linked = TextMarks::applied(ui::AttributedString(valid), marks);
    // Marking the links' byte ranges must not alter the text, and the length stays in UTF-16
    // units.
    check(linked.text() == valid && linked.length() == ui::utf16Length(valid));

    // Indexed by the low three bits of the pick byte, so all eight values map to a chat type, some
    // of them the same.
    static constexpr std::int32_t types[] = {1, 2, 3, 4, 6, 1, 1, 9};
    auto message = std::make_shared<RP_ChatMessageItem_R>();
    message->setRoomId(std::string("R1"));
    message->setChatSequence(1);
    message->setChatterId(std::string(pick & 0x08 ? "jiwoo.han" : "minsu.kim"));
    // The first 64 bytes of the raw text, which may end inside a UTF-8 sequence.
    message->setChatterInfo(text.substr(0, 64));
    message->setChatTime(std::string("2026-11-02 09:30:00"));
    message->setChatType(types[pick & 0x07]);
    message->setChatContent(text);
    message->setIsFailed((pick & 0x10) != 0);

    auto row = std::make_shared<ChatView>(ui::TableViewCellStyle::defaultStyle, "chatView");
    // The older row's height is computed from the message alone, before layout, and must not be
    // negative.
    const double height = ChatView::heightForMessage(*message);
    check(height >= 0);
    row->setFrame({0, 0, 390, height});
    row->setData(message);
    row->layoutIfNeeded();

    auto cell = std::make_shared<ChatMessageCell>();
    cell->setFrame({0, 0, 390, ChatMessageCell::heightFor(*message, 390)});
    cell->data = message;
    cell->isSearch = (pick & 0x20) != 0;
    // The low three bits also give a keyword of 0 to 7 raw bytes taken from the start of the text.
    cell->keyword = text.substr(0, pick & 0x07);
    cell->configureCell();
    cell->layoutIfNeeded();

    // The list preview gets the same raw text as its last message in a fixed 72-point row; like
    // the two rows above, it only has to lay out without a crash or sanitizer report.
    auto room = std::make_shared<RP_ChatRoomListItem_R>();
    room->setRoomName(std::string("R1"));
    room->setLastChatContent(text);
    auto preview = std::make_shared<ChatlistItemCell>();
    preview->setFrame({0, 0, 390, 72});
    preview->data = room;
    preview->configureCell();
    preview->layoutIfNeeded();
    return 0;
}
