#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

namespace ui {

// A model object held by reference, with the type it was stored as, so it is read back only as
// that type.
struct ObjectRef {
    std::shared_ptr<void> object;
    std::type_index type = typeid(void);
    bool operator==(const ObjectRef&) const = default;
};

// One typed value of a user-info dictionary.
class Value {
  public:
    using List = std::vector<Value>;
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, List, ObjectRef>;

    Value() = default;
    Value(bool v) : storage_(v) {}
    Value(std::int32_t v) : storage_(v) {}
    Value(std::int64_t v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(std::string v) : storage_(std::move(v)) {}
    Value(const char* v) : storage_(std::string(v)) {}
    Value(List v) : storage_(std::move(v)) {}
    template <class T>
    Value(std::shared_ptr<T> object) : storage_(ObjectRef{std::move(object), typeid(T)}) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    std::optional<bool> asBool() const;
    // Either integer width; a 64-bit value that does not fit gives none for asInt32.
    std::optional<std::int64_t> asInt64() const;
    std::optional<std::int32_t> asInt32() const;
    // Doubles, and integers widened.
    std::optional<double> asDouble() const;
    std::optional<std::string> asString() const;
    const List* asList() const { return std::get_if<List>(&storage_); }
    template <class T>
    std::shared_ptr<T> asObject() const {
        auto ref = std::get_if<ObjectRef>(&storage_);
        if (!ref || ref->type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(ref->object);
    }

    const Storage& storage() const { return storage_; }
    bool operator==(const Value& other) const { return storage_ == other.storage_; }

  private:
    Storage storage_;
};

using Dictionary = std::map<std::string, Value>;

}  // namespace ui
