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
#include "entity/ReadingPlan.h"

namespace entity {

using Text = std::optional<std::string>;
using OptionalNumber = std::optional<Number>;
using OptionalDate = std::optional<Date>;
using OptionalValueList = std::optional<ValueList>;
template <class T>
using OptionalModelList = std::optional<ModelList<T>>;

// The conversion rule of each field type: readValue reads the member's value (nullptr when the key is
// absent), write writes the field under its key.
template <class T, class = void>
struct FieldCodec;

#define ENTITY_VALUE_CODEC(Type, reading, writing)                                                          \
    template <>                                                                                             \
    struct FieldCodec<Type> {                                                                               \
        static void readValue(Type& f, const JsonValue* v, std::string_view k) {                            \
            f = CommonAPIModel::reading(v, k);                                                              \
        }                                                                                                   \
        static void read(Type& f, const JsonValue* d, std::string_view k) {                                 \
            readValue(f, CommonAPIModel::member(d, k), k);                                                  \
        }                                                                                                   \
        static void write(const Type& f, Json& d, std::string_view k) { CommonAPIModel::writing(d, f, k); } \
    };
ENTITY_VALUE_CODEC(int32_t, readInt, setInt)
ENTITY_VALUE_CODEC(int64_t, readLongLong, setLongLong)
ENTITY_VALUE_CODEC(double, readDouble, setDouble)
ENTITY_VALUE_CODEC(float, readFloat, setFloat)
ENTITY_VALUE_CODEC(bool, readBOOL, setBOOL)
ENTITY_VALUE_CODEC(Text, readString, setString)
ENTITY_VALUE_CODEC(OptionalNumber, readNumber, setNumber)
ENTITY_VALUE_CODEC(OptionalDate, readDate, setDate)
ENTITY_VALUE_CODEC(OptionalValueList, readNSArray, setNSArray)
#undef ENTITY_VALUE_CODEC

// A list of models.
template <class T>
struct FieldCodec<OptionalModelList<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    static void readValue(OptionalModelList<T>& f, const JsonValue* v, std::string_view k) {
        f = CommonAPIModel::readModels<T>(v, k);
    }
    static void read(OptionalModelList<T>& f, const JsonValue* d, std::string_view k) {
        readValue(f, CommonAPIModel::member(d, k), k);
    }
    static void write(const OptionalModelList<T>& f, Json& d, std::string_view k) {
        CommonAPIModel::setNSArray<T>(d, f, k);
    }
};
// A nested model: read when present and not null; always written, as {} when none.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    static void readValue(std::shared_ptr<T>& f, const JsonValue* v, std::string_view) {
        if (!v || v->is_null()) {
            return;
        }
        ModelBudget::take(1);
        f = std::make_shared<T>();
        f->setDataFromValue(v);
    }
    static void read(std::shared_ptr<T>& f, const JsonValue* d, std::string_view k) {
        readValue(f, CommonAPIModel::member(d, k), k);
    }
    static void write(const std::shared_ptr<T>& f, Json& d, std::string_view k) {
        d[std::string(k)] = CommonAPIModel::modelObject(f.get());
    }
};

// How ModelReader reads a field of type T straight from parse events, beyond its readValue.
template <class T, class = void>
struct FieldStreaming {
    template <class M, auto P>
    static void describe(ReadingRow&) {}
};
template <>
struct FieldStreaming<Text> {
    template <class M, auto P>
    static void describe(ReadingRow& row) {
        row.readText = [](Model& m, std::string_view text) {
            Text& f = static_cast<M&>(m).*P;
            if (f) {
                f->assign(text);
            } else {
                f.emplace(text);
            }
        };
    }
};
template <>
struct FieldStreaming<int32_t> {
    template <class M, auto P>
    static void describe(ReadingRow& row) {
        row.readInteger = [](Model& m, int64_t value) {
            static_cast<M&>(m).*P = conversions::integerToInt32(value);
        };
    }
};
template <>
struct FieldStreaming<int64_t> {
    template <class M, auto P>
    static void describe(ReadingRow& row) {
        row.readInteger = [](Model& m, int64_t value) { static_cast<M&>(m).*P = value; };
    }
};
template <>
struct FieldStreaming<bool> {
    template <class M, auto P>
    static void describe(ReadingRow& row) {
        row.readInteger = [](Model& m, int64_t value) { static_cast<M&>(m).*P = value != 0; };
    }
};
template <class T>
struct FieldStreaming<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    template <class M, auto P>
    static void describe(ReadingRow& row) {
        row.kind = ReadingRow::Kind::Model;
        row.nestedPlan = &T::classPlan;
        row.begin = [](Model& m) -> Model* {
            auto& f = static_cast<M&>(m).*P;
            f = std::make_shared<T>();
            return f.get();
        };
    }
};
template <class T>
struct FieldStreaming<OptionalModelList<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    template <class M, auto P>
    static void describe(ReadingRow& row) {
        row.kind = ReadingRow::Kind::ModelList;
        row.nestedPlan = &T::classPlan;
        row.begin = [](Model& m) -> Model* {
            (static_cast<M&>(m).*P).emplace();
            return nullptr;
        };
        row.append = [](Model& m) -> Model* {
            auto& list = *(static_cast<M&>(m).*P);
            list.push_back(std::make_shared<T>());
            return list.back().get();
        };
    }
};

