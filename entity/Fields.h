#pragma once

// One declaration per model field: its key, its type and its place in the order. Reading
// (`setDataFromDic`) and writing (`setDataToDic`) are both derived from that table, so the two never
// drift apart. Each field type has exactly one conversion rule (FieldCodec below).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "entity/CommonAPIModel.h"
#include "entity/Conversions.h"
#include "entity/Model.h"

namespace entity {

using Text = std::optional<std::string>;
using OptionalNumber = std::optional<Number>;
using OptionalDate = std::optional<Date>;
using OptionalValueList = std::optional<ValueList>;
template <class T>
using OptionalModelList = std::optional<ModelList<T>>;

// The conversion rule of each field type.
template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<int32_t> {
    static void read(int32_t& f, const JsonValue* d, std::string_view k) { f = CommonAPIModel::getInt(d, k); }
    static void write(int32_t f, Json& d, std::string_view k) { CommonAPIModel::setInt(d, f, k); }
};
template <>
struct FieldCodec<int64_t> {
    static void read(int64_t& f, const JsonValue* d, std::string_view k) {
        f = CommonAPIModel::getLongLong(d, k);
    }
    static void write(int64_t f, Json& d, std::string_view k) { CommonAPIModel::setLongLong(d, f, k); }
};
template <>
struct FieldCodec<double> {
    static void read(double& f, const JsonValue* d, std::string_view k) {
        f = CommonAPIModel::getDouble(d, k);
    }
    static void write(double f, Json& d, std::string_view k) { CommonAPIModel::setDouble(d, f, k); }
};
template <>
struct FieldCodec<float> {
    static void read(float& f, const JsonValue* d, std::string_view k) { f = CommonAPIModel::getFloat(d, k); }
    static void write(float f, Json& d, std::string_view k) { CommonAPIModel::setFloat(d, f, k); }
};
template <>
struct FieldCodec<bool> {
    static void read(bool& f, const JsonValue* d, std::string_view k) { f = CommonAPIModel::getBOOL(d, k); }
    static void write(bool f, Json& d, std::string_view k) { CommonAPIModel::setBOOL(d, f, k); }
};
template <>
struct FieldCodec<Text> {
    static void read(Text& f, const JsonValue* d, std::string_view k) { f = CommonAPIModel::getString(d, k); }
    static void write(const Text& f, Json& d, std::string_view k) { CommonAPIModel::setString(d, f, k); }
};
template <>
struct FieldCodec<OptionalNumber> {
    static void read(OptionalNumber& f, const JsonValue* d, std::string_view k) {
        f = CommonAPIModel::getNumber(d, k);
    }
    static void write(const OptionalNumber& f, Json& d, std::string_view k) {
        CommonAPIModel::setNumber(d, f, k);
    }
};
template <>
struct FieldCodec<OptionalDate> {
    static void read(OptionalDate& f, const JsonValue* d, std::string_view k) {
        f = CommonAPIModel::getDate(d, k);
    }
    static void write(const OptionalDate& f, Json& d, std::string_view k) {
        CommonAPIModel::setDate(d, f, k);
    }
};
template <>
struct FieldCodec<OptionalValueList> {
    static void read(OptionalValueList& f, const JsonValue* d, std::string_view k) {
        f = CommonAPIModel::getNSArray(d, k);
    }
    static void write(const OptionalValueList& f, Json& d, std::string_view k) {
        CommonAPIModel::setNSArray(d, f, k);
    }
};
// A list of models.
template <class T>
struct FieldCodec<OptionalModelList<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    static void read(OptionalModelList<T>& f, const JsonValue* d, std::string_view k) {
        f = CommonAPIModel::getNSArray<T>(d, k);
    }
    static void write(const OptionalModelList<T>& f, Json& d, std::string_view k) {
        CommonAPIModel::setNSArray<T>(d, f, k);
    }
};
// A nested model: read when present and not null; always written, as {} when none.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    static void read(std::shared_ptr<T>& f, const JsonValue* d, std::string_view k) {
        const JsonValue* value = CommonAPIModel::member(d, k);
        if (!value || value->is_null()) {
            return;
        }
        ModelBudget::take(1);
        f = std::make_shared<T>();
        f->setDataFromValue(value);
    }
    static void write(const std::shared_ptr<T>& f, Json& d, std::string_view k) {
        d[std::string(k)] = CommonAPIModel::modelObject(f.get());
    }
};

