#include "entity/JsonDocument.h"

#include <charconv>
#include <string>

#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>

namespace entity::jsondoc {

struct Document::Arena {
    boost::json::monotonic_resource resource;
};

Document::Document() : arena_(std::make_unique<Arena>()) {}

Document::~Document() {
    // The value lives in the arena: release it before the arena goes.
    value_.reset();
}

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds the value tree as boost::json::parser does, except that a floating number is read from its
// text with the exact conversion (the parser's own may be off in the last digit).
struct Builder {
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    explicit Builder(boost::json::storage_ptr storage) : stack(boost::json::storage_ptr()) {
        stack.reset(std::move(storage));
    }

    boost::json::value_stack stack;
    std::string number;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t n, error_code&) {
        stack.push_object(n);
        return true;
    }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t n, error_code&) {
        stack.push_array(n);
        return true;
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        stack.push_chars(s);
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        stack.push_key(s);
        return true;
    }
    bool on_string_part(string_view s, std::size_t, error_code&) {
        stack.push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        stack.push_string(s);
        return true;
    }
    bool on_number_part(string_view s, error_code&) {
        number.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, string_view, error_code&) {
        number.clear();
        stack.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        number.clear();
        stack.push_uint64(u);
        return true;
    }
    bool on_double(double d, string_view s, error_code&) {
        stack.push_double(exactDouble(d, number, {s.data(), s.size()}));
        return true;
    }
    bool on_bool(bool b, error_code&) {
        stack.push_bool(b);
        return true;
    }
    bool on_null(error_code&) {
        stack.push_null();
        return true;
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

}  // namespace

double exactDouble(double parsed, std::string& parts, std::string_view last) {
    const char* begin = last.data();
    const char* end = begin + last.size();
    if (!parts.empty()) {
        parts.append(last);
        begin = parts.data();
        end = begin + parts.size();
    }
    double exact = parsed;
    auto result = std::from_chars(begin, end, exact);
    // Out of range keeps what the parser made of it (infinity is not a JSON value, so the parser's).
    if (result.ec != std::errc() || result.ptr != end) {
        exact = parsed;
    }
    parts.clear();
    return exact;
}

boost::json::parse_options parseOptions(size_t maxDepth) {
    boost::json::parse_options options;
    options.max_depth = maxDepth;
    return options;
}

bool parse(std::string_view text, size_t maxDepth, Document& document) {
    document.value_.reset();
    boost::json::storage_ptr storage(&document.arena_->resource);
    boost::json::basic_parser<Builder> parser(parseOptions(maxDepth), storage);
    error_code ec;
    // write() with no more to come: the value must end the text (white space aside).
    size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec || used != text.size() || !parser.done()) {
        return false;
    }
    document.value_.emplace(parser.handler().stack.release());
    return true;
}

}  // namespace entity::jsondoc
