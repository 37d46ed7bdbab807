#include "entity/ModelReader.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>

#include "entity/CommonAPIModel.h"
#include "entity/JsonDocument.h"
#include "entity/Model.h"
#include "entity/ReadingPlan.h"

namespace entity {

namespace {

using boost::json::error_code;
using JsonText = boost::json::string_view;

std::string_view view(JsonText text) {
    return {text.data(), text.size()};
}

// What is being read: the object of a model, or a list of models in a field of the model below it.
struct Frame {
    Model* model = nullptr;               // the model read, or the owner of the list
    const ReadingPlan* plan = nullptr;    // the model's plan, or the elements' plan
    const ReadingRow* listRow = nullptr;  // a list: the owner's row
    int row = -1;                         // a model: the first row under the pending key, -1 for none
    uint64_t seen = 0;                    // a model: the rows whose key came
    size_t keys = 0;                      // a model: the keys that came
    // A list: the rows of the keys of its elements, in the order they came. Elements of one list
    // mostly hold their keys in one order, so the row of the n-th key is looked for there first.
    std::vector<int> order;
    // Failures not superseded by a later member under the same key: the row (-1 for a rule after
    // reading or a list element) and the reason.
    std::vector<std::pair<int, std::string>> failures;

    bool isList() const { return listRow != nullptr; }

    static Frame of(Model* model, const ReadingPlan* plan, const ReadingRow* listRow = nullptr) {
        Frame frame;
        frame.model = model;
        frame.plan = plan;
        frame.listRow = listRow;
        return frame;
    }
};

class Handler {
  public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    explicit Handler(Model& root) : root_(root), capture_(boost::json::storage_ptr()) { frames_.reserve(8); }

    // The top level was a text, number or null: not a message.
    bool scalarAtTop() const { return scalarAtTop_; }
    const std::optional<std::string>& failure() const { return failure_; }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code&) {
        if (entered()) {
            return true;
        }
        if (frames_.empty()) {
            frames_.push_back(Frame::of(&root_, &root_.readingPlan()));
            return true;
        }
        Frame& top = frames_.back();
        if (top.isList()) {
            if (!top.failures.empty()) {
                skip_ = 1;
            } else if (!top.plan->direct()) {
                startCapture();
            } else {
                try {
                    ModelBudget::take(1);
                    Model* element = top.listRow->append(*top.model);
                    frames_.push_back(Frame::of(element, top.plan));
                } catch (const ConversionFailure& e) {
                    top.failures.emplace_back(-1, e.what());
                    skip_ = 1;
                }
            }
            return true;
        }
        if (top.row < 0) {
            skip_ = 1;
            return true;
        }
        const ReadingRow& row = top.plan->rows()[static_cast<size_t>(top.row)];
        if (row.kind != ReadingRow::Kind::Model || top.plan->next(top.row) >= 0 ||
            !row.nestedPlan().direct()) {
            startCapture();
            return true;
        }
        arrived(top, top.row);
        try {
            ModelBudget::take(1);
            Model* nested = row.begin(*top.model);
            frames_.push_back(Frame::of(nested, &row.nestedPlan()));
        } catch (const ConversionFailure& e) {
            top.failures.emplace_back(top.row, e.what());
            skip_ = 1;
        }
        return true;
    }

    bool on_object_end(std::size_t n, error_code&) {
        if (skip_) {
            --skip_;
        } else if (capturing_) {
            capture_.push_object(n);
            left();
        } else {
            endModel();
        }
        return true;
    }

    bool on_array_begin(error_code&) {
        if (entered()) {
            return true;
        }
        if (frames_.empty()) {
            // The model reads the array as its object, which fails as it does from a value tree.
            boost::json::value array(boost::json::array_kind);
            try {
                root_.setDataFromValue(&array);
            } catch (const ConversionFailure& e) {
                failure_ = e.what();
            }
            skip_ = 1;
            return true;
        }
        Frame& top = frames_.back();
        if (top.isList()) {
            if (top.failures.empty()) {
                startCapture();
            } else {
                skip_ = 1;
            }
            return true;
        }
        if (top.row < 0) {
            skip_ = 1;
            return true;
        }
        const ReadingRow& row = top.plan->rows()[static_cast<size_t>(top.row)];
        if (row.kind != ReadingRow::Kind::ModelList || top.plan->next(top.row) >= 0 ||
            !row.nestedPlan().direct()) {
            startCapture();
            return true;
        }
        arrived(top, top.row);
        row.begin(*top.model);
        frames_.push_back(Frame::of(top.model, &row.nestedPlan(), &row));
        return true;
    }

