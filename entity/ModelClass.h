#pragma once

#include <memory>
#include <string_view>

class Model;

namespace entity {

// A class value: what a converter needs to know of the class it was made for.
class ModelClass {
  public:
    using Factory = std::shared_ptr<Model> (*)();

    // The class value of a model type T (T has `static constexpr std::string_view className`).
    template <class T>
    static const ModelClass& of() {
        static const ModelClass value(T::className,
                                      [] { return std::static_pointer_cast<Model>(std::make_shared<T>()); });
        return value;
    }
    // The modifiable list type: a converter made for it reads a top-level array of models.
    static const ModelClass& list() {
        static const ModelClass value("NSMutableArray", nullptr, true);
        return value;
    }

    std::string_view name() const { return name_; }
    bool isList() const { return isList_; }
    // A new empty model of this class; none for the list type.
    std::shared_ptr<Model> construct() const { return factory_ ? factory_() : nullptr; }

    friend bool operator==(const ModelClass& a, const ModelClass& b) { return &a == &b; }

  private:
    ModelClass(std::string_view name, Factory factory, bool isList = false)
        : name_(name), factory_(factory), isList_(isList) {}

    std::string_view name_;
    Factory factory_;
    bool isList_;
};

}  // namespace entity
