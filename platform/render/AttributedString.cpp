/*
 * Stores the text as UTF-8 together with a sorted list of attribute runs whose starts are UTF-16
 * positions; each run lasts until the next start or until the end of the text. Appending adds a
 * run only when the attributes change. A range edit first splits runs at the range's edges, then
 * changes the runs inside it, then coalesces to drop empty or repeated runs. Lookups find the run
 * holding a position by a binary search on run starts.
 */
#include "platform/render/AttributedString.h"

#include <algorithm>

namespace ui {

// Only the attributes that are set in o replace the current ones; unset ones leave the current
// value.
void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) {
        font = o.font;
    }
    if (o.foregroundColor) {
        foregroundColor = o.foregroundColor;
    }
    if (o.backgroundColor) {
        backgroundColor = o.backgroundColor;
    }
    if (o.underlineStyle) {
        underlineStyle = o.underlineStyle;
    }
    if (o.link) {
        link = o.link;
    }
    if (o.attachment) {
        attachment = o.attachment;
    }
    if (o.paragraphStyle) {
        paragraphStyle = o.paragraphStyle;
    }
}

AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes) {
    append(text, attributes);
}

AttributedString AttributedString::withAttachment(std::shared_ptr<TextAttachment> attachment,
                                                  const TextAttributes& attributes) {
    TextAttributes a = attributes;
    a.attachment = std::move(attachment);
    // The literal is the single U+FFFC character the header names, one UTF-16 unit long.
    return AttributedString("\xEF\xBF\xBC", a);
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    // Text goes through validUtf8 first; an empty result adds nothing, so no zero-length run
    // appears and empty text keeps runs_ empty.
    std::string valid = validUtf8(text);
    if (valid.empty()) {
        return;
    }
    // Runs are kept coalesced, so only the seam can join: appending piece by piece stays linear.
    if (runs_.empty() || !(runs_.back().attributes == attributes)) {
        runs_.push_back({length_, attributes});
    }
    text_ += valid;
    length_ += utf16Length(valid);
}

void AttributedString::append(const AttributedString& other) {
    for (const Run& r : other.runs_) {
        // Only other's first run can match this string's tail; the later runs of other already
        // differ from their neighbours, so they are copied shifted by length_.
        if (r.start == 0 && !runs_.empty() && runs_.back().attributes == r.attributes) {
            continue;
        }
        runs_.push_back({length_ + r.start, r.attributes});
    }
    text_ += other.text_;
    length_ += other.length_;
}

TextRange AttributedString::clamp(TextRange range) const {
    std::size_t start = std::min(range.location, length_);
    // Comparing against length_ - start avoids overflowing start + length when the length is huge:
    // with length_ 10, {8, 5} becomes {8, 2} and {3, SIZE_MAX} becomes {3, 7}.
    std::size_t end = range.length > length_ - start ? length_ : start + range.length;
    return {start, end - start};
}

std::size_t AttributedString::splitAt(std::size_t position) {
    // upper_bound finds the first run starting after position; the run before it holds position.
    // With runs at 0 and 5, splitAt(3) inserts a run at 3 that copies run 0's attributes and
    // returns 1. runs_ must be non-empty, and the first run starts at 0, so i never goes below
    // zero.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), position,
                               [](std::size_t p, const Run& r) { return p < r.start; });
    std::size_t i = static_cast<std::size_t>(it - runs_.begin()) - 1;
    if (runs_[i].start == position) {
        return i;
    }
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, Run{position, runs_[i].attributes});
    return i + 1;
}

void AttributedString::coalesce() {
    std::vector<Run> out;
    for (Run& r : runs_) {
        // A run starting at or past the end covers nothing; two runs with the same start keep the
        // later one; equal neighbouring attributes merge into the earlier run.
        if (r.start >= length_) {
            continue;
        }
        if (!out.empty() && out.back().start == r.start) {
            out.back() = std::move(r);
        } else if (!out.empty() && out.back().attributes == r.attributes) {
            continue;
        } else {
            out.push_back(std::move(r));
        }
    }
    runs_ = std::move(out);
}

template <class Edit>
void AttributedString::editRange(TextRange range, Edit edit) {
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    std::size_t first = splitAt(range.location);
    // No split is made at the very end, as it would add a run starting at length_.
    if (range.end() < length_) {
        splitAt(range.end());
    }
    // The second split makes range.end() a run start (or the end of the text), so this loop
    // touches exactly the runs inside the range.
    for (std::size_t i = first; i < runs_.size() && runs_[i].start < range.end(); ++i) {
        edit(runs_[i].attributes);
    }
    coalesce();
}

void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
    editRange(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(TextRange range, const TextAttributes& attributes) {
    editRange(range, [&](TextAttributes& a) { a.merge(attributes); });
}

const TextAttributes& AttributedString::attributesAt(std::size_t index, TextRange* effectiveRange) const {
    static const TextAttributes none;
    if (runs_.empty()) {
        if (effectiveRange) {
            *effectiveRange = {0, 0};
        }
        return none;
    }
    // A position at or past the end is moved to the last unit, so it reports the last run; this
    // relies on length_ being non-zero whenever runs_ is non-empty.
    index = std::min(index, length_ - 1);
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](std::size_t p, const Run& r) { return p < r.start; });
    std::size_t i = static_cast<std::size_t>(it - runs_.begin()) - 1;
    if (effectiveRange) {
        *effectiveRange = {runs_[i].start, runEnd(i) - runs_[i].start};
    }
    return runs_[i].attributes;
}

void AttributedString::enumerateAttributes(
    TextRange range, const std::function<void(const TextAttributes&, TextRange, bool& stop)>& body) const {
    range = clamp(range);
    bool stop = false;
    for (std::size_t i = 0; i < runs_.size() && !stop; ++i) {
        std::size_t start = std::max(runs_[i].start, range.location);
        std::size_t end = std::min(runEnd(i), range.end());
        if (start < end) {
            body(runs_[i].attributes, {start, end - start}, stop);
        }
    }
}

AttributedString AttributedString::substring(TextRange range) const {
    range = clamp(range);
    AttributedString out;
    std::size_t b0 = byteOffset(range.location);
    std::size_t b1 = byteOffset(range.end());
    enumerateAttributes(range, [&](const TextAttributes& a, TextRange r, bool&) {
        // Run starts are shifted to count from the substring's start, so the first becomes 0.
        out.runs_.push_back({r.location - range.location, a});
    });
    // The UTF-16 range is turned into byte offsets to cut the text, and the length is counted
    // again from the cut bytes.
    out.text_ = text_.substr(b0, b1 - b0);
    out.length_ = utf16Length(out.text_);
    out.coalesce();
    return out;
}

}  // namespace ui