    bool on_array_end(std::size_t n, error_code&) {
        if (skip_) {
            --skip_;
        } else if (capturing_) {
            capture_.push_array(n);
            left();
        } else {
            Frame& list = frames_.back();
            std::optional<std::string> reason;
            if (!list.failures.empty()) {
                reason = std::move(list.failures.front().second);
            }
            frames_.pop_back();
            finished(std::move(reason));
        }
        return true;
    }

    bool on_key_part(JsonText s, std::size_t, error_code&) {
        if (skip_) {
        } else if (capturing_) {
            capture_.push_chars(s);
        } else {
            key_.append(s.data(), s.size());
        }
        return true;
    }

    bool on_key(JsonText s, std::size_t, error_code&) {
        if (skip_) {
        } else if (capturing_) {
            capture_.push_key(s);
        } else {
            std::string_view key = view(s);
            if (!key_.empty()) {
                key_.append(key);
                key = key_;
            }
            Frame& top = frames_.back();
            top.row = rowOf(top, key);
            key_.clear();
        }
        return true;
    }

    bool on_string_part(JsonText s, std::size_t, error_code&) {
        if (skip_) {
        } else if (capturing_) {
            capture_.push_chars(s);
        } else {
            text_.append(s.data(), s.size());
        }
        return true;
    }

    bool on_string(JsonText s, std::size_t, error_code&) {
        if (skip_) {
        } else if (capturing_) {
            capture_.push_string(s);
        } else {
            std::string_view text = view(s);
            if (!text_.empty()) {
                text_.append(text);
                text = text_;
            }
            deliver([&] { return JsonValue(JsonText(text.data(), text.size())); }, &text);
            text_.clear();
        }
        return true;
    }

    bool on_number_part(JsonText s, error_code&) {
        number_.append(s.data(), s.size());
        return true;
    }

    bool on_int64(std::int64_t i, JsonText, error_code&) {
        number_.clear();
        if (skip_) {
        } else if (capturing_) {
            capture_.push_int64(i);
        } else if (!readInteger(i)) {
            deliver([&] { return JsonValue(i); });
        }
        return true;
    }

    bool on_uint64(std::uint64_t u, JsonText, error_code&) {
        number_.clear();
        if (skip_) {
        } else if (capturing_) {
            capture_.push_uint64(u);
        } else {
            deliver([&] { return JsonValue(u); });
        }
        return true;
    }

    bool on_double(double d, JsonText s, error_code&) {
        if (skip_) {
            number_.clear();
            return true;
        }
        const double exact = jsondoc::exactDouble(d, number_, view(s));
        if (capturing_) {
            capture_.push_double(exact);
        } else {
            deliver([&] { return JsonValue(exact); });
        }
        return true;
    }

    bool on_bool(bool b, error_code&) {
        if (skip_) {
        } else if (capturing_) {
            capture_.push_bool(b);
        } else {
            deliver([&] { return JsonValue(b); });
        }
        return true;
    }

    bool on_null(error_code&) {
        if (skip_) {
        } else if (capturing_) {
            capture_.push_null();
        } else {
            deliver([] { return JsonValue(nullptr); });
        }
        return true;
    }

    bool on_comment_part(JsonText, error_code&) { return true; }
    bool on_comment(JsonText, error_code&) { return true; }

  private:
    // A container begins inside a value passed over or built alone: true when it was one.
    bool entered() {
        if (skip_) {
            ++skip_;
        } else if (capturing_) {
            ++capturing_;
        } else {
            return false;
        }
        return true;
    }

    // The value that begins is built alone, in the arena.
    void startCapture() {
        capture_.reset(boost::json::storage_ptr(&arena_));
        capturing_ = 1;
    }

    // A container ends inside a value built alone; the value is read once it is whole.
    void left() {
        if (--capturing_ != 0) {
            return;
        }
        {
            const JsonValue value = capture_.release();
            readValue(frames_.back(), value);
        }
        arena_.release();
    }

    // The key came: the row is read from this member, not as absent, and no earlier failure counts.
    static void arrived(Frame& frame, int row) {
        frame.seen |= uint64_t{1} << row;
        if (!frame.failures.empty()) {
            std::erase_if(frame.failures, [row](const auto& failure) { return failure.first == row; });
        }
    }

