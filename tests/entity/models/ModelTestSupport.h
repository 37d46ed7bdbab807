#pragma once

// What the entity tests share: one model read, written, sent through a round trip or through the
// handler's JSON form, the two forms of round-trip table, and a capture of the console log.

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "entity/EntityHandler.h"
#include "entity/Json.h"

namespace modeltest {

using entity::Json;

// The object the model writes.
template <class T>
Json written(const T& model) {
    Json out = Json::object();
    model.setDataToDic(out);
    return out;
}

// A model of type T read from in.
template <class T>
T read(const Json& in) {
    T model;
    model.setDataFromDic(&in);
    return model;
}
template <class T>
T read(const char* text) {
    return read<T>(Json::parse(text));
}

// The model's JSON form as the handler writes it (null, and a failed expectation, when it cannot).
inline Json jsonOf(const EntityHandler& handler, const Model& model) {
    auto bytes = handler.convertToJson(model);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? Json::parse(*bytes) : Json();
}

// What a model of type T writes after reading in.
template <class T>
Json roundTrip(const Json& in) {
    T model;
    model.setDataFromDic(&in);
    return written(model);
}

// A case name as a test name: its letters and digits.
inline std::string testName(const char* text) {
    std::string name;
    for (char ch : std::string(text)) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    }
    return name;
}

// One round trip as JSON texts: reading in writes back expected. Tables of these are instantiated for
// ModelRoundTrip:
//     INSTANTIATE_TEST_SUITE_P(Area, ModelRoundTrip, testing::ValuesIn(kRoundTrips), roundTripName);
struct RoundTripCase {
    const char* name;
    Json (*roundTrip)(const Json&);
    const char* in;
    const char* expected;
};

inline void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string roundTripName(const testing::TestParamInfo<RoundTripCase>& info) {
    return testName(info.param.name);
}

class ModelRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// One round trip as values, for tables built in the test; an expected null means the input itself.
struct RoundTripValueCase {
    std::string name;
    Json (*roundTrip)(const Json&);
    Json in;
    Json expected;
};

inline void expectRoundTrips(const std::vector<RoundTripValueCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.roundTrip(c.in), c.expected.is_null() ? c.in : c.expected);
    }
}

// Collects what goes to the console log while it lives.
class ConsoleCapture {
  public:
    ConsoleCapture() : saved_(std::clog.rdbuf(captured_.rdbuf())) {}
    ~ConsoleCapture() { std::clog.rdbuf(saved_); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    std::string text() const { return captured_.str(); }

  private:
    std::ostringstream captured_;
    std::streambuf* saved_;
};

}  // namespace modeltest