// One row of a model's field table. Local fields are simply left out of the table.
template <class M>
struct Field {
    std::string_view key;
    void (*read)(M&, const JsonValue*, std::string_view) = nullptr;
    void (*write)(const M&, Json&, std::string_view) = nullptr;
    // The same reading for ModelReader, made together with read (directFor). A row whose read is
    // replaced afterwards has rules of its own: its class is read from a value tree.
    ReadingRow direct{};
    void (*directFor)(M&, const JsonValue*, std::string_view) = nullptr;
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
    // Adds the rows ModelReader reads to plan; makes it indirect when a row has rules of its own.
    void describe(ReadingPlan& plan) const {
        for (const auto& field : fields_) {
            if (!field.read)
                continue;
            if (field.read != field.directFor || !field.direct.read) {
                plan.indirect();
                return;
            }
            ReadingRow row = field.direct;
            row.key = field.key;
            plan.add(row);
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
    Field<M> row{key};
    row.read = [](M& m, const JsonValue* d, std::string_view k) { FieldCodec<T>::read(m.*P, d, k); };
    row.write = [](const M& m, Json& d, std::string_view k) { FieldCodec<T>::write(m.*P, d, k); };
    row.directFor = row.read;
    row.direct.read = [](Model& m, const JsonValue* v, std::string_view k) {
        FieldCodec<T>::readValue(static_cast<M&>(m).*P, v, k);
    };
    FieldStreaming<T>::template describe<M, P>(row.direct);
    return row;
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
    row.directFor = row.read;
    row.direct.read = [](Model& m, const JsonValue* v, std::string_view k) {
        Text value = CommonAPIModel::readString(v, k);
        static_cast<M&>(m).*P = value ? conversions::formDecode(*value) : std::nullopt;
    };
    row.direct.readText = nullptr;
    return row;
}

template <class Self, class Base>
class ModelBase;

// The class whose override a member function pointer names.
template <class>
struct ReaderOf;
template <class C>
struct ReaderOf<void (C::*)(const JsonValue*)> {
    using type = C;
};
// True when Reader is ModelBase<Self, something>: Self reads by its table.
template <class Self, class Reader>
struct ReadsByTable : std::false_type {};
template <class Self, class B>
struct ReadsByTable<Self, ModelBase<Self, B>> : std::true_type {};

// Derives a model's IModel operations from its field table: the base class first, then the table in
// order, then the model's own rules. A model may define (non-virtual, found by name on Self):
//     void didReadFields();                          // rules that run after reading
//     void didWriteFields(entity::Json& dic) const;   // rules that run after writing
template <class Self, class Base = Model>
class ModelBase : public Base {
  public:
    void setDataFromValue(const JsonValue* dic) override {
        Base::setDataFromValue(dic);
        Self& self = static_cast<Self&>(*this);
        Self::fields().read(self, dic);
        self.Self::didReadFields();
    }
    void setDataToDic(Json& dic) const override {
        Base::setDataToDic(dic);
        const Self& self = static_cast<const Self&>(*this);
        Self::fields().write(self, dic);
        self.Self::didWriteFields(dic);
    }
    const ModelClass& modelClass() const override { return ModelClass::of<Self>(); }

    // How the class reads a received object: direct when every step is its tables' (no reading of
    // its own or of a base that is not read by table).
    static const ReadingPlan& classPlan() {
        static const ReadingPlan plan = makePlan();
        return plan;
    }
    const ReadingPlan& readingPlan() const override { return classPlan(); }

  protected:
    // Defaults that hide the base's own rules, so each class runs only its own.
    void didReadFields() {}
    void didWriteFields(Json&) const {}

  private:
    static ReadingPlan makePlan() {
        using OwnReader = typename ReaderOf<decltype(&Self::setDataFromValue)>::type;
        using BaseReader = typename ReaderOf<decltype(&Base::setDataFromValue)>::type;
        if constexpr (!std::is_same_v<OwnReader, ModelBase> ||
                      !(std::is_same_v<BaseReader, Model> || ReadsByTable<Base, BaseReader>::value)) {
            return ReadingPlan(false);
        } else {
            ReadingPlan plan = Base::classPlan();
            Self::fields().describe(plan);
            plan.add([](Model& m) { static_cast<Self&>(m).Self::didReadFields(); });
            plan.index();
            return plan;
        }
    }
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