    // A whole value for the top frame: a list element, or the member under the pending key.
    void readValue(Frame& top, const JsonValue& value) {
        if (top.isList()) {
            try {
                ModelBudget::take(1);
                Model* element = top.listRow->append(*top.model);
                element->setDataFromValue(&value);
            } catch (const ConversionFailure& e) {
                top.failures.emplace_back(-1, e.what());
            }
            return;
        }
        const auto& rows = top.plan->rows();
        for (int row = top.row; row >= 0; row = top.plan->next(row)) {
            arrived(top, row);
            const ReadingRow& reading = rows[static_cast<size_t>(row)];
            try {
                reading.read(*top.model, &value, reading.key);
            } catch (const ConversionFailure& e) {
                top.failures.emplace_back(row, e.what());
            }
        }
    }

    // The first row under key in the top frame, -1 for none.
    int rowOf(Frame& top, std::string_view key) {
        const size_t n = top.keys++;
        Frame* list = frames_.size() > 1 ? &frames_[frames_.size() - 2] : nullptr;
        if (!list || !list->isList()) {
            return top.plan->find(key);
        }
        if (n < list->order.size()) {
            const int guess = list->order[n];
            if (guess >= 0 && top.plan->isKey(guess, key)) {
                return guess;
            }
            return list->order[n] = top.plan->find(key);
        }
        const int row = top.plan->find(key);
        if (n < ReadingPlan::kMaxRows) {
            list->order.push_back(row);
        }
        return row;
    }

    // An integer for a single row that reads integers straight; false when it is not for one.
    bool readInteger(int64_t value) {
        if (frames_.empty()) {
            return false;
        }
        Frame& top = frames_.back();
        if (top.isList() || top.row < 0) {
            return false;
        }
        const ReadingRow& row = top.plan->rows()[static_cast<size_t>(top.row)];
        if (!row.readInteger || top.plan->next(top.row) >= 0) {
            return false;
        }
        arrived(top, top.row);
        row.readInteger(*top.model, value);
        return true;
    }

    // A text, number, boolean or null outside any value built alone; make gives it as a value.
    template <class Make>
    void deliver(Make&& make, const std::string_view* text = nullptr) {
        if (frames_.empty()) {
            scalarAtTop_ = true;
            return;
        }
        Frame& top = frames_.back();
        if (top.isList() ? !top.failures.empty() : top.row < 0) {
            return;
        }
        if (!top.isList() && text) {
            const ReadingRow& row = top.plan->rows()[static_cast<size_t>(top.row)];
            if (row.readText && top.plan->next(top.row) < 0) {
                arrived(top, top.row);
                row.readText(*top.model, *text);
                return;
            }
        }
        readValue(top, make());
    }

    // The object of the top model ended: absent keys read as absent, then the rules after reading.
    void endModel() {
        Frame& frame = frames_.back();
        const auto& rows = frame.plan->rows();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!(frame.seen & (uint64_t{1} << row))) {
                try {
                    rows[row].read(*frame.model, nullptr, rows[row].key);
                } catch (const ConversionFailure& e) {
                    frame.failures.emplace_back(static_cast<int>(row), e.what());
                }
            }
        }
        for (const auto rule : frame.plan->afterRead()) {
            try {
                rule(*frame.model);
            } catch (const ConversionFailure& e) {
                frame.failures.emplace_back(-1, e.what());
            }
        }
        std::optional<std::string> reason;
        if (!frame.failures.empty()) {
            reason = std::move(frame.failures.front().second);
        }
        frames_.pop_back();
        finished(std::move(reason));
    }

    // A model or list below the top frame was read; its failure is the failure of the member it was.
    void finished(std::optional<std::string> reason) {
        if (frames_.empty()) {
            failure_ = std::move(reason);
            return;
        }
        if (reason) {
            Frame& parent = frames_.back();
            parent.failures.emplace_back(parent.isList() ? -1 : parent.row, std::move(*reason));
        }
    }

    Model& root_;
    std::vector<Frame> frames_;
    size_t skip_ = 0;       // depth inside a value passed over
    size_t capturing_ = 0;  // depth inside a value built alone (1: the value's own container)
    boost::json::monotonic_resource arena_;
    boost::json::value_stack capture_;
    std::string key_, text_, number_;  // parts of a key, text or number split by the parser
    bool scalarAtTop_ = false;
    std::optional<std::string> failure_;
};

}  // namespace

ModelReader::Outcome ModelReader::read(std::string_view text, size_t maxDepth, Model& model,
                                       std::string& reason) {
    boost::json::basic_parser<Handler> parser(jsondoc::parseOptions(maxDepth), model);
    error_code ec;
    // No more to come: the value must end the text (white space aside).
    const size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec || used != text.size() || !parser.done() || parser.handler().scalarAtTop()) {
        return Outcome::NotJson;
    }
    if (const auto& failure = parser.handler().failure()) {
        reason = *failure;
        return Outcome::Failed;
    }
    return Outcome::Read;
}

}  // namespace entity
