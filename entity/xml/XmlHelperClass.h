#pragma once

#include <memory>
#include <string_view>

#include "entity/xml/XmlModelHelper.h"

namespace entity {

// A mapper class value: its name, and a new empty mapper on demand.
class XmlHelperClass {
  public:
    using Factory = std::unique_ptr<XmlModelHelper> (*)();

    // The class value of a mapper type H (H has `static constexpr std::string_view className`).
    template <class H>
    static const XmlHelperClass& of() {
        static const XmlHelperClass value(
            H::className, [] { return std::unique_ptr<XmlModelHelper>(std::make_unique<H>()); });
        return value;
    }

    std::string_view name() const { return name_; }
    std::unique_ptr<XmlModelHelper> construct() const { return factory_(); }

    friend bool operator==(const XmlHelperClass& a, const XmlHelperClass& b) { return &a == &b; }

  private:
    XmlHelperClass(std::string_view name, Factory factory) : name_(name), factory_(factory) {}

    std::string_view name_;
    Factory factory_;
};

}  // namespace entity
