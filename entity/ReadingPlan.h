#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "entity/JsonValue.h"

class Model;

namespace entity {

class ReadingPlan;

// One field as ModelReader reads it straight from the parse events of a received text: the member's
// value (or none) goes to read, the same conversion the field table applies to a value tree.
struct ReadingRow {
    enum class Kind : uint8_t {
        Value,      // read from the member's value
        Model,      // a nested model: an object is read into the model begin() stores in the field
        ModelList,  // a list of models: begin() stores an empty list, append() adds an element to it
    };
    std::string_view key;
    Kind kind = Kind::Value;
    // Reads the field from the member's value; nullptr when the key is absent.
    void (*read)(Model&, const JsonValue*, std::string_view key) = nullptr;
    // The field's reading of a text value, where it keeps the text as it is (the common case).
    void (*readText)(Model&, std::string_view text) = nullptr;
    // The same for an integer value (a JSON integer that fits 64 signed bits).
    void (*readInteger)(Model&, int64_t value) = nullptr;
    // Model and ModelList: the plan of the nested class.
    const ReadingPlan& (*nestedPlan)() = nullptr;
    Model* (*begin)(Model&) = nullptr;
    Model* (*append)(Model&) = nullptr;
};

// How a model class reads a received object: its rows (the base classes' first) and the rules that run
// after reading. A direct plan is read from parse events without a value tree; any other is read from
// its object's value tree (a class with rules of its own that need the whole object).
class ReadingPlan {
  public:
    using AfterRead = void (*)(Model&);
    // A plan holds at most this many rows; a class with more is read from a value tree.
    static constexpr size_t kMaxRows = 64;

    // Without rows; direct or read from a value tree.
    explicit ReadingPlan(bool direct = false) : direct_(direct) {}

    bool direct() const { return direct_; }
    const std::vector<ReadingRow>& rows() const { return rows_; }
    const std::vector<AfterRead>& afterRead() const { return afterRead_; }

    // The first row under key, -1 for none; next() gives the following row under the same key.
    int find(std::string_view key) const;
    // True when row's key is key.
    bool isKey(int row, std::string_view key) const { return same(rows_[static_cast<size_t>(row)].key, key); }
    int next(int row) const { return next_[static_cast<size_t>(row)]; }

    // Building a plan (a copy of the base class's, for one): rows, then rules, then index().
    void add(const ReadingRow& row) { rows_.push_back(row); }
    void add(AfterRead rule) { afterRead_.push_back(rule); }
    void indirect() { direct_ = false; }
    void index();

  private:
    static size_t slotOf(std::string_view key, size_t mask);
    // Keys are short: compared here rather than by a library call.
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    bool direct_ = false;
    std::vector<ReadingRow> rows_;
    std::vector<AfterRead> afterRead_;
    struct Slot {
        const char* key = nullptr;
        uint32_t size = 0;
        int32_t row = -1;  // the first row under the key, -1 for an empty slot
    };
    std::vector<Slot> slots_;  // open addressing
    std::vector<int16_t> next_;
};

}  // namespace entity
