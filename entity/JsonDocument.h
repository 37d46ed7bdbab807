#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/parse_options.hpp>

#include "entity/JsonValue.h"

// Reading a received JSON text: the one place that parses one, so that every reader gets the same
// rules (the whole body is one value, nesting is bounded, numbers read exactly as written).
namespace entity::jsondoc {

// The value of a JSON text and the arena that holds it; the arena is released with the document.
class Document {
  public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The parsed value, nullptr when the text was not JSON. Valid as long as the document.
    const JsonValue* value() const { return value_ ? &*value_ : nullptr; }

  private:
    friend bool parse(std::string_view text, size_t maxDepth, Document& document);

    // A floating number read exactly from its text (the parser's own reading may be off in the last digit):
    // parts holds the text's earlier parts and is cleared, last is its last part, parsed the parser's value
    // (kept when the text is out of range).
    double exactDouble(double parsed, std::string& parts, std::string_view last);
    struct Arena;
    std::unique_ptr<Arena> arena_;
    std::optional<JsonValue> value_;
};

// The parser's options for a received text: nesting at most maxDepth deep, nothing beyond JSON.
boost::json::parse_options parseOptions(size_t maxDepth);

// Parses text into document. True when the whole text (white space aside) is one JSON value nested at
// most maxDepth deep: bytes after it, a NUL among them, make it not JSON.
bool parse(std::string_view text, size_t maxDepth, Document& document);

// A floating number read exactly from its text (the parser's own reading may be off in the last digit):
// parts holds the text's earlier parts and is cleared, last is its last part, parsed the parser's value
// (kept when the text is out of range).
double exactDouble(double parsed, std::string& parts, std::string_view last);

}  // namespace entity::jsondoc