// One row of a model's field table. Local fields are simply left out of the table.
template <class M>
struct Field {
    std::string_view key;
    void (*read)(M&, const JsonValue*, std::string_view) = nullptr;
    void (*write)(const M&, Json&, std::string_view) = nullptr;
};

// A model's fields in the order it reads and writes them.
template <class M>
class FieldTable {
  public:
    FieldTable(std::initializer_list<Field<M>> fields) : fields_(fields) {}

    void read(M& model, const JsonValue* dic) const {
        for (const auto& field : fields_) {
            if (field.read)
                field.read(model, dic, field.key);
        }
    }
    void write(const M& model, Json& dic) const {
        for (const auto& field : fields_) {
            if (field.write)
                field.write(model, dic, field.key);
        }
    }

  private:
    std::vector<Field<M>> fields_;
};

template <class>
struct MemberTraits;
template <class M, class T>
struct MemberTraits<T M::*> {
    using Owner = M;
    using Type = T;
};

// The row of member `P` under `key`, converted by the rule of its type:
//     entity::field<&RP_DptUser_R::uID_>("uID")
template <auto P>
Field<typename MemberTraits<decltype(P)>::Owner> field(std::string_view key) {
    using M = typename MemberTraits<decltype(P)>::Owner;
    using T = typename MemberTraits<decltype(P)>::Type;
    return Field<M>{
        key,
        [](M& m, const JsonValue* d, std::string_view k) { FieldCodec<T>::read(m.*P, d, k); },
        [](const M& m, Json& d, std::string_view k) { FieldCodec<T>::write(m.*P, d, k); },
    };
}

// A text field that is form-decoded right after it is read, and written unchanged.
template <auto P>
Field<typename MemberTraits<decltype(P)>::Owner> formDecodedField(std::string_view key) {
    using M = typename MemberTraits<decltype(P)>::Owner;
    static_assert(std::is_same_v<typename MemberTraits<decltype(P)>::Type, Text>,
                  "only texts are form-decoded");
    Field<M> row = field<P>(key);
    row.read = [](M& m, const JsonValue* d, std::string_view k) {
        Text value = CommonAPIModel::getString(d, k);
        m.*P = value ? conversions::formDecode(*value) : std::nullopt;
    };
    return row;
}

// Derives a model's IModel operations from its field table: the base class first, then the table in
// order, then the model's own rules. A model may define (non-virtual, found by name on Self):
//     void didReadFields(const entity::JsonValue* dic);    // rules that run after reading
//     void didWriteFields(entity::Json& dic) const;   // rules that run after writing
template <class Self, class Base = Model>
class ModelBase : public Base {
  public:
    void setDataFromValue(const JsonValue* dic) override {
        Base::setDataFromValue(dic);
        Self& self = static_cast<Self&>(*this);
        Self::fields().read(self, dic);
        self.Self::didReadFields(dic);
    }
    void setDataToDic(Json& dic) const override {
        Base::setDataToDic(dic);
        const Self& self = static_cast<const Self&>(*this);
        Self::fields().write(self, dic);
        self.Self::didWriteFields(dic);
    }
    const ModelClass& modelClass() const override { return ModelClass::of<Self>(); }

  protected:
    // Defaults that hide the base's own rules, so each class runs only its own.
    void didReadFields(const JsonValue*) {}
    void didWriteFields(Json&) const {}
};

}  // namespace entity

// Declares a model class's name (the class value's name).
#define ENTITY_MODEL(ClassName) static constexpr std::string_view className = #ClassName;

// Declares a field with its getter `name()`, its setter `setter(value)` and an optional default:
//     ENTITY_FIELD(entity::Text, uID, setUID)
//     ENTITY_FIELD(int32_t, yNo, setYNo, 9999)
// The member itself is `name_`; the field table refers to it as &Class::name_.
#define ENTITY_FIELD(Type, name, setter, ...) \
  public:                                     \
    const Type& name() const {                \
        return name##_;                       \
    }                                         \
    Type& name() {                            \
        return name##_;                       \
    }                                         \
    void setter(Type value) {                 \
        name##_ = std::move(value);           \
    }                                         \
                                              \
  private:                                    \
    Type name##_{__VA_ARGS__};                \
                                              \
  public:
