#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/TextIndex.h"
#include "platform/render/TextStyle.h"

namespace ui {

// A UTF-8 text with runs of attributes. Positions and ranges count UTF-16 units; ranges reaching
// past the end are cut at the end.
class AttributedString {
  public:
    AttributedString() = default;
    explicit AttributedString(std::string_view text, const TextAttributes& attributes = {});
    // One U+FFFC character carrying the attachment.
    static AttributedString withAttachment(std::shared_ptr<TextAttachment> attachment,
                                           const TextAttributes& attributes = {});

    const std::string& text() const { return text_; }
    std::size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }

    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes = {});
    // Replaces all attributes in the range.
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Sets the attributes that `attributes` holds, keeping the others.
    void addAttributes(TextRange range, const TextAttributes& attributes);

    // The attributes at a position (the last run for the end position), and the run's range.
    const TextAttributes& attributesAt(std::size_t index, TextRange* effectiveRange = nullptr) const;
    // Calls back once per run overlapping the range, with the run cut to the range.
    void enumerateAttributes(
        TextRange range, const std::function<void(const TextAttributes&, TextRange, bool& stop)>& body) const;
    AttributedString substring(TextRange range) const;

    std::size_t byteOffset(std::size_t index) const { return utf8OffsetFromUtf16(text_, index); }
    std::size_t indexOfByte(std::size_t byteOffset) const { return utf16OffsetFromUtf8(text_, byteOffset); }

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

  private:
    struct Run {
        std::size_t start;  // UTF-16 position
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    TextRange clamp(TextRange range) const;
    // Makes a run start at the position; returns its index.
    std::size_t splitAt(std::size_t position);
    void coalesce();
    std::size_t runEnd(std::size_t i) const { return i + 1 < runs_.size() ? runs_[i + 1].start : length_; }
    template <class Edit>
    void editRange(TextRange range, Edit edit);

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;  // sorted by start, covering the whole text; empty for the empty text
};

}  // namespace ui
