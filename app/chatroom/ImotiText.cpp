/*
 * Converts chat text holding emoticon tokens into attributed text, and remembers the results.
 * convert scans the characters, pairs up slashes and asks the caller's lookup and attachment
 * functions about each name. converted puts a process-wide least-recently-used memo in front of
 * it, keyed on the caller's kind, the bundle root and the text, so only a miss pays for the scan.
 * scaledToFont sizes a picture to a font for use inside lookups.
 */
#include "chatroom/ImotiText.h"

#include <list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/render/Image.h"

namespace {

// Converted texts by what they depend on, the least recently used dropped first; bounded by
// count and by an estimate of their bytes.
class ImotiTextMemo {
  public:
    static ImotiTextMemo& shared() {
        static ImotiTextMemo memo;
        return memo;
    }

    const ui::AttributedString* find(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        // Moving the hit to the front keeps the list in recency order. splice moves the node
        // without copying it, so the index's iterator and its key view stay valid. The returned
        // pointer lasts only until the next keep may drop the entry.
        order_.splice(order_.begin(), order_, found->second);
        return &found->second->value;
    }

    void keep(std::string key, ui::AttributedString value) {
        std::size_t runs = 0;
        value.enumerateAttributes({0, value.length()},
                                  [&](const ui::TextAttributes&, ui::TextRange, bool&) { ++runs; });
        // A rough size: key and text bytes plus one attribute block per run. Anything over a
        // quarter of the limit (8 MiB) is not kept, so one huge text cannot empty the memo. A key
        // already present is left as it is.
        const std::size_t bytes = key.size() + value.text().size() + runs * sizeof(ui::TextAttributes);
        if (bytes > maxBytes / 4 || index_.contains(key))
            return;
        order_.push_front({std::move(key), std::move(value), bytes});
        // The index is keyed on a view into the node's own string, which stays put until that node
        // is erased.
        index_.emplace(order_.front().key, order_.begin());
        bytes_ += bytes;
        while (order_.size() > maxEntries || bytes_ > maxBytes) {
            bytes_ -= order_.back().bytes;
            // Erased from the index before the node goes, while its key view still points to live
            // storage.
            index_.erase(order_.back().key);
            order_.pop_back();
        }
    }

  private:
    static constexpr std::size_t maxEntries = 512;
    // Room for a few of the longest messages the server takes (128 KB of tokens, a run each).
    static constexpr std::size_t maxBytes = 32u << 20;

    struct Entry {
        std::string key;
        ui::AttributedString value;
        std::size_t bytes;
    };
    std::list<Entry> order_;  // most recent first; the index's keys point into it
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace

ui::AttributedString ImotiText::convert(const std::string& text, const Lookup& lookup,
                                        const MakeAttachment& attachment, const ui::TextAttributes& plain) {
    ui::AttributedString result;
    // Without any slash there can be no token, so the text is appended whole, skipping the UTF-8
    // pass.
    if (text.find('/') == std::string::npos) {
        result.append(text, plain);
        return result;
    }
    // One pass for the characters, then one over the slashes among them.
    const std::string valid = ui::validUtf8(text);
    std::vector<std::size_t> starts{0};  // byte offset of each character, and the end
    std::vector<std::size_t> slashes;
    for (const auto& character : ui::Text::graphemes(valid)) {
        if (character == "/")
            slashes.push_back(starts.size() - 1);
        starts.push_back(starts.back() + character.size());
    }
    const std::size_t count = starts.size() - 1;
    auto bytes = [&](std::size_t from, std::size_t to) {
        return std::string_view(valid).substr(starts[from], starts[to] - starts[from]);
    };
    std::unordered_map<std::string, std::shared_ptr<ui::Image>> pictures;
    // A failed lookup is cached as null too, so a missing name is not asked for again however
    // often it appears.
    auto picture = [&](const std::string& name) {
        auto [entry, added] = pictures.try_emplace(name);
        if (added)
            entry->second = lookup(name);
        return entry->second;
    };

    std::size_t t = 0;
    std::size_t next = 0;  // the first slash at or after t
    while (true) {
        while (next < slashes.size() && slashes[next] < t)
            ++next;
        // Fewer than two slashes left from t means no more tokens; the rest is appended after the
        // loop.
        if (next + 1 >= slashes.size())
            break;
        const std::size_t open = slashes[next];
        const std::size_t close = slashes[next + 1];
        if (open > t)
            result.append(bytes(t, open), plain);
        const std::string name(bytes(open + 1, close));
        if (auto image = picture(name)) {
            result.append(attachment(name, image));
            // For "a/smile/b" the slashes sit at characters 1 and 7. "a" goes in, then the
            // picture, and t = 8 leaves "b" for the tail.
            t = close + 1;
        } else {
            result.append("/" + name, plain);
            // Kept as text, the closing slash becomes the next opening one. In "/x/smile/" with no
            // picture for x, "/x" is appended and t stops on the second slash. The next round then
            // reads "smile" between that slash and the third.
            t = close;
        }
    }
    if (count > t)
        result.append(bytes(t, count), plain);
    return result;
}

ui::AttributedString ImotiText::converted(const std::string& kind, const std::string& text,
                                          const Lookup& lookup, const MakeAttachment& attachment,
                                          const ui::TextAttributes& plain) {
    // The pictures come from the bundle, which tests change.
    std::string key = kind + '\n' + ui::Image::bundleRoot().string() + '\n' + text;
    auto& memo = ImotiTextMemo::shared();
    if (const auto* known = memo.find(key))
        return *known;
    ui::AttributedString result = convert(text, lookup, attachment, plain);
    memo.keep(std::move(key), result);
    return result;
}

std::shared_ptr<ui::Image> ImotiText::scaledToFont(const std::shared_ptr<ui::Image>& image,
                                                   const ui::Font& font) {
    // A null picture, or a zero or negative size, comes back unchanged, which also keeps the
    // division below off zero.
    if (!image || font.pointSize() <= 0 || image->size().height <= 0)
        return image;
    // A picture 48 high against a 16-point font gets scale 3.
    return image->withScale(image->size().height / font.pointSize());
}
